// The DOS file namespace: maps the programs' drive-letter names ("C:\WINDOWS\sumora.ini",
// "A:\PACKING.LST", "sumora.exe") onto Linux paths and back. It opens and changes no file
// (DosFiles.cpp does) and knows nothing of profile files.
//
// Drives: C: is "<root>/drive_c" (its Windows directory C:\WINDOWS is created on first use),
// Z: is "/", and further drives come from the drive list "<root>/drives", one drive a line:
//     A=/home/me/diskette
// A line is a letter, '=' and an absolute Linux folder; blank lines and lines starting with '#'
// are skipped, as are lines naming C: or Z: (those two are fixed) and relative folders.
// The root is $SUMORA_ROOT, else ${XDG_DATA_HOME:-$HOME/.local/share}/sumora.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The per-user root folder (a Linux path, UTF-8). Read from the environment on every call so
// that a test may move it.
std::string sumoraRoot();
// The Linux path of C:\WINDOWS; creates the root, drive_c and the directory when missing.
// Empty when they cannot be created.
std::string windowsDirectoryPath();

// A DOS name resolved onto Linux.
struct ResolvedName {
  std::string linuxPath;  // UTF-8; where the file is or would be created
  std::string dosName;    // fully qualified, in the code page, with the names as found on disk
  bool exists = false;
};

// The DOS current directory, against which names without a drive or without a leading
// separator are resolved. The programs set it at start, so that a relative name means the same
// file however the process was started; until it is set, it is the process's working directory
// seen as a DOS name. Setting it resolves the name (relative to the old one) and fails, keeping
// the old one, when that is no existing directory; an empty name returns to the working directory.
bool setCurrentDosDirectory(std::string_view dosName);
std::string currentDosDirectory();

// Resolves a DOS name given in the code page: both separators, an optional drive, names
// relative to the DOS current directory (see above),
// '.' and '..' that never climb above a drive's top. Existing names are found without regard
// to case; names on disk that the code page cannot spell are never found this way. Missing
// ones are taken as given, unless DOS could not create them ('*', '?', a trailing blank:
// false, errno EINVAL). A last name ending in ".exe" that does not exist resolves to the same
// name without the extension when only that exists, as the programs know themselves by their
// DOS names. A name starting with '/' is a Linux path, taken byte for byte when it exists and
// otherwise matched as the same name on Z: is (kept as given where DOS could not name it). False (errno
// ENOENT) for an empty name or a drive that is not mapped.
bool resolveDosName(std::string_view dosName, ResolvedName* out);
// The Linux path of a DOS name; empty when it cannot be mapped.
std::string dosToLinuxPath(std::string_view dosName);
// The DOS name (code page) of a Linux path: on the drive whose folder holds it, else on Z:.
std::string linuxToDosName(std::string_view linuxPath);

}  // namespace platform
