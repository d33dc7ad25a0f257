/*
 * Shows the topics of one parsed help file in a single window and lets keys, wheel and clicks move
 * through them. WinHelp loads and checks the file first, then stores it in the process-wide viewer
 * state, creates the window if none is open and calls showTopic. Painting is also the measuring
 * step: it records the topic's height and the clickable places, which scrolling and clicks then
 * rely on until the next painting. Destroying the window resets the whole state, so the next call
 * starts afresh.
 */
#include "platform/help/HelpViewer.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/DosPath.h"

namespace platform::help {
namespace {

constexpr int MARGIN = 8;
constexpr const char* PREVIOUS = "<< Previous";
constexpr const char* NEXT = "Next >>";
constexpr const char* FOOTER = "Up, Down, PgUp, PgDn, wheel: scroll   Esc: close";
constexpr COLORREF JUMP_COLOUR = RGB(0, 128, 0);

// The topic index is meaningful only while the file has topics, and must be set again whenever the
// file is replaced. The scroll offset counts pixels from the topic's top.
struct Viewer {
  HWND window = 0;
  HelpFile file;
  size_t topic = 0;
  int scroll = 0;
  int contentHeight = 0;          // of the last painting
  std::vector<Hotspot> hotspots;  // where the last painting put them
};

Viewer& viewer() {
  static Viewer state;
  return state;
}

// External leading is part of the step, so this is the distance from one line's top to the next.
int lineHeight(HDC dc) {
  TEXTMETRIC metrics{};
  GetTextMetrics(dc, &metrics);
  return metrics.tmHeight + metrics.tmExternalLeading;
}

// For handlers that run outside painting and have no device context of their own. The fallback of
// 16 keeps scroll steps and the page size above zero if the metrics give nothing.
int lineHeightOf(HWND window) {
  HDC dc = GetDC(window);
  const int height = lineHeight(dc);
  ReleaseDC(window, dc);
  return height > 0 ? height : 16;
}

// The text area: the client area without the footer line.
RECT textArea(HWND window, int line) {
  RECT client{};
  GetClientRect(window, &client);
  // The footer gets one line plus 4 pixels: a client height of 400 with lines of 16 leaves text
  // down to 380. The lower bound keeps the rectangle from turning inside out in a very low window.
  client.bottom = std::max<LONG>(client.top, client.bottom - line - 4);
  return client;
}

void updateCaption() {
  Viewer& v = viewer();
  const Topic& topic = v.file.topics[v.topic];
  const std::string caption =
      (v.file.title.empty() ? std::string("Help") : v.file.title) + " - " + topic.title;
  SetWindowText(v.window, caption.c_str());
}

// Clamps the offset so that the last page ends at the bottom of the text area: 1000 pixels of
// content in 400 visible ones allow 0 to 600. Content shorter than the area allows only 0.
void scrollTo(int offset) {
  Viewer& v = viewer();
  const RECT area = textArea(v.window, lineHeightOf(v.window));
  const int visible = area.bottom - area.top;
  const int limit = std::max(0, v.contentHeight - visible);
  offset = std::clamp(offset, 0, limit);
  // An unchanged offset must not repaint, or holding a key at either end would redraw the window
  // each time.
  if (offset == v.scroll) return;
  v.scroll = offset;
  InvalidateRect(v.window, nullptr, TRUE);
}

// The index must lie within the file's topics, because the caption reads that topic at once. The
// height goes back to 0 as the old one belongs to another topic, so scrolling stays at 0 until the
// new topic has been painted.
void showTopic(size_t index) {
  Viewer& v = viewer();
  v.topic = index;
  v.scroll = 0;
  v.contentHeight = 0;
  updateCaption();
  InvalidateRect(v.window, nullptr, TRUE);
}

// The columns of a kept line: runs of two or more blanks, or tabs, separate them.
std::vector<std::string> cellsOf(const std::string& line) {
  // A single blank stays inside its cell: "F1  Help me" gives "F1" and "Help me". Empty cells are
  // not kept, so a gap at the start of the line does not shift the columns.
  std::vector<std::string> cells;
  std::string cell;
  size_t i = 0;
  while (i < line.size()) {
    const bool tab = line[i] == '\t';
    const bool gap = line[i] == ' ' && i + 1 < line.size() && line[i + 1] == ' ';
    if (tab || gap) {
      while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
      if (!cell.empty()) cells.push_back(cell);
      cell.clear();
      continue;
    }
    cell += line[i++];
  }
  if (!cell.empty()) cells.push_back(cell);
  return cells;
}

int textWidthOf(HDC dc, const std::string& text) {
  SIZE size{};
  GetTextExtentPoint(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

// The other topic a table row's first cell names (a table of contents), if it names one.
std::optional<size_t> topicNamed(const std::string& cell) {
  // The comparison ignores case, so "keys" finds the topic "Keys". The topic being shown is passed
  // over, since a jump to itself would lead nowhere, and the first of several equal titles wins.
  const Viewer& v = viewer();
  for (size_t i = 0; i < v.file.topics.size(); ++i)
    if (i != v.topic && lstrcmpi(v.file.topics[i].title.c_str(), cell.c_str()) == 0) return i;
  return std::nullopt;
}

// A jump to another topic: green and underlined, as help files show them, and clickable where
// it can be seen.
void markJump(HDC dc, const std::string& text, int x, int y, int line, const RECT& area, size_t topic) {
  const int width = textWidthOf(dc, text);
  const int underline = y + line - 2;
  HPEN pen = CreatePen(PS_SOLID, 1, JUMP_COLOUR);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x, underline, nullptr);
  LineTo(dc, x + width, underline);
  // The pen has to be out of the device context before it can be deleted.
  SelectObject(dc, old);
  DeleteObject(pen);
  RECT spot{x, y, x + width, y + line};
  RECT seen{};
  // Only the visible part becomes clickable. A name scrolled half out of the text area keeps half
  // its height, and one wholly outside adds no hotspot, so it cannot catch clicks meant for the
  // footer.
  if (IntersectRect(&seen, &spot, &area)) viewer().hotspots.push_back(Hotspot{seen, text, topic});
}

// Draws the topic and returns its full height, drawn or not. Kept lines that follow one another
// form a table: their columns line up, and the last cell of a row wraps within the window.
int paintTopic(HDC dc, const RECT& area, int line) {
  const Viewer& v = viewer();
  const Topic& topic = v.file.topics[v.topic];
  // Scrolling moves the starting point up, possibly above the area; the clipping set in paint
  // hides what falls outside.
  int y = area.top + MARGIN - v.scroll;
  const int left = area.left + MARGIN;
  // Keeps at least one pixel of width for wrapping when the window is narrower than its margins.
  const int right = std::max<int>(left + 1, area.right - MARGIN);
  // Measures first, then draws in a rectangle of the measured height. The height is at least one
  // line, so empty text still takes up room. It reads y by reference, so the caller must add the
  // returned height before drawing the next block.
  auto draw = [&](const std::string& text, int x, UINT format) {
    RECT cell{x, y, right, y};
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &cell, format | DT_CALCRECT);
    const int height = std::max<int>(line, cell.bottom - cell.top);
    cell = RECT{x, y, right, y + height};
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &cell, format);
    return height;
  };
  TEXTMETRIC metrics{};
  GetTextMetrics(dc, &metrics);
  const int gap = 2 * std::max(1, static_cast<int>(metrics.tmAveCharWidth));

