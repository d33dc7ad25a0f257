// The process entry of every program: prepares the user's root, chooses the display and hands
// over to the program's WinMain. The program's own command line is passed on, never read here.
#include <cstdio>
#include <memory>
#include <string>

#include "platform/display/Display.h"
#include "platform/kernel/CodePage.h"
#include "platform/kernel/DosPath.h"
#include "platform/kernel/Handles.h"
#include "platform/kernel/ProfileFile.h"
#include "windows.h"

namespace {

// The arguments after the program's name as one DOS command line, in the code page. An
// argument with blanks is quoted so that the line splits back into the same words.
std::string commandLineOf(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    std::string argument = platform::utf8ToAnsi(argv[i]);
    if (!line.empty()) line += ' ';
    bool quote = argument.empty() || argument.find_first_of(" \t") != std::string::npos;
    line += quote ? "\"" + argument + "\"" : argument;
  }
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string windowsDirectory = platform::windowsDirectoryPath();
  if (windowsDirectory.empty() || !platform::ensureWinIni()) {
    fprintf(stderr, "%s: cannot set up the Windows directory in %s\n", argv[0],
            platform::sumoraRoot().c_str());
    return 1;
  }
  // A program starts in the Windows directory, as one started from the desktop does, so that a
  // name without a drive means the same file whichever Linux folder the process began in.
  platform::setCurrentDosDirectory(platform::linuxToDosName(windowsDirectory));

  // The platform's own services (session server, program manager, help viewer) are to be
  // chosen here, by the platform's start flag and before any display is opened, when one of
  // them is started as this program. Until they exist every start runs the program itself.

  std::string error;
  std::unique_ptr<platform::Display> display = platform::createDisplayFromEnvironment(&error);
  if (!display) {
    fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
    return 1;
  }
  platform::installDisplay(std::move(display));

  HINSTANCE instance = platform::newHandle();
  HINSTANCE previousInstance = 0;  // nonzero once the session tells of another running copy
  std::string commandLine = commandLineOf(argc, argv);
  return WinMain(instance, previousInstance, commandLine.data(), SW_SHOWNORMAL);
}
