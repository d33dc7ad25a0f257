// Module and directory queries and OpenFile.
// Supports of OpenFile: OF_EXIST, OF_PARSE, OF_DELETE, OF_READ, OF_WRITE, OF_READWRITE and
// OF_CREATE; the share and prompt modes are not needed by the programs and are ignored.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "platform/kernel/DosFiles.h"
#include "platform/kernel/DosPath.h"
#include "platform/kernel/Programs.h"
#include "windows.h"

namespace {

// Copies text into a buffer of size bytes as the directory queries do: the length on success,
// the size needed (with the terminating zero) when the buffer is too small, 0 on failure.
UINT copyDirectory(const std::string& text, LPSTR buffer, UINT size) {
  if (text.empty()) return 0;
  if (!buffer || size <= text.size()) return static_cast<UINT>(text.size() + 1);
  memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<UINT>(text.size());
}

std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return path.substr(0, slash);
}

WORD dosError(int error, const std::string& linuxPath) {
  struct stat info;
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return stat(folderOf(linuxPath).c_str(), &info) == 0 ? 2 : 3;  // file / path not found
    case EMFILE:
    case ENFILE:
      return 4;  // too many open files
    default:
      return 5;  // access denied
  }
}

}  // namespace

UINT GetWindowsDirectory(LPSTR buffer, UINT size) {
  if (platform::windowsDirectoryPath().empty()) return 0;
  return copyDirectory("C:\\WINDOWS", buffer, size);
}

UINT GetSystemDirectory(LPSTR buffer, UINT size) {
  std::string windows = platform::windowsDirectoryPath();
  if (windows.empty()) return 0;
  if (!DosExists("C:\\WINDOWS\\SYSTEM")) DosMakeDirectory("C:\\WINDOWS\\SYSTEM");
  return copyDirectory("C:\\WINDOWS\\SYSTEM", buffer, size);
}

int GetModuleFileName(HINSTANCE instance, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  std::string path = platform::programFilePath();
  if (path.empty()) {
    buffer[0] = 0;
    return 0;
  }
  // The programs know themselves as "<name>.exe" and derive other names from the extension.
  std::string leaf = path.substr(path.rfind('/') + 1);
  if (leaf.find('.') == std::string::npos || leaf.find('.') == 0) path += ".exe";
  std::string dos = platform::linuxToDosName(path);
  size_t copied = std::min(dos.size(), static_cast<size_t>(size - 1));
  memcpy(buffer, dos.data(), copied);
  buffer[copied] = 0;
  return static_cast<int>(copied);
}

HFILE OpenFile(LPCSTR fileName, OFSTRUCT* info, UINT style) {
  OFSTRUCT ignored;
  if (!info) info = &ignored;
  memset(info, 0, sizeof *info);
  info->cBytes = static_cast<BYTE>(sizeof *info);  // only its low byte: szPathName is longer here
  info->fFixedDisk = 1;
  platform::ResolvedName resolved;
  if (!fileName || !platform::resolveDosName(fileName, &resolved)) {
    info->nErrCode = 3;
    return HFILE_ERROR;
  }
  size_t copied = std::min(resolved.dosName.size(), sizeof info->szPathName - 1);
  memcpy(info->szPathName, resolved.dosName.data(), copied);
  info->szPathName[copied] = 0;

  const char* path = resolved.linuxPath.c_str();
  if (style & OF_PARSE) return 0;
  if (style & OF_EXIST) {
    struct stat status;
    if (stat(path, &status) != 0) {
      info->nErrCode = dosError(errno, resolved.linuxPath);
      return HFILE_ERROR;
    }
    return 1;  // a file handle that is already closed again, as with Windows
  }
  if (style & OF_DELETE) {
    if (unlink(path) != 0) {
      info->nErrCode = dosError(errno, resolved.linuxPath);
      return HFILE_ERROR;
    }
    return 1;
  }
  int flags = 0;
  if (style & OF_READWRITE)
    flags |= O_RDWR;
  else if (style & OF_WRITE)
    flags |= O_WRONLY;
  else
    flags |= O_RDONLY;
  if (style & OF_CREATE) {
    flags |= O_CREAT | O_TRUNC;
    if ((flags & O_ACCMODE) == O_RDONLY) flags = (flags & ~O_ACCMODE) | O_RDWR;
  }
  const int fd = platform::openRegularFile(resolved.linuxPath, flags);
  if (fd < 0) {
    info->nErrCode = dosError(errno, resolved.linuxPath);
    return HFILE_ERROR;
  }
  return fd;
}

HFILE _lclose(HFILE file) {
  if (file < 0 || close(file) != 0) return HFILE_ERROR;
  return 0;
}

FARPROC MakeProcInstance(FARPROC procedure, HINSTANCE instance) {
  return procedure;
}

void FreeProcInstance(FARPROC procedure) {}
