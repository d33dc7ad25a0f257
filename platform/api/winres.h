// Resources as C++ data: dialog templates, menus, accelerator tables and icons, looked up by
// name. A program (or a test) hands its tables to the platform with RegisterResources before it
// loads any of them; later tables are searched first.
#pragma once

#include "wintypes.h"
#include "winuser.h"

// One control of a dialog template; position and size in dialog units. className is one of
// "Button", "Static", "Edit", "ListBox" or a registered class.
struct DLGITEMTEMPLATE {
  LPCSTR className;
  LPCSTR text;
  int id;
  DWORD style;
  int x;
  int y;
  int cx;
  int cy;
};

struct DLGTEMPLATE {
  DWORD style;
  int x;
  int y;
  int cx;
  int cy;
  LPCSTR caption;
  const DLGITEMTEMPLATE* items;
  int itemCount;
};

// A menu template is a flat array: an item with MF_POPUP is followed by the items of its popup;
// MF_END marks the last item of each level. A separator has MF_SEPARATOR and no text.
struct MENUITEMTEMPLATE {
  UINT flags;
  UINT id;
  LPCSTR text;
};

// An icon drawn by the program: premultiplied 0xAARRGGBB pixels, row by row.
struct ICONTEMPLATE {
  int width;
  int height;
  const uint32_t* pixels;
};

struct NAMEDDIALOG {
  LPCSTR name;
  const DLGTEMPLATE* dialog;
};
struct NAMEDMENU {
  LPCSTR name;
  const MENUITEMTEMPLATE* items;
  int itemCount;
};
struct NAMEDACCELERATORS {
  LPCSTR name;
  const struct ACCEL* entries;
  int entryCount;
};
struct NAMEDICON {
  LPCSTR name;
  const ICONTEMPLATE* icon;
};

struct RESOURCETABLE {
  const NAMEDDIALOG* dialogs;
  int dialogCount;
  const NAMEDMENU* menus;
  int menuCount;
  const NAMEDACCELERATORS* accelerators;
  int acceleratorCount;
  const NAMEDICON* icons;
  int iconCount;
};

BOOL RegisterResources(const RESOURCETABLE* table);
