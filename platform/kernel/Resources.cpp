/*
 * Keeps the registered resource tables in one process-wide list and answers a lookup by scanning
 * it from the newest table to the oldest, so the first match hides an equal name in an older
 * table. The finders differ only in the list and count members they hand to findIn.
 */
#include "platform/kernel/Resources.h"

#include <strings.h>

#include <vector>

namespace platform {
namespace {

// Built on first use, so a table may register itself from a static initialiser in another source
// file.
std::vector<const RESOURCETABLE*>& tables() {
  static std::vector<const RESOURCETABLE*> registered;
  return registered;
}

bool sameName(LPCSTR a, LPCSTR b) {
  return a && b && strcasecmp(a, b) == 0;
}

template <typename Entry>
const Entry* findIn(LPCSTR name, const Entry* RESOURCETABLE::*entries, int RESOURCETABLE::*count) {
  // A MAKEINTRESOURCE name holds a number where the pointer would be; comparing it as text would
  // read a meaningless address.
  if (!name || IS_INTRESOURCE(name)) return nullptr;
  auto& all = tables();
  for (auto table = all.rbegin(); table != all.rend(); ++table) {
    const Entry* list = (*table)->*entries;
    for (int i = 0; list && i < (*table)->*count; ++i)
      if (sameName(list[i].name, name)) return &list[i];
  }
  return nullptr;
}

}  // namespace

const DLGTEMPLATE* findDialogTemplate(LPCSTR name) {
  const NAMEDDIALOG* entry = findIn(name, &RESOURCETABLE::dialogs, &RESOURCETABLE::dialogCount);
  return entry ? entry->dialog : nullptr;
}

const NAMEDMENU* findMenuTemplate(LPCSTR name) {
  return findIn(name, &RESOURCETABLE::menus, &RESOURCETABLE::menuCount);
}

const NAMEDACCELERATORS* findAccelerators(LPCSTR name) {
  return findIn(name, &RESOURCETABLE::accelerators, &RESOURCETABLE::acceleratorCount);
}

const ICONTEMPLATE* findIcon(LPCSTR name) {
  const NAMEDICON* entry = findIn(name, &RESOURCETABLE::icons, &RESOURCETABLE::iconCount);
  return entry ? entry->icon : nullptr;
}

void clearResources() {
  tables().clear();
}

}  // namespace platform

BOOL RegisterResources(const RESOURCETABLE* table) {
  if (!table) return FALSE;
  // Only the pointer is kept, so the table must live as long as it stays registered.
  platform::tables().push_back(table);
  return TRUE;
}
