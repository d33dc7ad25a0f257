// The process's one display: chosen from the environment at first use unless a test or the
// program entry installed one before.
#include "platform/display/Display.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/display/headless/HeadlessDisplay.h"
#include "platform/kernel/Clock.h"

#if __has_include("platform/display/script/ScriptDisplay.h")
#include "platform/display/script/ScriptDisplay.h"
#define SUMORA_HAVE_SCRIPT_DISPLAY 1
#endif
#if __has_include("platform/display/x11/X11Display.h")
#include "platform/display/x11/X11Display.h"
#define SUMORA_HAVE_X11_DISPLAY 1
#endif

namespace platform {
namespace {

// The display, and the kernel clock reading it for as long as it is there (also while statics
// are destroyed at exit).
struct InstalledDisplay {
  std::unique_ptr<Display> display;
  ~InstalledDisplay() { installClockSource(nullptr); }
};

std::unique_ptr<Display>& installed() {
  static InstalledDisplay holder;
  return holder.display;
}

const char* const noDisplayMessage =
    "No display: set DISPLAY for the X desktop, or SUMORA_DISPLAY=headless or script:FILE";

}  // namespace

DisplayServices& displayServices() {
  static DisplayServices services;
  return services;
}

Display& currentDisplay() {
  auto& display = installed();
  if (!display) {
    std::string error;
    auto chosen = createDisplayFromEnvironment(&error);
    if (!chosen) {
      // Nothing can be shown and nothing can be asked: the program cannot go on. The program
      // entry normally asks createDisplayFromEnvironment first and says why itself.
      std::fprintf(stderr, "%s\n", error.c_str());
      std::exit(1);
    }
    installDisplay(std::move(chosen));
  }
  return *display;
}

bool hasDisplay() {
  return installed() != nullptr;
}

void installDisplay(std::unique_ptr<Display> display) {
  installed() = std::move(display);
  ClockSource displayClock = [] { return installed()->now(); };
  installClockSource(installed() ? displayClock : nullptr);
}

std::unique_ptr<Display> createDisplayFromEnvironment(std::string* error) {
  const char* chosen = std::getenv("SUMORA_DISPLAY");
  std::string choice = chosen ? chosen : "";
  if (choice == "headless") return std::make_unique<HeadlessDisplay>();
  if (choice.rfind("script:", 0) == 0) {
#ifdef SUMORA_HAVE_SCRIPT_DISPLAY
    return createScriptDisplay(choice.substr(7), error);
#else
    if (error) *error = "The script display is not available in this build";
    return nullptr;
#endif
  }
  if (!choice.empty() && choice != "x11") {
    // A mistyped choice must not quietly become some other display, nor be reported as a
    // missing one.
    if (error) *error = "Unknown SUMORA_DISPLAY \"" + choice + "\": choose x11, headless or script:FILE";
    return nullptr;
  }
  const char* x = std::getenv("DISPLAY");
  if (choice == "x11" || (choice.empty() && x && *x)) {
#ifdef SUMORA_HAVE_X11_DISPLAY
    std::string why;
    auto display = createX11Display(&why);
    if (!display && error) *error = why.empty() ? noDisplayMessage : "No display: " + why;
    return display;
#else
    if (error) *error = noDisplayMessage;
    return nullptr;
#endif
  }
  if (error) *error = noDisplayMessage;
  return nullptr;
}

}  // namespace platform
