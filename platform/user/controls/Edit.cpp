// The "Edit" class, single line. Supports of its Windows counterpart:
//   typing, Backspace, Delete, Home, End, Left, Right (Shift extends the selection, Ctrl moves by
//   words), mouse placing and dragging, double click selects a word; ES_LEFT, ES_CENTER,
//   ES_RIGHT, ES_UPPERCASE, ES_LOWERCASE, ES_PASSWORD, ES_AUTOHSCROLL (without it the text stops
//   at the width), ES_NOHIDESEL, ES_READONLY, WS_DISABLED; EM_GETSEL, EM_SETSEL, EM_REPLACESEL,
//   EM_LIMITTEXT, WM_SETTEXT, WM_GETTEXT, WM_GETTEXTLENGTH; EN_CHANGE, EN_SETFOCUS, EN_KILLFOCUS;
//   Ctrl+Insert/Ctrl+C copy, Shift+Insert/Ctrl+V paste, Shift+Delete/Ctrl+X cut through the
//   clipboard. The caret blinks on real displays and is drawn solid on off-screen ones.
// Not supported: ES_MULTILINE, undo, EM_ messages beyond those above.
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/user/controls/ControlSupport.h"
#include "platform/user/controls/EditClipboard.h"
#include "platform/user/controls/EditText.h"

namespace platform::controls {

namespace {

constexpr UINT blinkTimer = 1;
// Pixels kept free between the client edge and the text on each side.
constexpr int margin = 2;

struct EditState {
  EditText text;
  // The style bits as they stood at WM_NCCREATE; the checks below read this copy and not the
  // window.
  DWORD style = 0;
  bool focused = false;
  bool caretOn = true;
  bool tracking = false;
  int scroll = 0;  // pixels of text scrolled out on the left
  // The widths of every prefix of the shown text, measured once for each text (the control's
  // font never changes): typing, painting and scrolling all need them, and measuring each prefix
  // anew made a keystroke cost the square of the text's length.
  bool measured = false;
  // The text after masking, so two passwords of the same length share one measurement.
  std::string measuredText;
  std::vector<int> measuredPrefix;
};

ControlTable<EditState>& edits() {
  static ControlTable<EditState> table;
  return table;
}

std::string shown(const EditState& state, const std::string& text) {
  // One star for each character, so caret and selection indexes fit the masked text unchanged.
  return (state.style & ES_PASSWORD) ? std::string(text.size(), '*') : text;
}

int widthOf(HWND window, const std::string& text) {
  if (text.empty()) return 0;
  HDC dc = GetDC(window);
  SIZE size{0, 0};
  if (dc) {
    GetTextExtentPoint(dc, text.c_str(), (int)text.size(), &size);
    ReleaseDC(window, dc);
  }
  return size.cx;
}

RECT textArea(HWND window) {
  RECT area;
  GetClientRect(window, &area);
  area.left += margin;
  // Keeps the width from going negative in a window narrower than its margins.
  area.right = std::max(area.left, area.right - margin);
  return area;
}

int areaWidth(HWND window) {
  RECT area = textArea(window);
  return area.right - area.left;
}

// Where the text starts, relative to the text area, before scrolling.
int alignment(HWND window, const EditState& state, int textWidth) {
  // In a 100-pixel area a 40-pixel text starts at 60 when right aligned and at 30 when centred.
  // Text that fills or overflows the area starts at 0, and from there only the scroll offset moves
  // it.
  int room = areaWidth(window) - textWidth;
  if (room <= 0) return 0;
  if (state.style & ES_RIGHT) return room;
  if (state.style & ES_CENTER) return room / 2;
  return 0;
}

// Where each character boundary of the shown text lies, measured with one device context.
struct TextLayout {
  std::vector<int> prefix;  // prefix[i]: width of the first i characters
  int origin = 0;           // client x of the text's start, scrolling included

