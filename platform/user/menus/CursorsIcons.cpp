// Cursors and icons. Supported: the standard cursors (IDC_ARROW, IDC_IBEAM, IDC_WAIT,
// IDC_CROSS), shown by the display; icons from the program's resource tables by name and the
// standard IDI_ icons; DrawIcon with the icon's transparency. Not supported: program cursors
// (the programs have none), CreateIcon, icons of other sizes than their drawing.
#include <string>
#include <unordered_map>

#include "platform/display/Display.h"
#include "platform/gdi/IconDrawing.h"
#include "platform/kernel/Handles.h"
#include "platform/kernel/Resources.h"
#include "platform/user/InheritedClasses.h"
#include "platform/user/menus/StandardIcons.h"

namespace {

struct CursorTable {
  std::unordered_map<ULONG_PTR, HCURSOR> byId;
  std::unordered_map<HCURSOR, LPCSTR> names;
  HCURSOR current = 0;
};

CursorTable& cursors() {
  static CursorTable table;
  return table;
}

std::unordered_map<HICON, const ICONTEMPLATE*>& icons() {
  static std::unordered_map<HICON, const ICONTEMPLATE*> table;
  return table;
}

bool standardCursor(LPCSTR name) {
  if (!IS_INTRESOURCE(name)) return false;
  ULONG_PTR id = reinterpret_cast<ULONG_PTR>(name);
  return id >= 32512 && id <= 32515;
}

}  // namespace

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR cursorName) {
  (void)instance;
  if (!standardCursor(cursorName)) return 0;
  CursorTable& table = cursors();
  ULONG_PTR id = reinterpret_cast<ULONG_PTR>(cursorName);
  auto found = table.byId.find(id);
  if (found != table.byId.end()) return found->second;
  HCURSOR handle = platform::newHandle();
  table.byId[id] = handle;
  table.names[handle] = cursorName;
  platform::noteResourceName(handle, "#" + std::to_string(id));
  return handle;
}

HCURSOR SetCursor(HCURSOR cursor) {
  CursorTable& table = cursors();
  HCURSOR previous = table.current;
  auto found = table.names.find(cursor);
  if (cursor && found == table.names.end()) return previous;
  table.current = cursor;
  if (cursor != previous) platform::currentDisplay().setCursor(cursor ? found->second : nullptr);
  return previous;
}

HCURSOR GetCursor() {
  return cursors().current;
}

HICON LoadIcon(HINSTANCE instance, LPCSTR iconName) {
  (void)instance;
  const ICONTEMPLATE* icon =
      IS_INTRESOURCE(iconName) ? platform::menus::standardIcon(iconName) : platform::findIcon(iconName);
  if (!icon || icon->width <= 0 || icon->height <= 0 || !icon->pixels) return 0;
  // The same icon loaded twice is the same handle, as Windows shares loaded resources.
  for (const auto& [handle, known] : icons())
    if (known == icon) return handle;
  HICON handle = platform::newHandle();
  icons()[handle] = icon;
  platform::noteResourceName(handle, IS_INTRESOURCE(iconName)
                                         ? "#" + std::to_string(reinterpret_cast<ULONG_PTR>(iconName))
                                         : std::string(iconName));
  return handle;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
  auto found = icons().find(icon);
  if (found == icons().end()) return FALSE;
  // Icons are drawn for a screen of 96 dpi and grow with a denser one, as the system metrics do.
  int dpi = platform::hasDisplay() ? platform::currentDisplay().dotsPerInch() : 96;
  const ICONTEMPLATE& image = *found->second;
  int width = image.width * dpi / 96, height = image.height * dpi / 96;
  return platform::gdi::drawIconImage(dc, x, y, image, width, height) ? TRUE : FALSE;
}

namespace platform::menus {

// The icon's drawing, for DrawIcon and the tests; the displays get pixels from the core.
const ICONTEMPLATE* iconTemplate(HICON icon) {
  auto found = icons().find(icon);
  return found == icons().end() ? nullptr : found->second;
}

}  // namespace platform::menus
