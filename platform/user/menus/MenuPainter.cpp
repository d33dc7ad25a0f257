/*
 * Computes where menu items go and draws them with plain GDI calls. The two layout functions turn
 * a menu into rectangles, one per item and in item order, and the two paint functions recompute
 * that layout with their own context before drawing from it, so no geometry is kept between calls.
 * Text sizes come from a Measure built at the start of a call, and both passes strip the '&' marks
 * from labels through labelOf, so widths match what is drawn.
 */
#include "platform/user/menus/MenuPainter.h"

#include <algorithm>

namespace platform::menus {
namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGray = RGB(128, 128, 128);
constexpr COLORREF kNavy = RGB(0, 0, 128);
constexpr COLORREF kShadow = RGB(64, 64, 64);

// The text of an item as drawn: '&' marks removed, and which character is underlined.
struct Label {
  std::string text;
  // An index into text, not into the raw string; -1 when nothing is underlined.
  int underline = -1;
};

// An '&' is skipped and the character after it copied, so "A&&B &C" gives "A&B C" with underline
// 4. Only the first mark sets the underline, and an '&' at the very end stays as text.
Label labelOf(const std::string& raw) {
  Label out;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '&' && i + 1 < raw.size()) {
      if (raw[i + 1] != '&' && out.underline < 0) out.underline = static_cast<int>(out.text.size());
      ++i;
    }
    out.text += raw[i];
  }
  return out;
}

// Without a tab, find gives npos and substr returns the whole text.
std::string beforeTab(const std::string& text) {
  return text.substr(0, text.find('\t'));
}

// Measures with the given context, or with a screen context borrowed for the purpose.
class Measure {
 public:
  explicit Measure(HDC dc) : dc_(dc) {
    if (!dc_) {
      // Only a context obtained here is released in the destructor; the caller's stays the
      // caller's.
      dc_ = GetDC(0);
      borrowed_ = dc_ != 0;
    }
    TEXTMETRIC metrics{};
    if (dc_ && GetTextMetrics(dc_, &metrics) && metrics.tmHeight > 0) {
      height_ = metrics.tmHeight;
      average_ = metrics.tmAveCharWidth > 0 ? metrics.tmAveCharWidth : 8;
      ascent_ = metrics.tmAscent;
    } else {
      // Without usable metrics the dialog base units stand in: the low word is the average
      // character width, the high word the height.
      LONG units = GetDialogBaseUnits();
      average_ = LOWORD(units) ? LOWORD(units) : 8;
      height_ = HIWORD(units) ? HIWORD(units) : 16;
      ascent_ = height_ * 4 / 5;
    }
  }
  ~Measure() {
    if (borrowed_) ReleaseDC(0, dc_);
  }
  // A copy would release the borrowed context a second time.
  Measure(const Measure&) = delete;
  Measure& operator=(const Measure&) = delete;

  int width(const std::string& text) const {
    if (text.empty()) return 0;
    SIZE size{};
    if (dc_ && GetTextExtentPoint(dc_, text.data(), static_cast<int>(text.size()), &size)) return size.cx;
    return average_ * static_cast<int>(text.size());
  }
  int height() const { return height_; }
  int average() const { return average_; }
  int ascent() const { return ascent_; }

 private:
  HDC dc_ = 0;
  bool borrowed_ = false;
  int height_ = 16;
  int average_ = 8;
  int ascent_ = 13;
};

int barRowHeight(const Measure& measure) {
  int metric = GetSystemMetrics(SM_CYMENU);
  return metric > 0 ? metric : measure.height() + 3;
}

int barPadding(const Measure& measure) {
  return std::max(4, measure.average() * 3 / 4);
}
int popupItemHeight(const Measure& measure) {
  return measure.height() + 3;
}
// The minimum of 12 just holds the tick: in a popup it covers x 4 to 12, and the label then starts
// at 13.
int checkColumn(const Measure& measure) {
  return std::max(12, measure.average() * 2);
}

HBRUSH solid(COLORREF colour) {
  return CreateSolidBrush(colour);
}