  int x(int index) const { return origin + prefix[std::clamp(index, 0, (int)prefix.size() - 1)]; }
  // Needs at least the entry for zero characters, which prefixWidths supplies even for an empty
  // text.
  int width() const { return prefix.back(); }
  // The characters [first, last) that reach into the client columns [left, right).
  std::pair<int, int> within(int left, int right) const {
    // With prefixes 0, 10, 20, 30, 40, origin -15 and columns 0 to 10, the visible stretch of text
    // is 15 to 25. The first boundary past 15 is number 2, so the range starts at character 1; the
    // first at or past 25 is number 3, so the result is [1, 3).
    auto begin = std::upper_bound(prefix.begin(), prefix.end(), left - origin);
    auto end = std::lower_bound(prefix.begin(), prefix.end(), right - origin);
    const int first = std::max(0, (int)(begin - prefix.begin()) - 1);
    const int last = std::min((int)prefix.size() - 1, (int)(end - prefix.begin()));
    return {first, std::max(first, last)};
  }
};

const std::vector<int>& prefixWidths(HWND window, EditState& state, HDC given) {
  std::string text = shown(state, state.text.text());
  if (state.measured && text == state.measuredText) return state.measuredPrefix;
  std::vector<int>& prefix = state.measuredPrefix;
  // Should measuring fail, the widths stay zero and measured stays false, so the next call tries
  // again.
  prefix.assign(text.size() + 1, 0);
  HDC dc = given ? given : GetDC(window);
  SIZE whole{0, 0};
  // Entry 0 stays 0 and the call fills the rest with running totals: characters 7 and 8 pixels
  // wide give 0, 7, 15. Without a place for the fitting count, the maximum extent of 0 is ignored.
  state.measured =
      dc && GetTextExtentExPoint(dc, text.c_str(), (int)text.size(), 0, nullptr, prefix.data() + 1, &whole);
  // Only a device context obtained here is released; one handed in belongs to the caller.
  if (dc && !given) ReleaseDC(window, dc);
  state.measuredText = std::move(text);
  return prefix;
}

TextLayout layoutOf(HWND window, EditState& state, HDC given = 0) {
  TextLayout layout;
  layout.prefix = prefixWidths(window, state, given);
  layout.origin = textArea(window).left + alignment(window, state, layout.width()) - state.scroll;
  return layout;
}

int indexAt(HWND window, EditState& state, int x) {
  TextLayout layout = layoutOf(window, state);
  int best = 0, bestDistance = 1 << 30;
  for (int index = 0; index < (int)layout.prefix.size(); ++index) {
    int distance = std::abs(layout.x(index) - x);
    // The nearest boundary wins, and the left one on a tie: for a character from 10 to 20, a click
    // at 15 lands before it and one at 16 after it.
    if (distance < bestDistance) {
      best = index;
      bestDistance = distance;
    }
  }
  return best;
}

void keepCaretVisible(HWND window, EditState& state) {
  if (!(state.style & ES_AUTOHSCROLL)) {
    state.scroll = 0;
    return;
  }
  TextLayout layout = layoutOf(window, state);
  int width = areaWidth(window);
  int caretX = layout.prefix[std::min<size_t>(state.text.caret(), layout.prefix.size() - 1)];
  int whole = layout.width();
  // Scrolls a third of the width further than needed, so that typing on does not scroll at each
  // key. With width 90, caret at 100 and a text of 200, the offset becomes 40 and the caret
  // appears at 60.
  if (caretX - state.scroll > width) state.scroll = caretX - width + width / 3;
  if (caretX < state.scroll) state.scroll = std::max(0, caretX - width / 3);
  // No more is scrolled out than the text requires: a text of 100 in a width of 90 allows at most
  // 10. This also brings the text back after a deletion.
  state.scroll = std::clamp(state.scroll, 0, std::max(0, std::max(whole - width, caretX - width)));
}

void repaint(HWND window, EditState& state) {
  // The caret shows at once after each action, whatever phase the blinking was in.
  state.caretOn = true;
  keepCaretVisible(window, state);
  InvalidateRect(window, nullptr, FALSE);
}

EditText::Fits fitsFor(HWND window, const EditState& state) {
  // A scrolling control has no width limit, so there is nothing to test.
  if (state.style & ES_AUTOHSCROLL) return nullptr;
  int width = areaWidth(window);
  // Measures the candidate as it will appear, stars included. The function refers to the control's
  // state and must not be kept beyond the call it is made for.
  return [window, &state, width](const std::string& candidate) {
    return widthOf(window, shown(state, candidate)) <= width;
  };
}

void changed(HWND window, EditState& state) {
  repaint(window, state);
  // The parent's handler runs inside this call and may ask for the text, so the notice follows the
  // update.
  notifyParent(window, EN_CHANGE);
}

void paint(HWND window, EditState& state) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window, &paint);
  RECT client;
  GetClientRect(window, &client);
  FillRect(dc, &client, systemBrush(COLOR_WINDOW));
  TEXTMETRIC metrics{};
  GetTextMetrics(dc, &metrics);
  int height = metrics.tmHeight > 0 ? metrics.tmHeight : 16;
  // Centres the line vertically: 16 pixels of text in a height of 24 start at 4, and text taller
  // than the window starts at 0.
  int top = std::max(0, (int)(client.bottom - client.top - height) / 2);
  std::string text = shown(state, state.text.text());
  bool enabled = IsWindowEnabled(window) != FALSE;
  SaveDC(dc);
  IntersectClipRect(dc, client.left + 1, client.top, client.right - 1, client.bottom);
  int start = state.text.selectionStart(), end = state.text.selectionEnd();
  // The selection is hidden without the focus, unless ES_NOHIDESEL is set, and in a disabled
  // control.
  bool showSelection = enabled && start != end && (state.focused || (state.style & ES_NOHIDESEL));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  SetTextAlign(dc, TA_LEFT | TA_TOP);
  TextLayout layout = layoutOf(window, state, dc);
  // Only the characters in view are drawn: a long text scrolled far costs no more than a short one.
  const auto [first, last] = layout.within(client.left, client.right);
  TextOut(dc, layout.x(first), top, text.c_str() + first, last - first);
  if (showSelection && start < last && end > first) {
    // The selected part is drawn again over the plain text, cut to the characters in view.
    const int from = std::max(start, first), to = std::min(end, last);
    RECT band{layout.x(start), top, layout.x(end), top + height};
    FillRect(dc, &band, systemBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    TextOut(dc, layout.x(from), top, text.c_str() + from, to - from);
  }
  if (state.focused && state.caretOn && enabled) {
    // The caret is a one-pixel bar painted by the control itself, last, so that neither text nor
    // selection covers it.
    int x = layout.x(state.text.caret());
    RECT caret{x, top, x + 1, top + height};
    FillRect(dc, &caret, systemBrush(COLOR_WINDOWTEXT));
  }
  RestoreDC(dc, -1);
  EndPaint(window, &paint);
}

bool readOnly(const EditState& state) {
  return (state.style & ES_READONLY) != 0;
}

void insertText(HWND window, EditState& state, const std::string& text) {
  if (readOnly(state)) {
    MessageBeep(0);
    return;
  }
  bool didChange = false;
  bool complete = state.text.replaceSelection(text, fitsFor(window, state), &didChange);
  // The beep and the notice depend on separate answers: one says whether the whole text went in,
  // the other whether anything changed.
  if (!complete) MessageBeep(0);
  if (didChange) changed(window, state);
}

void copySelection(HWND window, EditState& state) {
  // Masked text must not leave the control in readable form, so a password field puts nothing on
  // the clipboard.
  if (!state.text.hasSelection() || (state.style & ES_PASSWORD)) return;
  putClipboardText(window, state.text.selectedText());
}

void cutSelection(HWND window, EditState& state) {
  if (!state.text.hasSelection() || (state.style & ES_PASSWORD)) return;
  copySelection(window, state);
  // Cutting from a read-only control still copies, but leaves the text alone.
  if (readOnly(state)) return;
  if (state.text.deleteForward()) changed(window, state);
}

void paste(HWND window, EditState& state) {
  std::string text;
  if (!getClipboardText(window, &text)) return;
  // Pasted text takes the same way as typed text, so the read-only check, the width test and the
  // beep apply to it too.
  insertText(window, state, text);
}

void keyDown(HWND window, EditState& state, UINT key) {
  bool shift = shiftDown(), control = controlDown();
  EditText& text = state.text;
  int length = (int)text.text().size();
  switch (key) {
    case VK_LEFT:
      // Without Shift or Ctrl, an arrow key with a selection only collapses it to the side of the
      // arrow; the caret does not move a further character. Right does the same at the other end.
      if (control)
        text.moveCaret(text.wordStart(text.caret()), shift);
      else if (!shift && text.hasSelection())
        text.moveCaret(text.selectionStart(), false);
      else
        text.moveCaret(text.caret() - 1, shift);
      break;
    case VK_RIGHT:
      if (control)
        text.moveCaret(text.wordEnd(text.caret()), shift);
      else if (!shift && text.hasSelection())
        text.moveCaret(text.selectionEnd(), false);
      else
        text.moveCaret(text.caret() + 1, shift);
      break;
    case VK_HOME:
      text.moveCaret(0, shift);
      break;
    case VK_END:
      text.moveCaret(length, shift);
      break;
    case VK_DELETE:
      if (shift) {
        cutSelection(window, state);
      } else if (readOnly(state)) {
        MessageBeep(0);
      } else if (text.deleteForward()) {
        changed(window, state);
        // changed has repainted already.
        return;
      }
      break;
    case VK_INSERT:
      if (control)
        copySelection(window, state);
      else if (shift)
        paste(window, state);
      break;
    default:
      // Keys without a meaning here leave the caret and the scroll position alone.
      return;
  }
  repaint(window, state);
}

void charTyped(HWND window, EditState& state, BYTE character) {
  // Ctrl with a letter arrives as the letter's place in the alphabet: Ctrl+C is 3, Ctrl+V 22 and
  // Ctrl+X 24. Backspace is 8.
  switch (character) {
    case 8:
      if (readOnly(state))
        MessageBeep(0);
      else if (state.text.deleteBackward())
        changed(window, state);
      return;
    case 3:
      copySelection(window, state);
      return;
    case 22:
      paste(window, state);
      return;
    case 24:
      cutSelection(window, state);
      return;
    default:
      break;
  }
  // Other control characters, such as Tab, Enter and Escape, do not enter the text. BYTE is
  // unsigned, so characters above 127 pass.
  if (character < ' ' || character == 127) return;
  insertText(window, state, std::string(1, (char)character));
}

void setFocused(HWND window, EditState& state, bool focused) {
  state.focused = focused;
  state.caretOn = true;
  // The timer runs only while the control has the focus on a display whose caret blinks; otherwise
  // caretOn stays true and the caret is solid.
  if (focused && caretBlinks())
    SetTimer(window, blinkTimer, 530, nullptr);
  else
    KillTimer(window, blinkTimer);
  InvalidateRect(window, nullptr, FALSE);
  notifyParent(window, focused ? EN_SETFOCUS : EN_KILLFOCUS);
}

LRESULT copyText(const EditState& state, WPARAM size, LPARAM buffer) {
  if (!buffer || size == 0) return 0;
  const std::string& text = state.text.text();
  // The buffer size includes the terminating zero: "hello" into 4 bytes gives "hel" and returns 3.
  // Size 0 is turned away above, as size - 1 would wrap round.
  size_t count = std::min(text.size(), (size_t)size - 1);
  std::memcpy((char*)buffer, text.data(), count);
  ((char*)buffer)[count] = '\0';
  return (LRESULT)count;
}

}  // namespace

