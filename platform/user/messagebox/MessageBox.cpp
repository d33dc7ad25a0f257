// MessageBox and MessageBeep: a display without a person answers the box itself.
#include "platform/display/Display.h"

namespace {

int defaultButton(UINT style) {
  switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return (style & MB_DEFMASK) == MB_DEFBUTTON2 ? IDCANCEL : IDOK;
    case MB_YESNO: return (style & MB_DEFMASK) == MB_DEFBUTTON2 ? IDNO : IDYES;
    case MB_YESNOCANCEL:
      if ((style & MB_DEFMASK) == MB_DEFBUTTON2) return IDNO;
      if ((style & MB_DEFMASK) == MB_DEFBUTTON3) return IDCANCEL;
      return IDYES;
    default: return IDOK;
  }
}

}  // namespace

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  int answer = 0;
  if (platform::currentDisplay().answerMessageBox(owner, text ? text : "", caption ? caption : "Error", type,
                                                  &answer))
    return answer;
  return defaultButton(type);
}

BOOL MessageBeep(UINT type) {
  (void)type;
  platform::currentDisplay().beep();
  return TRUE;
}
