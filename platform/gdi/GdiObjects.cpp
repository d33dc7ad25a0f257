/*
 * Keeps brushes, pens and fonts as plain descriptions in one map from handle to Object, which the
 * Create functions fill, the Info functions read and DeleteObject takes from. The stock objects go
 * in when the table is first used and stay there. One mutex guards the map, the stock array and
 * the list of handles free for reuse; table, find and freeHandles count on the caller holding it.
 * It is not recursive, so code that holds it must not call another function that locks, such as
 * GetStockObject.
 */
#include "platform/gdi/GdiObjects.h"

#include <map>
#include <mutex>
#include <vector>

#include "platform/kernel/Handles.h"

namespace platform::gdi {
namespace {

enum class Kind { Brush, Pen, Font };

// Only the description that kind names has meaning; the other two keep their defaults.
struct Object {
  Kind kind = Kind::Brush;
  bool stock = false;
  BrushInfo brush;
  PenInfo pen;
  FontInfo font;
};

// stock leads from a stock index to a handle in objects. An index that no add call fills stays 0,
// which GetStockObject also answers for an index out of range.
struct Table {
  std::map<HGDIOBJ, Object> objects;
  HGDIOBJ stock[SYSTEM_FONT + 1] = {};
};

Object makeBrush(COLORREF colour, bool hollow) {
  Object o;
  o.kind = Kind::Brush;
  o.stock = true;
  o.brush.colour = colour;
  o.brush.hollow = hollow;
  return o;
}

Object makePen(COLORREF colour, bool hollow) {
  Object o;
  o.kind = Kind::Pen;
  o.stock = true;
  o.pen.colour = colour;
  o.pen.hollow = hollow;
  return o;
}

Object makeFont(const FontInfo& font) {
  Object o;
  o.kind = Kind::Font;
  o.stock = true;
  o.font = font;
  return o;
}

Table& table() {
  static Table t = [] {
    Table made;
    auto add = [&made](int index, Object object) {
      HGDIOBJ handle = platform::newHandle();
      made.objects[handle] = object;
      made.stock[index] = handle;
    };
    add(WHITE_BRUSH, makeBrush(RGB(255, 255, 255), false));
    add(LTGRAY_BRUSH, makeBrush(RGB(192, 192, 192), false));
    add(GRAY_BRUSH, makeBrush(RGB(128, 128, 128), false));
    add(DKGRAY_BRUSH, makeBrush(RGB(64, 64, 64), false));
    add(BLACK_BRUSH, makeBrush(RGB(0, 0, 0), false));
    add(NULL_BRUSH, makeBrush(0, true));
    add(WHITE_PEN, makePen(RGB(255, 255, 255), false));
    add(BLACK_PEN, makePen(RGB(0, 0, 0), false));
    add(NULL_PEN, makePen(0, true));
    FontInfo system;  // the defaults are the system font
    FontInfo variable;
    variable.bold = false;
    variable.height = 13;
    variable.ascent = 10;
    variable.averageWidth = 6;
    FontInfo fixed;
    fixed.family = "DejaVu Sans Mono";
    fixed.bold = false;
    fixed.fixedPitch = true;
    fixed.height = 15;
    fixed.ascent = 12;
    fixed.averageWidth = 8;
    add(OEM_FIXED_FONT, makeFont(fixed));
    add(ANSI_FIXED_FONT, makeFont(fixed));
    add(ANSI_VAR_FONT, makeFont(variable));
    add(SYSTEM_FONT, makeFont(system));
    return made;
  }();
  return t;
}

std::mutex& tableLock() {
  static std::mutex lock;
  return lock;
}

// The pointer holds only while tableLock is held, since DeleteObject on another thread may erase
// the object. That is why the Info functions copy the description out before they return.
const Object* find(HGDIOBJ handle) {
  auto& objects = table().objects;
  auto found = objects.find(handle);
  return found == objects.end() ? nullptr : &found->second;
}

// Deleted objects' handles are used again: programs make and delete brushes in every paint.
std::vector<HGDIOBJ>& freeHandles() {
  static std::vector<HGDIOBJ> free;
  return free;
}

HGDIOBJ add(const Object& object) {
  std::lock_guard<std::mutex> guard(tableLock());
  auto& free = freeHandles();
  HGDIOBJ handle = 0;
  if (free.empty()) {
    handle = platform::newHandle();
  } else {
    // The handle deleted last is reused first, so a handle kept after DeleteObject may come to
    // name a new object, even one of another kind.
    handle = free.back();
    free.pop_back();
  }
  table().objects[handle] = object;
  return handle;
}

}  // namespace

bool brushInfo(HBRUSH brush, BrushInfo* info) {
  // System colour brushes are worked out from the handle without the table or its lock: handle 6
  // gives GetSysColor(5).
  if (brush >= 1 && brush <= COLOR_BTNHIGHLIGHT + 1) {
    info->hollow = false;
    info->colour = GetSysColor(static_cast<int>(brush) - 1);
    return true;
  }
  std::lock_guard<std::mutex> guard(tableLock());
  const Object* o = find(brush);
  if (!o || o->kind != Kind::Brush) return false;
  *info = o->brush;
  return true;
}

bool penInfo(HPEN pen, PenInfo* info) {
  std::lock_guard<std::mutex> guard(tableLock());
  const Object* o = find(pen);
  if (!o || o->kind != Kind::Pen) return false;
  *info = o->pen;
  return true;
}

bool fontInfo(HFONT font, FontInfo* info) {
  std::lock_guard<std::mutex> guard(tableLock());
  const Object* o = find(font);
  if (!o || o->kind != Kind::Font) return false;
  *info = o->font;
  return true;
}

bool isFont(HGDIOBJ object) {
  FontInfo unused;
  return fontInfo(object, &unused);
}

bool isBrush(HGDIOBJ object) {
  BrushInfo unused;
  return brushInfo(object, &unused);
}

bool isPen(HGDIOBJ object) {
  PenInfo unused;
  return penInfo(object, &unused);
}

HFONT systemFont() {
  return GetStockObject(SYSTEM_FONT);
}
HBRUSH defaultBrush() {
  return GetStockObject(WHITE_BRUSH);
}
HPEN defaultPen() {
  return GetStockObject(BLACK_PEN);
}

}  // namespace platform::gdi

