/*
 * Sorts messages by what their parameters hold, with a linear search through one constant table.
 * Only the exceptions have a row, so a message with a pointer in its parameters needs one here
 * before it may cross to another program.
 */
#include "platform/user/MessageCarriage.h"

namespace platform {
namespace {

struct CarriedMessage {
  UINT message;
  Carriage carriage;
};

// Messages whose parameters are not plain numbers; every other one is.
constexpr CarriedMessage kCarried[] = {
    {WM_SETTEXT, Carriage::TextIn},           {WM_GETTEXT, Carriage::TextOut},
    {LB_GETTEXT, Carriage::ListText},         {WM_CREATE, Carriage::Refused},
    {WM_NCCREATE, Carriage::Refused},         {WM_GETMINMAXINFO, Carriage::Refused},
    {WM_NCCALCSIZE, Carriage::Refused},       {WM_WINDOWPOSCHANGING, Carriage::Refused},
    {WM_WINDOWPOSCHANGED, Carriage::Refused}, {WM_DRAWITEM, Carriage::Refused},
    {WM_MEASUREITEM, Carriage::Refused},      {WM_DELETEITEM, Carriage::Refused},
    {LB_ADDSTRING, Carriage::Refused},        {LB_INSERTSTRING, Carriage::Refused},
    {LB_FINDSTRING, Carriage::Refused},       {LB_GETITEMRECT, Carriage::Refused},
    {LB_GETSELITEMS, Carriage::Refused},      {EM_GETSEL, Carriage::Refused},
    {EM_REPLACESEL, Carriage::Refused},
};

}  // namespace

Carriage carriageOf(UINT message) {
  for (const CarriedMessage& carried : kCarried)
    if (carried.message == message) return carried.carriage;
  // No row means plain numbers: WM_COMMAND ends here, while WM_DRAWITEM has already returned
  // Refused from the loop.
  return Carriage::Integers;
}

}  // namespace platform