void fill(HDC dc, const RECT& rect, COLORREF colour) {
  HBRUSH brush = solid(colour);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

void line(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour) {
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
  // The pen must be out of the context before it is deleted, since GDI does not delete a selected
  // pen.
  SelectObject(dc, old);
  DeleteObject(pen);
}

void drawLabel(HDC dc, const Measure& measure, int x, int y, const Label& label, COLORREF colour) {
  SetTextColor(dc, colour);
  TextOut(dc, x, y, label.text.data(), static_cast<int>(label.text.size()));
  if (label.underline < 0) return;
  int left = x + measure.width(label.text.substr(0, static_cast<size_t>(label.underline)));
  int right = left + measure.width(label.text.substr(static_cast<size_t>(label.underline), 1));
  // One pixel below the baseline. LineTo leaves out its end point, so the line is exactly as wide
  // as the character.
  int under = y + measure.ascent() + 1;
  line(dc, left, under, right, under, colour);
}

void drawCheck(HDC dc, int x, int midY, COLORREF colour) {
  // A heavy tick, three pixels thick, as the system's check mark bitmap shows it.
  for (int d = 0; d < 3; ++d) {
    line(dc, x, midY - 1 + d, x + 3, midY + 2 + d, colour);
    // Starts on the point the first stroke leaves undrawn, so the tick has no gap.
    line(dc, x + 3, midY + 2 + d, x + 9, midY - 4 + d, colour);
  }
}

// A small solid triangle pointing right, where the submenu will open.
void drawArrow(HDC dc, int right, int midY, COLORREF colour) {
  // Four vertical strokes of 7, 5, 3 and 1 pixels, each one pixel further right.
  for (int i = 0; i < 4; ++i) line(dc, right - 8 + i, midY - 3 + i, right - 8 + i, midY + 4 - i, colour);
}

}  // namespace

// Rectangles are relative to the bar's top left corner. Callers passing 0 for dc measure with the
// screen context, so their result matches the painted bar only while both contexts measure text
// alike.
BarLayout layoutBar(const Menu& menu, int width, HDC dc) {
  Measure measure(dc);
  BarLayout layout;
  int rowHeight = barRowHeight(measure);
  int pad = barPadding(measure);
  int x = 0;
  int row = 0;
  int helpIndex = -1;
  for (size_t i = 0; i < menu.items.size(); ++i) {
    const MenuItem& item = menu.items[i];
    if (item.separator()) {
      // An empty rectangle keeps the indexes in step with menu.items.
      layout.items.push_back(RECT{});
      continue;
    }
    int itemWidth = measure.width(labelOf(beforeTab(item.text)).text) + 2 * pad;
    bool breakHere = (item.flags & (MF_MENUBREAK | MF_MENUBARBREAK)) != 0;
    // With x at 0 no new row starts, so a leading break or an item wider than the bar leaves no
    // empty row above it.
    if (x > 0 && (breakHere || x + itemWidth > width)) {
      ++row;
      x = 0;
    }
    // The bottom stops one pixel short of the row; in the last row paintBar has its black line
    // there.
    layout.items.push_back(RECT{x, row * rowHeight, x + itemWidth, (row + 1) * rowHeight - 1});
    if ((item.flags & MF_HELP) && helpIndex < 0) helpIndex = static_cast<int>(i);
    x += itemWidth;
  }
  // The help item and those after it stand at the right edge of their row.
  if (helpIndex >= 0) {
    RECT& first = layout.items[static_cast<size_t>(helpIndex)];
    int rowTop = first.top;
    int rowRight = 0;
    for (size_t i = static_cast<size_t>(helpIndex); i < layout.items.size(); ++i)
      if (layout.items[i].top == rowTop) rowRight = std::max(rowRight, layout.items[i].right);
    // With width 400 and a help item at 40 to 84, the shift is 316 and the item ends up at 356 to
    // 400. A row already too wide gives no positive shift and stays put. Separators have top 0
    // like the first row, so the width test below keeps them empty.
    int shift = width - rowRight;
    if (shift > 0)
      for (size_t i = static_cast<size_t>(helpIndex); i < layout.items.size(); ++i)
        if (layout.items[i].top == rowTop && layout.items[i].right > layout.items[i].left)
          OffsetRect(&layout.items[i], shift, 0);
  }
  // An empty menu still takes one row.
  layout.rows = menu.items.empty() ? 1 : row + 1;
  layout.height = layout.rows * rowHeight;
  return layout;
}

