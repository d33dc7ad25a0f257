// The installer's reader of PACKING.LST on any list: nothing it reads does harm, every entry has
// a name that fits its buffer, and no entry that is not refused names a file outside the
// distribution folder once the DOS name is resolved.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "installer/setup/PackingList.h"
#include "platform/display/headless/HeadlessDisplay.h"
#include "platform/kernel/DosPath.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::prepare();
  DosMakeDirectory("C:\\DISK");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static_cast<platform::HeadlessDisplay&>(platform::currentDisplay()).clearMessageBoxes();
  fuzz::writeFile("drive_c/DISK/PACKING.LST", data, size);
  const std::string folder = fuzz::underRoot("drive_c/DISK");
  PackingList list;
  if (!list.open("C:\\DISK", 0)) fuzz::fail("the list could not be opened");
  PackingList::Entry entry;
  while (list.next(&entry)) {
    const size_t length = strnlen(entry.name, sizeof entry.name);
    if (length == 0 || length == sizeof entry.name) fuzz::fail("an entry's name is empty or unterminated");
    if (entry.refused) continue;
    const std::string path = platform::dosToLinuxPath(std::string("C:\\DISK\\") + entry.name);
    if (!path.empty() && path.compare(0, folder.size(), folder) != 0)
      fuzz::fail("an entry leaves its folder");
  }
  list.close();
  return 0;
}
