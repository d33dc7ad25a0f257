// The process entry of every program: prepares the user's root, chooses the display and hands
// over to the program's WinMain. The program's own command line is passed on, never read here.
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/display/Display.h"
#include "platform/display/headless/HeadlessDisplay.h"
#include "platform/display/x11/selection/X11ClipboardConnection.h"
#include "platform/gdi/printer/PrintJob.h"
#include "platform/kernel/CodePage.h"
#include "platform/kernel/DosPath.h"
#include "platform/kernel/Handles.h"
#include "platform/kernel/ProfileFile.h"
#include "platform/kernel/Programs.h"
#include "platform/progman/ProgramManager.h"
#include "platform/session/SessionServer.h"
#include "platform/user/SessionLink.h"
#include "platform/user/clipboard/Clipboard.h"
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

int runSessionService();
int runProgramManagerService();

// The platform services this program can run as. A service is added as a row here.
struct PlatformService {
  const char* name;
  int (*run)();
};
const PlatformService platformServices[] = {
    {"session", runSessionService},
    {"progman", runProgramManagerService},
};

bool canRunService(const std::string& name) {
  for (const PlatformService& service : platformServices)
    if (name == service.name) return true;
  return false;
}

int runSessionService() {
  // The session's clipboard reaches the X desktop on a connection of the server's own.
  return platform::session::runSessionServer(canRunService, &platform::x11::openX11ClipboardConnection);
}

// The program manager shows no window: it runs on an off-screen display of its own, whatever
// display the program that started the session has, as a service of that session, which it
// serves until the session ends.
int runProgramManagerService() {
  platform::installDisplay(std::make_unique<platform::HeadlessDisplay>());
  setenv("SUMORA_SERVICE_NAME", "progman", 1);
  HINSTANCE instance = 0;
  HINSTANCE previousInstance = 0;
  std::string why;
  // Its own name in the session, not the program file's: it is no earlier instance of the program
  // whose file it runs from, so that program's next start still registers its classes.
  if (!platform::sessionlink::joinAtStart("sumora-progman", false, &instance, &previousInstance, &why) ||
      !platform::sessionlink::inSession()) {
    fprintf(stderr, "sumora: the program manager has no session (%s)\n", why.c_str());
    return 1;
  }
  return platform::runProgramManager();
}

int runService(const std::string& name) {
  // The services it starts in turn are told their own names.
  unsetenv("SUMORA_SERVICE");
  for (const PlatformService& service : platformServices)
    if (name == service.name) return service.run();
  fprintf(stderr, "sumora: no platform service \"%s\"\n", name.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // A file-size limit must make a write fail, as a full disk does, so that the program reports
  // it and keeps the old file; the default would end the program in the middle of a save.
  signal(SIGXFSZ, SIG_IGN);
  // A platform service started as this program (by the platform's flag in the environment,
  // never by the command line) runs instead of the program, before any display is opened.
  if (const char* service = std::getenv("SUMORA_SERVICE"); service && *service) return runService(service);
  // A new root's first printer is the desktop's default queue, asked for only then.
  platform::setDefaultPrinterLookup(&platform::printer::defaultDeviceLine);
  const std::string windowsDirectory = platform::windowsDirectoryPath();
  if (windowsDirectory.empty() || !platform::ensureWinIni()) {
    fprintf(stderr, "%s: cannot set up the Windows directory in %s\n", argv[0],
            platform::sumoraRoot().c_str());
    return 1;
  }
  // A program starts in the Windows directory, as one started from the desktop does, so that a
  // name without a drive means the same file whichever Linux folder the process began in.
  platform::setCurrentDosDirectory(platform::linuxToDosName(windowsDirectory));

  std::string error;
  std::unique_ptr<platform::Display> display = platform::createDisplayFromEnvironment(&error);
  if (!display) {
    fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
    return 1;
  }
  bool desktop = std::string(display->name()) == "x11";
  platform::installDisplay(std::move(display));
  // What the program copies reaches the desktop's other programs, and theirs reaches it.
  platform::Clipboard::instance().attachDesktop(platform::currentDisplay().desktopClipboard());

  // The program's instance and an earlier instance of it come from its session.
  HINSTANCE instance = 0;
  HINSTANCE previousInstance = 0;
  std::string why;
  if (!platform::sessionlink::joinAtStart(platform::programFilePath(), desktop, &instance, &previousInstance,
                                          &why))
    fprintf(stderr, "%s: no session (%s); the program runs alone\n", argv[0], why.c_str());
  if (!instance) instance = platform::newHandle();
  std::string commandLine = commandLineOf(argc, argv);
  const int status = WinMain(instance, previousInstance, commandLine.data(), SW_SHOWNORMAL);
  return platform::currentDisplay().exitStatus(status);
}
