// The process-wide state of the window manager, its start and its reset, and the geometry
// every part of the core shares.
#include "platform/user/WindowSystem.h"

#include <map>
#include <memory>

#include "platform/gdi/DeviceContext.h"
#include "platform/kernel/CodePage.h"
#include "platform/kernel/Handles.h"
#include "platform/user/MenuBar.h"
#include "platform/user/SessionLink.h"
#include "platform/user/StandardClasses.h"
#include "platform/user/WindowDump.h"
#include "platform/user/WindowObject.h"

namespace platform {

extern bool registeringBuiltIns;
std::shared_ptr<WindowClass> findClass(LPCSTR name);

WindowSystemState& windowSystem() {
  static WindowSystemState state;
  return state;
}

void ensureWindowSystem() {
  WindowSystemState& state = windowSystem();
  if (state.started) return;
  state.started = true;
  state.desktop = newHandle();
  registeringBuiltIns = true;
  platform::registerStandardClasses();
  registeringBuiltIns = false;
  platform::installWindowDump();
  sessionlink::installStartHook();
}

void resetWindowSystem() {
  ensureWindowSystem();
  WindowSystemState& state = windowSystem();
  // The procedures of a finished test may point into objects that are gone: the windows are
  // taken down with the default procedure only.
  for (auto& [handle, window] : state.windows) window->procedure = DefWindowProc;
  // Children go with their top-level windows; owned windows before their owners.
  for (int guard = 0; guard < 1000 && !state.topLevels.empty(); ++guard)
    DestroyWindow(state.topLevels.back());
  std::vector<HWND> rest;
  for (auto& [handle, window] : state.windows) rest.push_back(handle);
  for (HWND handle : rest) DestroyWindow(handle);
  for (auto& [handle, window] : state.windows)
    if (window->image) gdi::releaseImage(window->image);
  state.windows.clear();
  state.topLevels.clear();
  std::erase_if(state.classes, [](const std::shared_ptr<WindowClass>& c) { return !c->builtIn; });
  state.queue.clear();
  state.quitPending = false;
  state.quitCode = 0;
  state.timers.clear();
  state.focus.reset();
  state.keys.fill(0);
  state.keyboardInput.clear();
  state.keyAwaitingCharacter = 0;
  state.keyCharacterSet.fill(false);
  state.lastClickWindow = 0;
  state.dragWindow = 0;
  state.altPressedAlone = false;
  state.messageTime = 0;
}

Window* findWindow(HWND handle) {
  if (!handle) return nullptr;
  std::shared_ptr<Window>* found = windowSystem().windows.find(handle);
  if (!found || !(*found)->alive) return nullptr;
  return found->get();
}

std::shared_ptr<Window> holdWindow(HWND handle) {
  std::shared_ptr<Window>* found = windowSystem().windows.find(handle);
  if (!found || !(*found)->alive) return nullptr;
  return *found;
}

POINT windowOrigin(const Window& window) {
  if (!window.isChild()) return POINT{window.rect.left, window.rect.top};
  Window* parent = findWindow(window.parent);
  POINT base = parent ? clientOrigin(*parent) : POINT{0, 0};
  return POINT{base.x + window.rect.left, base.y + window.rect.top};
}

POINT clientOrigin(const Window& window) {
  POINT origin = windowOrigin(window);
  return POINT{origin.x + window.client.left, origin.y + window.client.top};
}

bool reallyVisible(const Window& window) {
  const Window* w = &window;
  while (w) {
    if (!w->visibleFlag()) return false;
    if (!w->isChild()) return true;
    w = findWindow(w->parent);
  }
  return false;
}

Window* topLevelWindow(Window& window) {
  Window* w = &window;
  while (w && w->isChild()) w = findWindow(w->parent);
  return w;
}

HWND topLevelOf(HWND window) {
  Window* w = findWindow(window);
  Window* top = w ? topLevelWindow(*w) : nullptr;
  return top ? top->handle : 0;
}

bool isDescendant(HWND ancestor, HWND window) {
  Window* w = findWindow(window);
  while (w && w->isChild()) {
    if (w->parent == ancestor) return true;
    w = findWindow(w->parent);
  }
  return false;
}

RECT surfaceRect(const Window& window) {
  int width = window.rect.right - window.rect.left;
  int height = window.rect.bottom - window.rect.top;
  if (!hasDisplay() || currentDisplay().drawsFrames() || window.minimized) return RECT{0, 0, width, height};
  // The desktop draws caption and frame; the image holds the menu bar and the client area.
  RECT bar = menuBarRect(window.handle);
  int top = window.client.top;
  if (bar.bottom > bar.top) top = bar.top;
  return RECT{window.client.left, top, window.client.right, window.client.bottom};
}

void ensureImage(Window& topLevel) {
  RECT surface = surfaceRect(topLevel);
  int width = std::max(1, static_cast<int>(surface.right - surface.left));
  int height = std::max(1, static_cast<int>(surface.bottom - surface.top));
  if (topLevel.image && gdi::imageWidth(topLevel.image) == width &&
      gdi::imageHeight(topLevel.image) == height)
    return;
  cairo_surface_t* image = gdi::createImage(width, height);
  if (topLevel.image) {
    gdi::copyImage(topLevel.image, image);
    gdi::releaseImage(topLevel.image);
  }
  topLevel.image = image;
}

// The pixels of an icon, drawn once by DrawIcon on a transparent image: the display needs no
// knowledge of icon handles. Icons never change once loaded, so each is drawn once.
std::shared_ptr<const WindowIcon> iconImageOf(HICON icon) {
  static std::map<std::pair<HICON, int>, std::shared_ptr<const WindowIcon>> drawn;
  if (!icon) return nullptr;
  // DrawIcon grows an icon with the screen's density; the image has the size it is drawn at,
  // or a dense screen's window manager would show only the icon's top left quarter.
  const int size = GetSystemMetrics(SM_CXICON);
  auto found = drawn.find({icon, size});
  if (found != drawn.end()) return found->second;
  cairo_surface_t* image = gdi::createTransparentImage(size, size);
  std::shared_ptr<WindowIcon> result;
  if (HDC dc = gdi::createDeviceContext(image, gdi::DeviceSetup{})) {
    if (DrawIcon(dc, 0, 0, icon)) {
      result = std::make_shared<WindowIcon>();
      result->width = size;
      result->height = size;
      result->pixels = gdi::imagePixels(image);
    }
    gdi::destroyDeviceContext(dc);
  }
  gdi::releaseImage(image);
  drawn[{icon, size}] = result;
  return result;
}

TopLevelWindow describeTopLevel(const Window& window) {
  TopLevelWindow info;
  info.handle = window.handle;
  info.owner = window.owner;
  info.kind = window.kind;
  info.title = ansiToUtf8(window.text);
  info.className = window.windowClass ? window.windowClass->name : "";
  info.frame = window.rect;
  info.surface = surfaceRect(window);
  info.visible = window.visibleFlag();
  info.topmost = window.topmost;
  info.resizable = (window.style & WS_THICKFRAME) != 0;
  info.minimizeBox = (window.style & WS_MINIMIZEBOX) != 0;
  info.maximizeBox = (window.style & WS_MAXIMIZEBOX) != 0;
  info.systemMenu = (window.style & WS_SYSMENU) != 0;
  info.enabled = window.enabledFlag();
  info.minTrack = window.minTrack;
  info.maxTrack = window.maxTrack;
  info.minimized = window.minimized;
  info.icon = window.windowClass ? window.windowClass->info.hIcon : 0;
  info.iconImage = iconImageOf(info.icon);
  return info;
}

void notifyDisplayChanged(Window& window) {
  if (window.isChild()) return;
  sessionlink::topLevelChanged(window);
  if (!hasDisplay()) return;
  currentDisplay().windowChanged(describeTopLevel(window));
}

DisplayEvents& windowManagerEvents();

}  // namespace platform

HWND GetDesktopWindow() {
  platform::ensureWindowSystem();
  return platform::windowSystem().desktop;
}
