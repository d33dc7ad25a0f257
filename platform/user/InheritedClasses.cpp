/*
 * Turns a registered window class into text that another process running the same executable can
 * turn back into a class. Describing writes the window procedure as an offset from this process's
 * load address, and registering adds the offset to its own. Both sides rely on the same image
 * data, gathered once per process, and the file identity in the text must match before anything is
 * registered. Icon and cursor handles are only numbers here, so their names must be noted before a
 * class using them is described, or the description comes out empty.
 */
#include "platform/user/InheritedClasses.h"

#include <link.h>
#include <sys/stat.h>

#include <map>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/user/WindowObject.h"

namespace platform {

std::shared_ptr<WindowClass> findClass(LPCSTR name);

namespace {

std::map<HANDLE, std::string>& resourceNames() {
  static std::map<HANDLE, std::string> names;
  return names;
}

// The program's own code: where it was loaded, its executable segments (from the load address),
// and the file it was started from.
struct ProgramImage {
  uintptr_t base = 0;
  std::vector<std::pair<uintptr_t, uintptr_t>> code;
  // Device, inode, size and modification time joined into one word without spaces, so it reads
  // back as a single field. It stays empty when stat fails, and then no class is described or
  // accepted.
  std::string identity;
};

const ProgramImage& programImage() {
  static const ProgramImage image = [] {
    ProgramImage found;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
          auto* image = static_cast<ProgramImage*>(data);
          image->base = info->dlpi_addr;
          for (int i = 0; i < info->dlpi_phnum; ++i) {
            const ElfW(Phdr)& header = info->dlpi_phdr[i];
            // Only executable segments count, kept as half-open ranges of offsets: p_vaddr 0x1000
            // with p_memsz 0x500 covers 0x1000 up to but not including 0x1500.
            if (header.p_type == PT_LOAD && (header.p_flags & PF_X))
              image->code.emplace_back(header.p_vaddr, header.p_vaddr + header.p_memsz);
          }
          return 1;  // the first object is the program itself
        },
        &found);
    struct stat file {};
    if (stat("/proc/self/exe", &file) == 0)
      found.identity = std::to_string(file.st_dev) + ":" + std::to_string(file.st_ino) + ":" +
                       std::to_string(file.st_size) + ":" + std::to_string(file.st_mtim.tv_sec) + "." +
                       std::to_string(file.st_mtim.tv_nsec);
    return found;
  }();
  return image;
}

bool inProgramCode(uintptr_t offset) {
  for (const auto& [start, end] : programImage().code)
    if (offset >= start && offset < end) return true;
  return false;
}

// Brushes given as a system color + 1 mean the same in every program; other brushes are this
// process's handles.
constexpr uintptr_t kLastColorBrush = COLOR_BTNHIGHLIGHT + 1;

// A null handle counts as known with an empty name; only a nonzero handle that was never noted
// sets known to false.
std::string nameOf(HANDLE handle, bool* known) {
  *known = true;
  if (!handle) return {};
  auto found = resourceNames().find(handle);
  if (found == resourceNames().end()) {
    *known = false;
    return {};
  }
  return found->second;
}

// "#32512" -> 32512; 0 for a name.
ULONG_PTR standardNumber(const std::string& name) {
  // Trailing characters, zero and numbers above 65535 also give 0, so "#12x" and "#70000" are
  // treated as names.
  if (name.size() < 2 || name[0] != '#') return 0;
  char* end = nullptr;
  unsigned long number = std::strtoul(name.c_str() + 1, &end, 10);
  return *end == 0 && number > 0 && number < 0x10000 ? number : 0;
}

}  // namespace

void noteResourceName(HANDLE handle, const std::string& name) {
  // A handle noted again takes the newer name, which matters when a handle value is reused.
  resourceNames()[handle] = name;
}

std::string describeClassForLaterInstance(const WindowClass& windowClass) {
  const ProgramImage& image = programImage();
  const WNDCLASS& info = windowClass.info;
  auto procedure = reinterpret_cast<uintptr_t>(info.lpfnWndProc);
  auto brush = static_cast<uintptr_t>(info.hbrBackground);
  bool iconKnown = false, cursorKnown = false;
  std::string icon = nameOf(info.hIcon, &iconKnown);
  std::string cursor = nameOf(info.hCursor, &cursorKnown);
  // The test against the base comes before the subtraction, which would wrap for a lower address.
  // Line breaks separate the three parts of the description, so an icon or menu name containing
  // one would shift what follows.
  if (windowClass.builtIn || image.identity.empty() || procedure < image.base ||
      !inProgramCode(procedure - image.base) || brush > kLastColorBrush || !iconKnown || !cursorKnown ||
      icon.find('\n') != std::string::npos || windowClass.menuName.find('\n') != std::string::npos)
    return {};
  std::ostringstream out;
  // The cursor travels only as a number: "#32512" is written as 32512, while a null or named
  // cursor is written as 0 and leaves hCursor null on the other side.
  out << image.identity << ' ' << (procedure - image.base) << ' ' << info.style << ' ' << info.cbClsExtra
      << ' ' << info.cbWndExtra << ' ' << brush << ' ' << standardNumber(cursor) << '\n'
      << icon << '\n'
      << windowClass.menuName;
  return out.str();
}

std::shared_ptr<WindowClass> registerInheritedClass(const std::string& name, const std::string& description,
                                                    HINSTANCE instance) {
  // Another program's words: each checked before it is used.
  std::istringstream in(description);
  std::string numbers, icon, menu;
  std::getline(in, numbers);
  std::getline(in, icon);
  std::getline(in, menu);
  std::istringstream fields(numbers);
  std::string identity;
  uintptr_t procedure = 0, brush = 0;
  UINT style = 0;
  int classExtra = 0, windowExtra = 0;
  ULONG_PTR cursor = 0;
  const ProgramImage& image = programImage();
  // A missing or non-numeric field fails the whole extraction, so a shortened first line registers
  // nothing.
  if (!(fields >> identity >> procedure >> style >> classExtra >> windowExtra >> brush >> cursor) ||
      identity.empty() || identity != image.identity || !inProgramCode(procedure) || brush > kLastColorBrush)
    return nullptr;
  WNDCLASS windowClass{};
  windowClass.style = style;
  // With offset 0x1200, a program loaded at 0x50000 gets 0x51200, whatever address the earlier
  // instance had.
  windowClass.lpfnWndProc = reinterpret_cast<WNDPROC>(image.base + procedure);
  windowClass.cbClsExtra = classExtra;
  windowClass.cbWndExtra = windowExtra;
  windowClass.hInstance = instance;
  ULONG_PTR standardIcon = standardNumber(icon);
  if (!icon.empty())
    windowClass.hIcon =
        standardIcon ? LoadIcon(0, MAKEINTRESOURCE(standardIcon)) : LoadIcon(instance, icon.c_str());
  if (cursor) windowClass.hCursor = LoadCursor(0, MAKEINTRESOURCE(cursor));
  windowClass.hbrBackground = static_cast<HBRUSH>(brush);
  windowClass.lpszMenuName = menu.empty() ? nullptr : menu.c_str();
  windowClass.lpszClassName = name.c_str();
  if (!RegisterClass(&windowClass)) return nullptr;
  return findClass(name.c_str());
}

}  // namespace platform
