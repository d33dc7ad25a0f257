#include "calculator/resources/CalculatorResources.h"

#include "calculator/shell/Commands.h"

namespace resources {

namespace {
constexpr BYTE KEY = FVIRTKEY | FNOINVERT;
// Alt letters are matched as the characters typed with Alt, so they stay lower case.
constexpr BYTE ALT_CHAR = FALT | FNOINVERT;
}  // namespace

const ACCEL keyAccelerators[] = {
    {KEY | FSHIFT, VK_DELETE, menu_id::CUT},
    {KEY | FCONTROL, 'X', menu_id::CUT},
    {KEY | FCONTROL, VK_INSERT, menu_id::COPY},
    {KEY | FCONTROL, 'C', menu_id::COPY},
    {KEY | FSHIFT, VK_INSERT, menu_id::PASTE},
    {KEY | FCONTROL, 'V', menu_id::PASTE},
    {KEY | FCONTROL, VK_DELETE, menu_id::DELETE_LINES},
    {KEY, VK_INSERT, menu_id::NEW_LINE},
    {KEY | FCONTROL, 'U', menu_id::USE_PASTE},
    {KEY | FALT, VK_INSERT, menu_id::COPY_ENTRY},
    {KEY, VK_DELETE, menu_id::CLEAR_ENTRY},
    {ALT_CHAR, 's', trig_key::SIN},
    {ALT_CHAR, 'o', trig_key::COS},
    {ALT_CHAR, 't', trig_key::TAN},
    {ALT_CHAR, 'd', trig_key::DEGREES},
    {ALT_CHAR, 'r', trig_key::RADIANS},
    {ALT_CHAR, 'p', trig_key::PI},
    {ALT_CHAR, 'l', trig_key::LN},
    {ALT_CHAR, 'i', trig_key::INVERSE},
    {ALT_CHAR, 'y', trig_key::HYPERBOLIC},
    // The only entry that highlights the menu bar while it is translated.
    {FVIRTKEY, VK_F1, menu_id::HELP_INDEX_CONTEXT},
};
const int keyAcceleratorCount = sizeof(keyAccelerators) / sizeof(keyAccelerators[0]);

}  // namespace resources
