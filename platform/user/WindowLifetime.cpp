// CreateWindow and DestroyWindow with the message sequences of Windows 3.1: creation sends
// WM_GETMINMAXINFO (top-level), WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE and WM_MOVE
// before it returns; destruction sends WM_DESTROY from the parent down and WM_NCDESTROY from
// the children up. Not supported: WS_MAXIMIZE at creation, MDI.
#include <algorithm>

#include "platform/gdi/DeviceContext.h"
#include "platform/kernel/Handles.h"
#include "platform/user/MenuBar.h"
#include "platform/user/SessionLink.h"
#include "platform/user/WindowObject.h"
#include "platform/user/WindowSystem.h"

namespace platform {

// Creates and destroys windows by driving the window procedure through a fixed message sequence
// while keeping the handle table, the parents' child lists and the top-level z-order in step.
// Creation enters the record in the table before the first message, so the procedure can already
// use the handle. A handler may destroy the window, so creation looks the handle up again after
// each send. Destruction records the whole subtree before its first message, sends WM_DESTROY
// parent first and WM_NCDESTROY children first, and erases each record only after that last
// message.
std::shared_ptr<WindowClass> findClass(LPCSTR name);
std::shared_ptr<WindowClass> findOrInheritClass(LPCSTR name, HINSTANCE instance);

namespace {

// WS_POPUP decides first: without it the window is Normal whatever its frame bits. WS_CAPTION
// contains WS_DLGFRAME, so a popup with a caption counts as a Dialog.
TopLevelKind kindOf(DWORD style) {
  if (!(style & WS_POPUP)) return TopLevelKind::Normal;
  bool framed = (style & WS_DLGFRAME) != 0 || (style & DS_MODALFRAME) != 0;
  return framed ? TopLevelKind::Dialog : TopLevelKind::Popup;
}

// Where a window asked for with CW_USEDEFAULT goes: each new one a little lower and further
// right, as Windows cascades them.
POINT cascadePosition() {
  static int next = 0;
  // The step runs 0, 24, up to 168 and then starts over, so the ninth window lands at (16,16)
  // again.
  int step = 24 * (next++ % 8);
  return POINT{16 + step, 16 + step};
}

// Children come before their parent and the handle itself comes last: a window P with children A
// and B gives A, B, P.
void collectPostOrder(HWND handle, std::vector<HWND>& out) {
  Window* w = findWindow(handle);
  if (!w) return;
  std::vector<HWND> children = w->children;
  for (HWND child : children) collectPostOrder(child, out);
  out.push_back(handle);
}

void sendDestroyDownwards(HWND handle) {
  if (!findWindow(handle)) return;
  sendTo(handle, WM_DESTROY, 0, 0);
  Window* w = findWindow(handle);
  if (!w) return;
  // Walks a copy, since a child's WM_DESTROY handler may change the parent's list.
  std::vector<HWND> children = w->children;
  for (HWND child : children) sendDestroyDownwards(child);
}

void unlink(Window& w) {
  WindowSystemState& state = windowSystem();
  if (w.isChild()) {
    if (Window* parent = findWindow(w.parent)) std::erase(parent->children, w.handle);
  } else {
    std::erase(state.topLevels, w.handle);
  }
}

}  // namespace

}  // namespace platform

using namespace platform;

HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menu, HINSTANCE instance, void* param) {
  ensureWindowSystem();
  std::shared_ptr<WindowClass> windowClass = findOrInheritClass(className, instance);
  if (!windowClass) return 0;
  WindowSystemState& state = windowSystem();
  bool child = (style & WS_CHILD) != 0;
  Window* parentWindow = findWindow(parent);
  if (child && !parentWindow) return 0;
  // The desktop passes as a parent even when it has no record; the new window then has no owner.
  if (parent && !parentWindow && parent != state.desktop) return 0;

  auto made = std::make_shared<Window>();
  Window& w = *made;
  w.handle = newHandle();
  w.windowClass = windowClass;
  w.procedure = windowClass->info.lpfnWndProc;
  // WS_VISIBLE is held back until ShowWindow at the end, so the handlers run on a window not yet
  // shown. The CREATESTRUCT still carries the style as asked for.
  w.style = style & ~static_cast<DWORD>(WS_VISIBLE);
  w.instance = instance;
  w.extra.assign(static_cast<size_t>(windowClass->info.cbWndExtra), 0);
  if (child) {
    w.parent = parent;
    // For a child the menu argument carries its control id.
    w.id = static_cast<int>(menu);
  } else {
    // A control given as parent is replaced by its top-level window, so an owner is not a child.
    w.owner = parentWindow ? topLevelOf(parent) : 0;
    w.kind = kindOf(style);
    // A window with no caption and no popup style still gets a border of its own in Windows:
    // an overlapped window always has a caption.
    if (!(style & WS_POPUP)) w.style |= WS_CAPTION;
  }
  if (x == CW_USEDEFAULT) {
    POINT at = child ? POINT{0, 0} : cascadePosition();
    x = at.x;
    y = at.y;
  }
  // The height argument is ignored here as well: a 1024 by 768 screen gives 768 by 576.
  if (width == CW_USEDEFAULT) {
    RECT screen = hasDisplay() ? currentDisplay().screenRect() : RECT{0, 0, 1024, 768};
    width = (screen.right - screen.left) * 3 / 4;
    height = (screen.bottom - screen.top) * 3 / 4;
  }
  w.rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
  HWND handle = w.handle;
  state.windows.insert(handle, made);
  if (child) {
    parentWindow->children.push_back(handle);  // new children go to the bottom: creation order is tab order
  } else {
    // The new window goes behind the leading topmost windows and in front of the rest: with two
    // topmost ones ahead it is inserted at index 2.
    size_t at = 0;
    while (at < state.topLevels.size() && findWindow(state.topLevels[at]) &&
           findWindow(state.topLevels[at])->topmost)
      ++at;
    state.topLevels.insert(state.topLevels.begin() + static_cast<long>(at), handle);
    HMENU bar = menu;
    if (!bar && !windowClass->menuName.empty()) bar = LoadMenu(instance, windowClass->menuName.c_str());
    if (bar) platform::menus::attachMenu(handle, bar);
  }

  CREATESTRUCT create{};
  create.lpCreateParams = param;
  create.hInstance = instance;
  create.hMenu = menu;
  create.hwndParent = parent;
  create.style = static_cast<LONG>(style);
  create.lpszName = windowName;
  create.lpszClass = className;

  if (!child) {
    MINMAXINFO limits = queryMinMax(w);
    if (!findWindow(handle)) return 0;
    // The upper bound is raised to the minimum because std::clamp needs ordered bounds; a minimum
    // of 200 with a maximum of 100 gives 200.
    int cx =
        std::clamp(static_cast<int>(w.rect.right - w.rect.left), static_cast<int>(limits.ptMinTrackSize.x),
                   std::max(limits.ptMinTrackSize.x, limits.ptMaxTrackSize.x));
    int cy =
        std::clamp(static_cast<int>(w.rect.bottom - w.rect.top), static_cast<int>(limits.ptMinTrackSize.y),
                   std::max(limits.ptMinTrackSize.y, limits.ptMaxTrackSize.y));
    w.rect.right = w.rect.left + cx;
    w.rect.bottom = w.rect.top + cy;
  }
  // Filled in only after the limits were applied, so WM_NCCREATE and WM_CREATE report the final
  // size.
  create.x = w.rect.left;
  create.y = w.rect.top;
  create.cx = w.rect.right - w.rect.left;
  create.cy = w.rect.bottom - w.rect.top;

  if (!sendTo(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create))) {
    if (findWindow(handle)) DestroyWindow(handle);
    return 0;
  }
  Window* alive = findWindow(handle);
  if (!alive) return 0;
  alive->client = computeClient(*alive, alive->rect);
  if (!findWindow(handle)) return 0;
  // Told after the client area is known and before WM_CREATE is sent.
  if (!child && hasDisplay()) currentDisplay().windowCreated(describeTopLevel(*findWindow(handle)));
  if (!child) sessionlink::topLevelChanged(*findWindow(handle));

  if (sendTo(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
    if (findWindow(handle)) DestroyWindow(handle);
    return 0;
  }
  alive = findWindow(handle);
  if (!alive) return 0;
  int clientWidth = alive->client.right - alive->client.left;
  int clientHeight = alive->client.bottom - alive->client.top;
  sendTo(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(clientWidth, clientHeight));
  alive = findWindow(handle);
  if (!alive) return 0;
  POINT origin{alive->rect.left + alive->client.left, alive->rect.top + alive->client.top};
  sendTo(handle, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
  if (!findWindow(handle)) return 0;
  if (style & WS_VISIBLE) ShowWindow(handle, SW_SHOW);
  return findWindow(handle) ? handle : 0;
}

// The held pointer keeps the record valid after the table drops it. A handler that destroys the
// same window again gets FALSE, which stops the recursion.
BOOL DestroyWindow(HWND handle) {
  std::shared_ptr<Window> held = holdWindow(handle);
  if (!held || held->destroying) return FALSE;
  WindowSystemState& state = windowSystem();

  // Owned windows (dialogs, popups) go before their owner.
  if (!held->isChild()) {
    // Collected first, because each nested DestroyWindow removes entries from topLevels.
    std::vector<HWND> owned;
    for (HWND top : state.topLevels)
      if (Window* t = findWindow(top); t && t->owner == handle) owned.push_back(top);
    for (HWND top : owned) DestroyWindow(top);
  }

  if (held->visibleFlag()) {
    held->style &= ~static_cast<DWORD>(WS_VISIBLE);
    if (held->isChild()) {
      invalidateArea(held->parent, held->rect);
    } else {
      notifyDisplayChanged(*held);
    }
  }
  state.focus.windowDestroying(handle);

  std::vector<HWND> tree;
  collectPostOrder(handle, tree);
  for (HWND member : tree) {
    // The whole subtree is marked before any handler runs, so a WM_DESTROY handler cannot destroy
    // a member separately.
    if (Window* m = findWindow(member)) m->destroying = true;
    killTimersOf(member);
    removeQueuedFor(member);
  }

  sendDestroyDownwards(handle);
  if (!held->isChild()) platform::menus::windowDestroyed(handle);

  for (HWND member : tree) {
    std::shared_ptr<Window> m = holdWindow(member);
    if (!m) continue;
    sendTo(member, WM_NCDESTROY, 0, 0);
    // Done a second time because the WM_DESTROY and WM_NCDESTROY handlers may have set timers or
    // posted messages since.
    killTimersOf(member);
    removeQueuedFor(member);
    unlink(*m);
    m->alive = false;
    if (!m->isChild() && hasDisplay()) currentDisplay().windowDestroyed(member);
    if (!m->isChild()) sessionlink::topLevelDestroyed(member);
    if (m->image) {
      gdi::releaseImage(m->image);
      m->image = nullptr;
    }
    if (state.dragWindow == member) state.dragWindow = 0;
    if (state.lastClickWindow == member) state.lastClickWindow = 0;
    // Comes after the messages and the unlinking, since the handle must resolve while WM_NCDESTROY
    // is handled.
    state.windows.erase(member);
  }
  return TRUE;
}