using namespace platform::gdi;

HGDIOBJ GetStockObject(int index) {
  if (index < 0 || index > SYSTEM_FONT) return 0;
  std::lock_guard<std::mutex> guard(tableLock());
  return table().stock[index];
}

HBRUSH CreateSolidBrush(COLORREF colour) {
  Object o;
  o.kind = Kind::Brush;
  // Only the low 24 bits are kept, so 0x02FFFFFF is stored as 0xFFFFFF.
  o.brush.colour = colour & 0xFFFFFF;
  return add(o);
}

HPEN CreatePen(int style, int width, COLORREF colour) {
  Object o;
  o.kind = Kind::Pen;
  o.pen.style = style;
  o.pen.width = width < 1 ? 1 : width;
  o.pen.colour = colour & 0xFFFFFF;
  o.pen.hollow = style == 5;  // PS_NULL
  return add(o);
}

BOOL DeleteObject(HGDIOBJ object) {
  std::lock_guard<std::mutex> guard(tableLock());
  auto& objects = table().objects;
  auto found = objects.find(object);
  if (found == objects.end()) return FALSE;
  // Stock objects are never deleted; Windows answers success all the same.
  if (!found->second.stock) {
    // Erasing the object and freeing its handle under one lock keeps add from reusing the handle
    // in between. A stock handle never reaches the free list, so the entries of stock stay valid.
    objects.erase(found);
    freeHandles().push_back(object);
  }
  return TRUE;
}
