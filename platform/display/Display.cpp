// The process's one display: chosen from the environment at first use unless a test or the
// program entry installed one before.
#include "platform/display/Display.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/kernel/Clock.h"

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
  std::string name = choice.substr(0, choice.find(':'));
  std::string argument = name.size() < choice.size() ? choice.substr(name.size() + 1) : "";
  for (const DisplayKind& kind : displayKinds()) {
    const char* variable = kind.chosenBy ? std::getenv(kind.chosenBy) : nullptr;
    if (choice.empty() ? !(variable && *variable) : name != kind.name) continue;
    std::string why;
    auto display = kind.create(argument, &why);
    if (!display && error) *error = why.empty() ? noDisplayMessage : why;
    return display;
  }
  if (!error) return nullptr;
  if (choice.empty() || name == "x11") {
    *error = noDisplayMessage;
  } else if (name == "script") {
    *error = "The script display is not available in this build";
  } else {
    // A mistyped choice must not quietly become some other display, nor be reported as a
    // missing one.
    *error = "Unknown SUMORA_DISPLAY \"" + choice + "\": choose x11, headless or script:FILE";
  }
  return nullptr;
}

}  // namespace platform
