// MessageBox and MessageBeep. A display without a person answers the box itself; otherwise a
// real modal box is built at run time and run as a dialog owned by the owner.
// Supported: MB_OK, MB_OKCANCEL, MB_ABORTRETRYIGNORE, MB_YESNOCANCEL, MB_YESNO, MB_RETRYCANCEL;
// the four icons; MB_DEFBUTTON1..3; Esc as Cancel (as OK in an OK box, ignored where the box
// has neither); Enter for the default button; access letters on Abort, Retry, Ignore, Yes, No.
// Not supported: MB_SYSTEMMODAL's hold on other programs (it is modal to its owner only).
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/display/Display.h"
#include "platform/user/WindowDump.h"
#include "platform/user/messagebox/MessageBoxes.h"

namespace platform::messagebox {
namespace {

// The text points to string literals, so copies of a button can be kept without owning it.
struct Button {
  int id;
  LPCSTR text;
};

// The order here is both the order on screen and the order MB_DEFBUTTON1..3 count in. Unknown
// types fall back to a lone OK, so the list is never empty and callers may index its first entry.
std::vector<Button> buttonsOf(UINT style) {
  switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE:
      return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL:
      return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO:
      return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL:
      return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default:
      return {{IDOK, "OK"}};
  }
}

// A default beyond the last button falls back to the first: MB_YESNO with MB_DEFBUTTON3 gives
// index 2, but with a count of 2 the result is 0.
size_t defaultIndex(UINT style, size_t count) {
  size_t index = 0;
  if ((style & MB_DEFMASK) == MB_DEFBUTTON2) index = 1;
  if ((style & MB_DEFMASK) == MB_DEFBUTTON3) index = 2;
  return index < count ? index : 0;
}

LPCSTR iconOf(UINT style) {
  switch (style & MB_ICONMASK) {
    case MB_ICONHAND:
      return IDI_HAND;
    case MB_ICONQUESTION:
      return IDI_QUESTION;
    case MB_ICONEXCLAMATION:
      return IDI_EXCLAMATION;
    case MB_ICONASTERISK:
      return IDI_ASTERISK;
    default:
      return nullptr;
  }
}

// The box on screen. Boxes can nest (a box's owner may get a timer that shows another), so
// the innermost is the open one.
struct OpenBox {
  // Stays 0 until WM_INITDIALOG arrives; that 0 marks the entry as waiting for its window.
  HWND window = 0;
  UINT style = 0;
  std::vector<Button> buttons;
  LPCSTR icon = nullptr;
};
// Used as a stack: showRealBox pushes before running the dialog and pops after it, so back() is
// the innermost box.
std::vector<OpenBox>& openBoxes() {
  static std::vector<OpenBox> boxes;
  return boxes;
}

constexpr int kTextId = 0xFFFF;
constexpr int kIconId = 0xFFFE;

// Breaks text into lines no wider than maxWidth pixels, at blanks where it can.
std::vector<std::string> wrap(HDC dc, const std::string& text, int maxWidth, int* widest) {
  // Without a usable device context, a character counts as 8 pixels, so ten characters measure 80.
  auto width = [dc](const std::string& s) {
    SIZE size{};
    if (dc && GetTextExtentPoint(dc, s.data(), static_cast<int>(s.size()), &size)) return size.cx;
    return static_cast<int>(s.size()) * 8;
  };
  std::vector<std::string> lines;
  size_t start = 0;
  // The test is <= so that empty text still yields one empty line, and text ending in a newline
  // keeps its empty last line.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    std::string paragraph = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
    std::string line;
    size_t at = 0;
    while (at < paragraph.size()) {
      size_t blank = paragraph.find(' ', at);
      // The word takes its following blank along, so joining words restores the original spacing:
      // "ab cd" splits into "ab " and "cd".
      std::string word =
          paragraph.substr(at, blank == std::string::npos ? std::string::npos : blank - at + 1);
      // A word is never broken. One wider than maxWidth gets a line to itself, because an empty
      // line is not pushed first, so the final width can exceed maxWidth.
      if (!line.empty() && width(line + word) > maxWidth) {
        lines.push_back(line);
        line.clear();
      }
      line += word;
      at += word.size();
    }
    lines.push_back(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  *widest = 0;
  // Trailing blanks are dropped before measuring, so they do not widen the box.
  for (std::string& line : lines) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    *widest = std::max(*widest, width(line));
  }
  return lines;
}

BOOL boxProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  (void)lParam;
  // WM_INITDIALOG comes before the window is stored, so it claims the entry whose window is still
  // 0. Later messages match by handle. Messages sent before WM_INITDIALOG find no entry and get
  // the default handling.
  OpenBox* found = nullptr;
  for (OpenBox& open : openBoxes())
    if (open.window == dialog || (message == WM_INITDIALOG && open.window == 0)) found = &open;
  if (!found) return FALSE;
  OpenBox& box = *found;
  switch (message) {
    case WM_INITDIALOG: {
      box.window = dialog;
      if (box.icon) SendDlgItemMessage(dialog, kIconId, STM_SETICON, LoadIcon(0, box.icon), 0);
      // Centred on the screen, as Windows places its boxes.
      RECT frame{};
      GetWindowRect(dialog, &frame);
      int width = frame.right - frame.left;
      int height = frame.bottom - frame.top;
      // On a 640 pixel screen a 200 pixel box lands at x = 220. A box larger than the screen would
      // give a negative value, which is clamped to 0 so its top left corner stays visible.
      int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
      int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
      SetWindowPos(dialog, 0, std::max(x, 0), std::max(y, 0), 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      HWND first = GetDlgItem(dialog, box.buttons[defaultIndex(box.style, box.buttons.size())].id);
      if (first) SetFocus(first);
      // FALSE tells the dialog manager that focus is already set; TRUE would let it choose a
      // control itself.
      return FALSE;
    }
    case WM_COMMAND: {
      int id = LOWORD(wParam);
      // This mark comes from endOpenMessageBox. It is tested before the button check, so even an
      // answer without a matching button ends the box.
      if (HIWORD(wParam) == 0xFFFF) {
        EndDialog(dialog, id);
        return TRUE;
      }
      bool known =
          std::any_of(box.buttons.begin(), box.buttons.end(), [id](const Button& b) { return b.id == id; });
      if (id == IDCANCEL && !known) {
        // Esc: an OK box takes it as OK; a box without Cancel ignores it.
        if ((box.style & MB_TYPEMASK) != MB_OK) return TRUE;
        id = IDOK;
        known = true;
      }
      if (known) EndDialog(dialog, id);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// Measures text and caption in pixels, converts to dialog units, lays out icon, text and button
// row, then runs the template modally. Returns the id given to EndDialog, or whatever
// DialogBoxIndirect reports when it fails.
int showRealBox(HWND owner, const std::string& text, const std::string& caption, UINT style) {
  LONG units = GetDialogBaseUnits();
  int baseX = LOWORD(units) ? LOWORD(units) : 8;
  int baseY = HIWORD(units) ? HIWORD(units) : 16;
  // Both conversions round up so that nothing is cut off. With a base of 8, 100 pixels become 50
  // units and 101 become 51.
  auto toUnitsX = [baseX](int pixels) { return (pixels * 4 + baseX - 1) / baseX; };
  auto toUnitsY = [baseY](int pixels) { return (pixels * 8 + baseY - 1) / baseY; };

  HDC screen = GetDC(0);
  TEXTMETRIC metrics{};
  int lineHeight =
      screen && GetTextMetrics(screen, &metrics) && metrics.tmHeight > 0 ? metrics.tmHeight : baseY;
  int screenWidth = GetSystemMetrics(SM_CXSCREEN) > 0 ? GetSystemMetrics(SM_CXSCREEN) : 640;
  int widest = 0;
  // Text may take five eighths of the screen width, 400 pixels out of 640.
  std::vector<std::string> lines = wrap(screen, text, screenWidth * 5 / 8, &widest);
  SIZE captionSize{};
  if (screen) GetTextExtentPoint(screen, caption.data(), static_cast<int>(caption.size()), &captionSize);
  if (screen) ReleaseDC(0, screen);

  OpenBox box;
  box.style = style;
  box.buttons = buttonsOf(style);
  box.icon = iconOf(style);

  const int margin = 8;
  const int buttonWidth = 40;
  const int buttonHeight = 14;
  const int gap = 6;
  int iconWidth = box.icon ? toUnitsX(GetSystemMetrics(SM_CXICON)) : 0;
  int iconHeight = box.icon ? toUnitsY(GetSystemMetrics(SM_CYICON)) : 0;
  int textX = margin + (box.icon ? iconWidth + margin : 0);
  int textWidth = toUnitsX(widest) + 2;
  int textHeight = toUnitsY(lineHeight * static_cast<int>(lines.size()));
  int contentHeight = std::max(textHeight, iconHeight);
  // The shorter of text and icon is centred against the taller one.
  int textY = margin + (contentHeight - textHeight) / 2;
  int rowWidth =
      static_cast<int>(box.buttons.size()) * buttonWidth + (static_cast<int>(box.buttons.size()) - 1) * gap;
  // The widest of three needs wins: content, buttons or caption. Three buttons need 3 * 40 + 2 * 6
  // = 132 units, or 148 with margins.
  int width = std::max({textX + textWidth + margin, rowWidth + 2 * margin, toUnitsX(captionSize.cx) + 24});
  int buttonY = margin + contentHeight + margin;
  int height = buttonY + buttonHeight + margin;

  // The template stores only pointers to this string, the caption and the items, so all of them
  // must live until DialogBoxIndirect returns.
  std::string wrapped;
  for (size_t i = 0; i < lines.size(); ++i) wrapped += (i ? "\n" : "") + lines[i];
  std::vector<DLGITEMTEMPLATE> items;
  if (box.icon)
    items.push_back(DLGITEMTEMPLATE{"Static", "", kIconId, WS_CHILD | WS_VISIBLE | SS_ICON, margin,
                                    margin + (contentHeight - iconHeight) / 2, iconWidth, iconHeight});
  items.push_back(DLGITEMTEMPLATE{"Static", wrapped.c_str(), kTextId,
                                  WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, textX, textY, textWidth,
                                  textHeight});
  size_t defaultButtonIndex = defaultIndex(style, box.buttons.size());
  int x = (width - rowWidth) / 2;
  for (size_t i = 0; i < box.buttons.size(); ++i) {
    // Only the first button starts a group, so the arrow keys move within the whole row.
    DWORD buttonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP |
                        (i == defaultButtonIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) |
                        (i == 0 ? WS_GROUP : 0);
    items.push_back(DLGITEMTEMPLATE{"Button", box.buttons[i].text, box.buttons[i].id, buttonStyle, x, buttonY,
                                    buttonWidth, buttonHeight});
    x += buttonWidth + gap;
  }
  // The position is left at 0, 0 because boxProcedure centres the window once its real size is
  // known.
  DLGTEMPLATE dialog{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                     0,
                     0,
                     width,
                     height,
                     caption.c_str(),
                     items.data(),
                     static_cast<int>(items.size())};

  // Must come before the dialog runs, since WM_INITDIALOG looks for this entry. The pop afterwards
  // happens whatever the result, keeping the stack matched to the open boxes.
  openBoxes().push_back(box);
  int result = DialogBoxIndirect(0, &dialog, owner, boxProcedure);
  openBoxes().pop_back();
  return result;
}

}  // namespace

// Uses the same fallback as the box on screen, so both agree on the default: MB_YESNO with
// MB_DEFBUTTON2 gives IDNO.
int defaultButton(UINT style) {
  std::vector<Button> buttons = buttonsOf(style);
  return buttons[defaultIndex(style, buttons.size())].id;
}

// Also 0 for a box that has been pushed but has not yet received WM_INITDIALOG.
HWND openMessageBox() {
  return openBoxes().empty() ? 0 : openBoxes().back().window;
}

UINT openMessageBoxStyle() {
  return openBoxes().empty() ? 0 : openBoxes().back().style;
}

// Returns false when no box is open. Only the low 16 bits of the answer survive the packing into
// wParam.
bool endOpenMessageBox(int answer) {
  HWND box = openMessageBox();
  if (!box) return false;
  // Marked as coming from outside, so any answer ends the box as the script asked.
  SendMessage(box, WM_COMMAND, MAKELONG(answer, 0xFFFF), 0);
  return true;
}

void offerOpenBoxToDisplays() {
  DisplayServices& services = displayServices();
  services.openMessageBox = openMessageBox;
  services.endOpenMessageBox = endOpenMessageBox;
}

}  // namespace platform::messagebox

// The display gets the first chance to answer, and only if it declines is a real box run. A null
// caption becomes "Error", while an empty one stays empty.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  platform::messagebox::offerOpenBoxToDisplays();
  std::string shownText = text ? text : "";
  std::string shownCaption = caption ? caption : "Error";
  int answer = 0;
  if (!platform::currentDisplay().answerMessageBox(owner, shownText.c_str(), shownCaption.c_str(), type,
                                                   &answer)) {
    if (type & MB_ICONMASK) platform::currentDisplay().beep();
    answer = platform::messagebox::showRealBox(owner, shownText, shownCaption, type);
    // A box that could not be shown reports 0, as Windows does when it lacks the memory.
    if (answer < 0) answer = 0;
  }
  // Recorded on both paths once the answer is known, so a box nested inside another is recorded
  // before the outer one.
  platform::recordShownBox({shownText, shownCaption, type, answer});
  return answer;
}

BOOL MessageBeep(UINT type) {
  (void)type;
  platform::recordBeep();
  platform::currentDisplay().beep();
  return TRUE;
}
