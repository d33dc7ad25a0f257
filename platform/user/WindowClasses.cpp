// RegisterClass and its kin. Class names compare without regard to case; a class stays for the
// life of the process (instances are not told apart), as the programs only register their own.
// A class this program does not know may be one its earlier instance in the session registered
// (platform/user/InheritedClasses.h).
#include <cstring>

#include "platform/kernel/CodePage.h"
#include "platform/user/SessionLink.h"
#include "platform/user/WindowObject.h"
#include "platform/user/WindowSystem.h"

namespace platform {

std::shared_ptr<WindowClass> findClass(LPCSTR name) {
  if (!name) return nullptr;
  auto& classes = windowSystem().classes;
  if (IS_INTRESOURCE(name)) {
    ATOM atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
    for (auto& c : classes)
      if (c->atom == atom) return c;
    return nullptr;
  }
  for (auto& c : classes)
    if (sameTextIgnoringCase(c->name, name)) return c;
  return nullptr;
}

// A class of the program's earlier instance serves this one too.
std::shared_ptr<WindowClass> findOrInheritClass(LPCSTR name, HINSTANCE instance) {
  if (auto found = findClass(name)) return found;
  if (!name || IS_INTRESOURCE(name)) return nullptr;
  return sessionlink::classOfEarlierInstance(name, instance);
}

bool registeringBuiltIns = false;

}  // namespace platform

using namespace platform;

ATOM RegisterClass(const WNDCLASS* windowClass) {
  ensureWindowSystem();
  if (!windowClass || !windowClass->lpszClassName || IS_INTRESOURCE(windowClass->lpszClassName) ||
      !*windowClass->lpszClassName || !windowClass->lpfnWndProc || windowClass->cbWndExtra < 0 ||
      windowClass->cbClsExtra < 0 || windowClass->cbWndExtra > 4096 || windowClass->cbClsExtra > 4096)
    return 0;
  if (findClass(windowClass->lpszClassName)) return 0;
  auto made = std::make_shared<WindowClass>();
  made->info = *windowClass;
  made->name = windowClass->lpszClassName;
  if (windowClass->lpszMenuName && !IS_INTRESOURCE(windowClass->lpszMenuName))
    made->menuName = windowClass->lpszMenuName;
  made->info.lpszClassName = nullptr;  // the record owns its names
  made->info.lpszMenuName = nullptr;
  made->atom = windowSystem().nextAtom++;
  made->builtIn = registeringBuiltIns;
  windowSystem().classes.push_back(made);
  return made->atom;
}

BOOL UnregisterClass(LPCSTR className, HINSTANCE instance) {
  (void)instance;
  auto found = findClass(className);
  if (!found) return FALSE;
  for (auto& [handle, window] : windowSystem().windows)
    if (window->alive && window->windowClass == found) return FALSE;  // still in use
  std::erase(windowSystem().classes, found);
  return TRUE;
}

BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* windowClass) {
  ensureWindowSystem();
  auto found = findOrInheritClass(className, instance);
  if (!found || !windowClass) return FALSE;
  *windowClass = found->info;
  windowClass->lpszClassName = found->name.c_str();
  windowClass->lpszMenuName = found->menuName.empty() ? nullptr : found->menuName.c_str();
  return TRUE;
}

int GetClassName(HWND window, LPSTR buffer, int size) {
  Window* w = findWindow(window);
  if (!buffer || size <= 0) return 0;
  std::string foreign;
  if (!w && !sessionlink::foreignClassName(window, &foreign)) return 0;
  const std::string& name = w ? w->windowClass->name : foreign;
  int length = static_cast<int>(name.size());
  if (length > size - 1) length = size - 1;
  std::memcpy(buffer, name.data(), static_cast<size_t>(length));
  buffer[length] = 0;
  return length;
}
