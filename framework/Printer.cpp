#include "framework/Printer.h"

#include <cstring>

HDC printerDC() {
  // Room for a port that is a long file name; a line longer still is refused rather than cut,
  // which would send the pages to some other file.
  char line[512] = "";
  const int length = GetProfileString("windows", "device", "", line, sizeof line);
  if (length >= static_cast<int>(sizeof line) - 1) return 0;
  // "device,driver,port": the first three fields, blanks kept as written.
  char* device = line;
  char* driver = std::strchr(device, ',');
  if (!driver) return 0;
  *driver++ = 0;
  char* port = std::strchr(driver, ',');
  if (!port) return 0;
  *port++ = 0;
  if (char* rest = std::strchr(port, ',')) *rest = 0;
  return CreateDC(driver, device, port, nullptr);
}
