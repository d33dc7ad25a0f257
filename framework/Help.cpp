#include "framework/Help.h"

#include <cstring>

#include "framework/StartValues.h"

BOOL showHelp(HWND window, uint32_t context) {
  // Room for any program path the platform reports, and for the extension that replaces ".exe".
  char path[260 + 4] = "";
  GetModuleFileName(instanceHandle, path, 260);
  char* dot = std::strrchr(path, '.');
  char* separator = std::strrchr(path, '\\');
  // A name without an extension (a dot only in a folder's name) gets ".hlp" appended.
  if (!dot || (separator && dot < separator)) dot = path + std::strlen(path);
  std::strcpy(dot, ".hlp");
  return WinHelp(window, path, HELP_CONTEXT, context);
}
