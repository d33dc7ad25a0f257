#include "calculator/resources/CalculatorResources.h"

namespace resources {

namespace {
constexpr BYTE KEY = FVIRTKEY | FNOINVERT;
// Alt letters are matched as the characters typed with Alt, so they stay lower case.
constexpr BYTE ALT_CHAR = FALT | FNOINVERT;
}  // namespace

const ACCEL keyAccelerators[] = {
    {KEY | FSHIFT, VK_DELETE, 31},
    {KEY | FCONTROL, 'X', 31},
    {KEY | FCONTROL, VK_INSERT, 32},
    {KEY | FCONTROL, 'C', 32},
    {KEY | FSHIFT, VK_INSERT, 33},
    {KEY | FCONTROL, 'V', 33},
    {KEY | FCONTROL, VK_DELETE, 34},
    {KEY, VK_INSERT, 35},
    {KEY | FCONTROL, 'U', 364},
    {KEY | FALT, VK_INSERT, 362},
    {KEY, VK_DELETE, 365},
    {ALT_CHAR, 's', 1001},
    {ALT_CHAR, 'o', 1002},
    {ALT_CHAR, 't', 1003},
    {ALT_CHAR, 'd', 1004},
    {ALT_CHAR, 'r', 1005},
    {ALT_CHAR, 'p', 1006},
    {ALT_CHAR, 'l', 1007},
    {ALT_CHAR, 'i', 1008},
    {ALT_CHAR, 'y', 1009},
    // The only entry that highlights the menu bar while it is translated.
    {FVIRTKEY, VK_F1, 91},
};
const int keyAcceleratorCount = sizeof(keyAccelerators) / sizeof(keyAccelerators[0]);

}  // namespace resources