PopupLayout layoutPopup(const Menu& menu, HDC dc) {
  Measure measure(dc);
  PopupLayout layout;
  int itemHeight = popupItemHeight(measure);
  int separatorHeight = itemHeight / 2;
  int widestLabel = 0;
  int widestShortcut = 0;
  bool anyPopup = false;
  for (const MenuItem& item : menu.items) {
    if (item.separator()) continue;
    widestLabel = std::max(widestLabel, measure.width(labelOf(beforeTab(item.text)).text));
    widestShortcut = std::max(widestShortcut, measure.width(item.shortcut()));
    anyPopup = anyPopup || item.popup;
  }
  layout.labelX = 1 + checkColumn(measure);
  int gap = widestShortcut > 0 ? measure.average() * 2 : 0;
  int arrow = measure.average() * 2;
  // For an average width of 8, a widest label of 60 and a widest shortcut of 40: labelX is 17, the
  // gap 16, so shortcuts end at 133 and inner is 149.
  layout.shortcutRight = layout.labelX + widestLabel + gap + widestShortcut;
  int inner = layout.shortcutRight + arrow;
  // Items start at 1 to leave room for the frame. With a text height of 16, an item, a separator
  // and an item span 1 to 20, 20 to 29 and 29 to 48.
  int y = 1;
  for (const MenuItem& item : menu.items) {
    int height = item.separator() ? separatorHeight : itemHeight;
    layout.items.push_back(RECT{1, y, inner, y + height});
    y += height;
  }
  layout.width = inner + 1 + kPopupShadow;
  layout.height = y + 1 + kPopupShadow;
  return layout;
}

void paintBar(HDC dc, const RECT& bar, const Menu& menu, int hot) {
  Measure measure(dc);
  BarLayout layout = layoutBar(menu, bar.right - bar.left, dc);
  int pad = barPadding(measure);
  RECT area = bar;
  area.bottom -= 1;
  fill(dc, area, kWhite);
  line(dc, bar.left, bar.bottom - 1, bar.right, bar.bottom - 1, kBlack);
  SetBkMode(dc, TRANSPARENT);
  for (size_t i = 0; i < menu.items.size() && i < layout.items.size(); ++i) {
    const MenuItem& item = menu.items[i];
    if (item.separator()) continue;
    RECT rect = layout.items[i];
    OffsetRect(&rect, bar.left, bar.top);
    int textY = rect.top + (rect.bottom - rect.top - measure.height()) / 2;
    drawLabel(dc, measure, rect.left + pad, textY, labelOf(beforeTab(item.text)),
              item.grayed() ? kGray : kBlack);
    // Inverting comes after the text so that background and label both flip.
    if (static_cast<int>(i) == hot || (item.flags & MF_HILITE)) InvertRect(dc, &rect);
  }
}

// Draws from the context's origin, at the size layoutPopup reports for the same menu.
void paintPopup(HDC dc, const Menu& menu, int hot) {
  Measure measure(dc);
  PopupLayout layout = layoutPopup(menu, dc);
  RECT body{0, 0, layout.width - kPopupShadow, layout.height - kPopupShadow};
  fill(dc, body, kWhite);
  HBRUSH black = solid(kBlack);
  FrameRect(dc, &body, black);
  DeleteObject(black);
  // The two shadow strips start kPopupShadow in from the top and left and do not overlap; the top
  // right and bottom left corners are not painted.
  fill(dc, RECT{body.right, kPopupShadow, layout.width, layout.height}, kShadow);
  fill(dc, RECT{kPopupShadow, body.bottom, body.right, layout.height}, kShadow);
  SetBkMode(dc, TRANSPARENT);
  for (size_t i = 0; i < menu.items.size() && i < layout.items.size(); ++i) {
    const MenuItem& item = menu.items[i];
    const RECT& rect = layout.items[i];
    int midY = (rect.top + rect.bottom) / 2;
    if (item.separator()) {
      line(dc, rect.left, midY, rect.right, midY, kBlack);
      continue;
    }
    bool highlighted = static_cast<int>(i) == hot;
    if (highlighted) fill(dc, rect, kNavy);
    // Gray wins over the highlight, so a grayed item under the bar stays gray on navy.
    COLORREF colour = item.grayed() ? kGray : (highlighted ? kWhite : kBlack);
    int textY = rect.top + (rect.bottom - rect.top - measure.height()) / 2;
    if (item.checked()) drawCheck(dc, rect.left + 3, midY, colour);
    drawLabel(dc, measure, layout.labelX, textY, labelOf(beforeTab(item.text)), colour);
    std::string shortcut = item.shortcut();
    if (!shortcut.empty()) {
      Label text = labelOf(shortcut);
      // Access letters belong to the label, so a shortcut is drawn without an underline.
      text.underline = -1;
      drawLabel(dc, measure, layout.shortcutRight - measure.width(text.text), textY, text, colour);
    }
    if (item.popup) drawArrow(dc, rect.right, midY, colour);
  }
}

}  // namespace platform::menus
