#include "installer/setup/StartupLine.h"

#include <cstring>

#include "installer/setup/WorkBuffer.h"

namespace {

LPCSTR lineKey(WORD useLoadLine) {
  return useLoadLine ? "load" : "run";
}

// Profile section names are compared without regard to case; the line is read from "windows"
// and written to "Windows" as the system's own tools do.
void readLine(WORD useLoadLine) {
  GetProfileString("windows", lineKey(useLoadLine), "", workBuffer, static_cast<int>(workBufferSize));
}

BOOL writeLine(WORD useLoadLine) {
  return WriteProfileString("Windows", lineKey(useLoadLine), workBuffer);
}

}  // namespace

BOOL isOnStartupLine(LPCSTR text, WORD useLoadLine) {
  readLine(useLoadLine);
  return workBuffer[0] && std::strstr(workBuffer, text) ? TRUE : FALSE;
}

BOOL addToStartupLine(LPCSTR path, WORD useLoadLine) {
  readLine(useLoadLine);
  const size_t length = std::strlen(workBuffer);
  if (!workBuffer[0]) {
    if (std::strlen(path) >= workBufferSize) return FALSE;
    std::strcpy(workBuffer, path);
  } else if (!std::strstr(workBuffer, path)) {
    // A line that cannot take the path stays as it was rather than being cut.
    if (length + 1 + std::strlen(path) >= workBufferSize) return FALSE;
    std::strcat(workBuffer, ",");
    std::strcat(workBuffer, path);
  }
  return writeLine(useLoadLine);
}

void removeFromStartupLine(LPCSTR path, WORD useLoadLine) {
  readLine(useLoadLine);
  if (!workBuffer[0] || !*path) return;
  char* occurrence = std::strstr(workBuffer, path);
  if (!occurrence) return;
  // The entry runs on to the next separator, past the end of path when the entry is longer
  // (the un-installation gives the path without its ".exe"). The search starts behind path, so
  // a separator inside path itself (a blank in a folder name) cannot split the entry.
  char* separator = std::strpbrk(occurrence + std::strlen(path), ", ;");
  if (separator) {
    std::memmove(occurrence, separator + 1, std::strlen(separator + 1) + 1);
  } else {
    *occurrence = '\0';
    if (occurrence != workBuffer) occurrence[-1] = '\0';
  }
  writeLine(useLoadLine);
}