LRESULT editProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const CREATESTRUCT* create = (const CREATESTRUCT*)lParam;
    EditState& state = edits().create(window);
    state.style = create ? (DWORD)create->style : 0;
    state.text = EditText(state.style);
    if (create && create->lpszName) state.text.setText(create->lpszName);
    return DefWindowProc(window, message, wParam, lParam);
  }
  EditState* found = edits().find(window);
  // Messages that come before WM_NCCREATE or after WM_NCDESTROY find no state and get the default
  // handling.
  if (!found) return DefWindowProc(window, message, wParam, lParam);
  EditState& state = *found;
  switch (message) {
    case WM_NCDESTROY:
      // This destroys the object that state refers to, so nothing may use it afterwards.
      edits().erase(window);
      return DefWindowProc(window, message, wParam, lParam);
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      paint(window, state);
      return 0;
    case WM_SETTEXT:
      state.text.setText(lParam ? (const char*)lParam : "");
      state.scroll = 0;
      DefWindowProc(window, message, wParam, lParam);
      // A single-line edit tells its parent of a new text however it came.
      changed(window, state);
      return TRUE;
    case WM_GETTEXT:
      // Answered from the control's own text, since typing does not update the copy that
      // DefWindowProc keeps.
      return copyText(state, wParam, lParam);
    case WM_GETTEXTLENGTH:
      return (LRESULT)state.text.text().size();
    case WM_GETDLGCODE:
      // In a dialog the arrow keys then move the caret and not the focus, and the dialog manager
      // selects the whole text when Tab enters the control.
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETFOCUS:
      setFocused(window, state, true);
      return 0;
    case WM_KILLFOCUS:
      if (state.tracking) {
        state.tracking = false;
        ReleaseCapture();
      }
      setFocused(window, state, false);
      return 0;
    case WM_ENABLE:
    case WM_SIZE:
      repaint(window, state);
      return 0;
    case WM_TIMER:
      if (wParam == blinkTimer && state.focused) {
        state.caretOn = !state.caretOn;
        InvalidateRect(window, nullptr, FALSE);
      }
      return 0;
    case WM_KEYDOWN:
      keyDown(window, state, (UINT)wParam);
      return 0;
    case WM_CHAR:
      charTyped(window, state, (BYTE)wParam);
      return 0;
    case WM_LBUTTONDOWN: {
      if (GetFocus() != window) SetFocus(window);
      // Taking the focus notifies the parent, whose handler may destroy this window; state would
      // then refer to a deleted object.
      if (!edits().find(window)) return 0;
      int index = indexAt(window, state, (short)LOWORD(lParam));
      state.text.moveCaret(index, (wParam & MK_SHIFT) != 0);
      state.tracking = true;
      SetCapture(window);
      repaint(window, state);
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      int index = indexAt(window, state, (short)LOWORD(lParam));
      // Looking back from one character further on lets a double click at a word's first letter
      // find that word and not the one before it; the minimum keeps the index within the text.
      int start = state.text.wordStart(std::min(index + 1, (int)state.text.text().size()));
      int end = state.text.wordEnd(start);
      state.text.select(start, end);
      repaint(window, state);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (state.tracking) {
        // With the capture held, the mouse may be left of the window, so the coordinate is read as
        // signed: 0xFFFB means -5. Passing true extends the selection from where the press set it.
        state.text.moveCaret(indexAt(window, state, (short)LOWORD(lParam)), true);
        repaint(window, state);
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_CANCELMODE:
      if (state.tracking) {
        state.tracking = false;
        ReleaseCapture();
      }
      return 0;
    case EM_GETSEL:
      // Start in the low word, end in the high word: a selection from 2 to 5 gives 0x00050002.
      return MAKELONG(state.text.selectionStart(), state.text.selectionEnd());
    case EM_SETSEL: {
      // Both ends come packed in lParam. 0 and -1 select everything, as a negative end means the
      // text's length; -1 and 0 give start and end 0, an empty selection.
      int start = (short)LOWORD(lParam), end = (short)HIWORD(lParam);
      int length = (int)state.text.text().size();
      if (end < 0) end = length;
      if (start < 0) start = end;  // -1 takes the selection away
      state.text.select(start, end);
      repaint(window, state);
      return 0;
    }
    case EM_REPLACESEL: {
      bool didChange = false;
      // Unlike insertText, this neither checks for read-only nor beeps, so the program can change
      // a text that the user cannot.
      state.text.replaceSelection(lParam ? (const char*)lParam : "", fitsFor(window, state), &didChange);
      if (didChange) changed(window, state);
      return 0;
    }
    case EM_LIMITTEXT:
      state.text.setLimit((int)wParam);
      return 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace platform::controls