  SetTextColor(dc, RGB(0, 0, 128));
  y += draw(topic.title, left, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
  y += line / 2;
  SetTextColor(dc, RGB(0, 0, 0));
  const auto& paragraphs = topic.paragraphs;
  for (size_t p = 0; p < paragraphs.size();) {
    if (!paragraphs[p].preformatted) {
      if (p > 0) y += line / 2;
      y += draw(paragraphs[p].text, left, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
      ++p;
      continue;
    }
    size_t end = p;
    std::vector<std::vector<std::string>> rows;
    // Collects the whole run of kept lines before drawing, because a column's width depends on
    // every row of the table.
    while (end < paragraphs.size() && paragraphs[end].preformatted)
      rows.push_back(cellsOf(paragraphs[end++].text));
    std::vector<int> widths;
    for (const auto& row : rows) {
      // The last cell of a row is left out: nothing follows it, and a long description would
      // otherwise push the columns of other rows far to the right.
      for (size_t c = 0; c + 1 < row.size(); ++c) {
        if (widths.size() <= c) widths.resize(c + 1, 0);
        widths[c] = std::max(widths[c], textWidthOf(dc, row[c]));
      }
    }
    for (const auto& row : rows) {
      int x = left;
      int height = line;
      for (size_t c = 0; c < row.size(); ++c) {
        const bool last = c + 1 == row.size();
        // Only the first cell of a row with at least two cells can be a jump, so a kept line of a
        // single cell stays plain text.
        const std::optional<size_t> jump = c == 0 && !last ? topicNamed(row[c]) : std::nullopt;
        if (jump) SetTextColor(dc, JUMP_COLOUR);
        height =
            std::max(height, draw(row[c], x, DT_LEFT | DT_NOPREFIX | (last ? DT_WORDBREAK : DT_SINGLELINE)));
        if (jump) {
          SetTextColor(dc, RGB(0, 0, 0));
          markJump(dc, row[c], x, y, line, area, *jump);
        }
        // The index is in range because the measuring loop above covered each cell that is not the
        // last of its row.
        if (!last) x += widths[c] + gap;
      }
      // The tallest cell sets the row's height, so a wrapped last cell pushes the next row down.
      y += height;
    }
    p = end;
  }
  // Undoes the scroll offset so the height does not depend on it. With the area's top at 0, a
  // scroll of 40 and 300 pixels of text, y runs from -32 to 268, and 268 + 40 + 8 gives 316: the
  // text and both margins.
  return y + v.scroll + MARGIN - area.top;
}

// The footer: the steps to the topics before and after (grey at either end) and the keys.
void paintFooter(HDC dc, RECT footer) {
  const Viewer& v = viewer();
  FillRect(dc, &footer, reinterpret_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
  footer.left += MARGIN;
  struct Step {
    const char* label;
    bool possible;
    // At the first topic the index before it wraps round to a huge number, but that step is then
    // not possible and its index is never used.
    size_t topic;
  } steps[] = {{PREVIOUS, v.topic > 0, v.topic - 1}, {NEXT, v.topic + 1 < v.file.topics.size(), v.topic + 1}};
  for (const Step& step : steps) {
    SetTextColor(dc, step.possible ? JUMP_COLOUR : RGB(128, 128, 128));
    DrawText(dc, step.label, -1, &footer, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    const int width = textWidthOf(dc, step.label);
    if (step.possible)
      viewer().hotspots.push_back(
          Hotspot{RECT{footer.left, footer.top, footer.left + width, footer.bottom}, step.label, step.topic});
    // The rectangle's left edge moves along, so each label and then the key hints start where the
    // previous text ended.
    footer.left += width + 2 * MARGIN;
  }
  SetTextColor(dc, RGB(64, 64, 64));
  DrawText(dc, FOOTER, -1, &footer, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void paint(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  const int line = lineHeight(dc);
  RECT client{};
  GetClientRect(window, &client);
  const RECT area = textArea(window, line);
  SetBkMode(dc, TRANSPARENT);
  // Both painters append to this list, so it must be emptied first or places from earlier
  // paintings would still take clicks.
  viewer().hotspots.clear();
  // The clipping holds for the topic only. It is restored before the footer is drawn, which lies
  // outside the text area.
  SaveDC(dc);
  IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  viewer().contentHeight = paintTopic(dc, area, line);
  RestoreDC(dc, -1);
  paintFooter(dc, RECT{client.left, area.bottom, client.right, client.bottom});
  EndPaint(window, &ps);
}

// A click takes the keyboard (the wheel goes where the keyboard is) and follows a jump.
void click(HWND window, POINT at) {
  if (GetFocus() != window) SetFocus(window);
  for (const Hotspot& spot : viewer().hotspots) {
    if (!PtInRect(&spot.area, at)) continue;
    // Returns right after the first hit, so one click makes at most one step.
    showTopic(spot.topic);
    return;
  }
}

void keyDown(HWND window, WPARAM key) {
  Viewer& v = viewer();
  const int line = lineHeightOf(window);
  const RECT area = textArea(window, line);
  // A page is one line less than the visible height, so a line of the old page stays in view. It
  // never falls below one line, which keeps the keys working in a tiny window.
  const int page = std::max(line, static_cast<int>(area.bottom - area.top) - line);
  switch (key) {
    case VK_UP:
      scrollTo(v.scroll - line);
      break;
    case VK_DOWN:
      scrollTo(v.scroll + line);
      break;
    case VK_PRIOR:
      scrollTo(v.scroll - page);
      break;
    case VK_NEXT:
      scrollTo(v.scroll + page);
      break;
    case VK_HOME:
      scrollTo(0);
      break;
    case VK_END:
      // Deliberately beyond the limit; scrollTo brings it back to the last page.
      scrollTo(v.contentHeight);
      break;
    case VK_LEFT:
      if (v.topic > 0) showTopic(v.topic - 1);
      break;
    case VK_RIGHT:
      if (v.topic + 1 < v.file.topics.size()) showTopic(v.topic + 1);
      break;
    case VK_ESCAPE:
      DestroyWindow(window);
      break;
    default:
      break;
  }
}

LRESULT CALLBACK viewerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      // While CreateWindow is still running the handle is not stored yet, so messages that arrive
      // then go to the default handling instead of painting.
      if (viewer().window == window && !viewer().file.topics.empty()) {
        paint(window);
        return 0;
      }
      break;
    case WM_KEYDOWN:
      if (viewer().window == window) keyDown(window, wParam);
      return 0;
    case WM_LBUTTONDOWN:
      if (viewer().window == window)
        click(window, POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      return 0;
    case WM_MOUSEWHEEL: {
      const auto delta = static_cast<short>(HIWORD(wParam));
      // A notch is 120 and moves three lines. Turning towards the user gives -120, which makes the
      // offset grow and the text move up.
      scrollTo(viewer().scroll - delta / 120 * 3 * lineHeightOf(window));
      return 0;
    }
    case WM_SIZE:
      // Paragraphs wrap to the width, so a new size needs the whole topic laid out and measured
      // again.
      InvalidateRect(window, nullptr, TRUE);
      break;
    case WM_DESTROY:
      // Clearing the state here covers each way of closing, by Esc, HELP_QUIT or the window's
      // frame, and makes viewerWindow return 0.
      if (viewer().window == window) viewer() = Viewer{};
      return 0;
    default:
      break;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

bool registerViewerClass() {
  WNDCLASS existing{};
  // The class outlives the window, and registering the same name twice fails, so a second opening
  // must find it here.
  if (GetClassInfo(0, VIEWER_CLASS, &existing)) return true;
  WNDCLASS viewerClass{};
  viewerClass.style = CS_HREDRAW | CS_VREDRAW;
  viewerClass.lpfnWndProc = viewerProcedure;
  viewerClass.hCursor = LoadCursor(0, IDC_ARROW);
  viewerClass.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  viewerClass.lpszClassName = VIEWER_CLASS;
  return RegisterClass(&viewerClass) != 0;
}

BOOL refuse(HWND owner, const std::string& text) {
  MessageBox(owner, text.c_str(), "Help", MB_OK | MB_ICONEXCLAMATION);
  return FALSE;
}

}  // namespace

HWND viewerWindow() {
  return viewer().window;
}

// The pointer leads into the viewer's own file: it is good only until the next successful WinHelp
// call replaces the file or the window closes.
const Topic* shownTopic() {
  const Viewer& v = viewer();
  return v.window && v.topic < v.file.topics.size() ? &v.file.topics[v.topic] : nullptr;
}

int scrollOffset() {
  return viewer().scroll;
}

const std::vector<Hotspot>& hotspots() {
  return viewer().hotspots;
}

}  // namespace platform::help

using namespace platform::help;

// The window passed in serves only as the owner of the message boxes. The file is read again on
// each call and checked in a local copy, so a refused call leaves an open viewer with its old
// topic.
BOOL WinHelp(HWND window, LPCSTR helpFile, UINT command, DWORD data) {
  if (command == HELP_QUIT) {
    if (HWND open = viewerWindow()) DestroyWindow(open);
    return TRUE;
  }
  if (command != HELP_CONTEXT && command != HELP_INDEX) return FALSE;

  const std::string name = helpFile ? helpFile : "";
  platform::ResolvedName resolved;
  if (name.empty() || !platform::resolveDosName(name, &resolved) || !resolved.exists) {
    return refuse(window, "Cannot find the help file " + name + ".");
  }
  HelpFile file;
  std::string problem;
  if (!loadHelpFile(resolved.linuxPath, &file, &problem)) {
    return refuse(window, "The help file " + name + " cannot be read: " + problem + ".");
  }
  size_t index = 0;
  if (command == HELP_CONTEXT) {
    const Topic* topic = file.find(data);
    if (!topic)
      return refuse(window,
                    "The help file " + name + " has no topic for context " + std::to_string(data) + ".");
    // Kept as an index because the file is moved into the viewer's state below. HELP_INDEX stays
    // at 0, which exists since the parser refuses a file with no topic.
    index = static_cast<size_t>(topic - file.topics.data());
  }

  Viewer& v = viewer();
  if (!v.window) {
    if (!registerViewerClass()) return refuse(window, "The help viewer cannot be started.");
    // The window procedure paints only once the file is in place.
    v.file = std::move(file);
    // The same share of a dense screen as of a common one: the text grows with the density.
    HDC screen = GetDC(0);
    // Scales from 96 dots per inch: 520 by 440 there becomes 780 by 660 at 144. Lower densities
    // keep the base size.
    const int dpi = std::max(96, GetDeviceCaps(screen, LOGPIXELSY));
    ReleaseDC(0, screen);
    v.window = CreateWindow(VIEWER_CLASS, "Help", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                            520 * dpi / 96, 440 * dpi / 96, 0, 0, 0, nullptr);
    if (!v.window) {
      v = Viewer{};
      return refuse(window, "The help viewer cannot be started.");
    }
  } else {
    v.file = std::move(file);
  }
  showTopic(index);
  ShowWindow(v.window, SW_SHOWNORMAL);
  BringWindowToTop(v.window);
  SetActiveWindow(v.window);
  return TRUE;
}
