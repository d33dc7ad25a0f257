/*
 * Opens, places, highlights, hit-tests and closes the popup windows of a running menu as a stack
 * indexed by level. show measures a menu, fits it to the screen, creates the window and pushes an
 * entry; openSubmenu closes what lies deeper and then calls show for the child. Painting runs the
 * other way: the window procedure is static and reaches the entries through paintingStack. Apart
 * from closeFrom, a method that takes a level needs one below depth().
 */
#include "platform/user/menus/PopupStack.h"

#include <algorithm>

#include "platform/user/menus/MenuPainter.h"

namespace platform::menus {
namespace {

constexpr LPCSTR kPopupClass = "SumoraMenuPopup";

const PopupStack* paintingStack = nullptr;

}  // namespace

PopupStack::PopupStack(HWND owner) : owner_(owner) {
  paintingStack = this;
  // Looked up each time: a reset of the window system (between tests) forgets the class.
  WNDCLASS existing{};
  if (GetClassInfo(0, kPopupClass, &existing)) return;
  WNDCLASS windowClass{};
  windowClass.style = CS_SAVEBITS;
  windowClass.lpfnWndProc = procedure;
  windowClass.lpszClassName = kPopupClass;
  RegisterClass(&windowClass);
}

PopupStack::~PopupStack() {
  closeFrom(0);
  // A newer stack may have taken over the painting, and must keep it when an older one goes.
  if (paintingStack == this) paintingStack = nullptr;
}

bool PopupStack::holdsWindow(HWND window) const {
  return std::any_of(popups_.begin(), popups_.end(),
                     [window](const OpenPopup& open) { return open.window == window; });
}

void PopupStack::show(HMENU menu, POINT at, const RECT& parentItem, bool selectFirst) {
  const Menu* found = findMenu(menu);
  if (!found) return;
  PopupLayout layout = layoutPopup(*found, 0);
  RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  // On a screen 640 pixels wide a popup 100 wide at x 600 does not fit: from the bar it moves to
  // 540, while as a submenu of a popup whose left edge is 500 it goes to 402, overlapping the
  // parent by the shadow's 2 pixels.
  if (screen.right > 0 && at.x + layout.width > screen.right) {
    // Not enough room right of the parent: a submenu opens to its left, a bar popup moves in.
    at.x = parentItem.right > parentItem.left ? parentItem.left - layout.width + kPopupShadow
                                              : screen.right - layout.width;
  }
  if (screen.bottom > 0 && at.y + layout.height > screen.bottom) at.y = screen.bottom - layout.height;
  // Comes after the moves above, so a popup larger than the screen keeps its top left corner in
  // view.
  at.x = std::max(at.x, 0);
  at.y = std::max(at.y, 0);
  HWND popup =
      CreateWindow(kPopupClass, "", WS_POPUP, at.x, at.y, layout.width, layout.height, owner_, 0, 0, nullptr);
  OpenPopup open;
  open.menu = menu;
  open.window = popup;
  open.screen = RECT{at.x, at.y, at.x + layout.width, at.y + layout.height};
  // Pushed before the lines below, as setHot indexes the entry and the paint from UpdateWindow
  // finds it by its window.
  popups_.push_back(open);
  if (selectFirst) setHot(popups_.size() - 1, nextSelectable(*found, -1, 1));
  if (popup) {
    ShowWindow(popup, SW_SHOWNOACTIVATE);
    UpdateWindow(popup);
  }
}

void PopupStack::closeFrom(size_t level) {
  while (popups_.size() > level) {
    // The entry leaves the stack before its window is destroyed, so messages sent during
    // DestroyWindow find no entry for it.
    HWND popup = popups_.back().window;
    popups_.pop_back();
    if (popup) DestroyWindow(popup);
  }
}

void PopupStack::setHot(size_t level, int item) {
  OpenPopup& open = popups_[level];
  if (open.hot == item) return;
  open.hot = item;
  if (open.window) {
    InvalidateRect(open.window, nullptr, FALSE);
    UpdateWindow(open.window);
  }
  if (item >= 0) sendMenuSelect(owner_, open.menu, item);
}

HMENU PopupStack::submenuOfHot(size_t level) const {
  const OpenPopup& open = popups_[level];
  const Menu* menu = findMenu(open.menu);
  if (!menu || open.hot < 0) return 0;
  return menu->items[static_cast<size_t>(open.hot)].popup;
}

void PopupStack::openSubmenu(size_t level, bool selectFirst) {
  closeFrom(level + 1);
  OpenPopup& open = popups_[level];
  const Menu* menu = findMenu(open.menu);
  if (!menu || open.hot < 0) return;
  const MenuItem& item = menu->items[static_cast<size_t>(open.hot)];
  if (!item.popup || item.grayed()) return;
  // The owner has handled this before show measures the submenu, so changes it makes there are
  // laid out.
  SendMessage(owner_, WM_INITMENUPOPUP, item.popup, MAKELONG(open.hot, 0));
  PopupLayout layout = layoutPopup(*menu, 0);
  RECT itemRect = layout.items[static_cast<size_t>(open.hot)];
  OffsetRect(&itemRect, open.screen.left, open.screen.top);
  POINT at{itemRect.right - 2, itemRect.top - 1};
  RECT parent = open.screen;
  show(item.popup, at, parent, selectFirst);
}

void PopupStack::moveHot(size_t level, int direction) {
  const OpenPopup& open = popups_[level];
  const Menu* menu = findMenu(open.menu);
  if (!menu) return;
  const int from = open.hot;
  // With nothing highlighted, moving up starts from index 0 and steps back past it: of five items,
  // index 4 comes first.
  setHot(level,
         from < 0 && direction < 0 ? nextSelectable(*menu, 0, -1) : nextSelectable(*menu, from, direction));
}

PopupStack::Hit PopupStack::hitTest(POINT point) const {
  // Deepest first, since a submenu overlaps its parent; the first popup holding the point ends the
  // search, even on a separator.
  for (int level = static_cast<int>(popups_.size()) - 1; level >= 0; --level) {
    const OpenPopup& open = popups_[static_cast<size_t>(level)];
    if (!PtInRect(&open.screen, point)) continue;
    Hit hit{level, -1};
    if (const Menu* menu = findMenu(open.menu)) {
      PopupLayout layout = layoutPopup(*menu, 0);
      for (size_t i = 0; i < layout.items.size(); ++i) {
        RECT item = layout.items[i];
        OffsetRect(&item, open.screen.left, open.screen.top);
        if (PtInRect(&item, point) && !menu->items[i].separator()) hit.item = static_cast<int>(i);
      }
    }
    return hit;
  }
  return Hit{};
}

int PopupStack::nextSelectable(const Menu& menu, int from, int direction) {
  int count = static_cast<int>(menu.items.size());
  for (int step = 1; step <= count; ++step) {
    // The second + count keeps the index from going negative. With five items, from 3, direction 1
    // and a separator at 4, step 1 gives 4 and step 2 gives 0. The last step comes back to from
    // itself, so a sole selectable item is found again.
    int index = ((from + direction * step) % count + count) % count;
    if (from < 0 && direction > 0) index = step - 1;
    if (!menu.items[static_cast<size_t>(index)].separator()) return index;
  }
  return -1;
}

void PopupStack::paint(HWND popup, HDC dc) const {
  for (const OpenPopup& open : popups_) {
    if (open.window != popup) continue;
    if (const Menu* menu = findMenu(open.menu)) paintPopup(dc, *menu, open.hot);
  }
}

LRESULT CALLBACK PopupStack::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      // Begun and ended even when nothing is drawn: this validates the window, and without it
      // WM_PAINT would keep coming.
      HDC dc = BeginPaint(window, &paint);
      if (paintingStack) paintingStack->paint(window, dc);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

void sendMenuSelect(HWND window, HMENU menu, int position) {
  const Menu* found = findMenu(menu);
  if (!found || position < 0 || position >= static_cast<int>(found->items.size())) return;
  const MenuItem& item = found->items[static_cast<size_t>(position)];
  // The menu handle sits above the flags word: our handles are wider than a HIWORD.
  LPARAM lParam = static_cast<LPARAM>((item.flags & 0xFFFF) | (item.popup ? MF_POPUP : 0)) |
                  (static_cast<LPARAM>(menu) << 16);
  SendMessage(window, WM_MENUSELECT, item.popup ? item.popup : item.id, lParam);
}

}  // namespace platform::menus
