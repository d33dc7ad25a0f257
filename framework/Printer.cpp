#include "framework/Printer.h"

#include <cstring>

HDC printerDC() {
  char line[151] = "";
  GetProfileString("windows", "device", "", line, sizeof line);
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
