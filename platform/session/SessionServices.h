// The platform services that the session server starts with the session, each unless the
// environment variable named says not to ("1", "yes" or "on"). A service runs as this program
// again, with the platform's service flag (see platform/main); the server starts only those
// the program can run.
//
// The program manager (platform/progman) is one: it answers the "PROGMAN" conversation. Its
// entry point is added to the program entry's table of services under the name "progman";
// SUMORA_NO_PROGMAN=1 keeps it from starting (tests of a missing program manager).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform::session {

struct ServiceStartedWithSession {
  const char* name;
  const char* disabledBy;
};

const std::vector<ServiceStartedWithSession>& servicesStartedWithSession();
// True when the variable is set to a value that says yes.
bool disabledByEnvironment(const char* variable);

}  // namespace platform::session
