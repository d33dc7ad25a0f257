/*
 * Keeps the fixed table that pairs each service with the variable that switches it off, and reads
 * such a variable: unset or unrecognised counts as not disabled.
 */
#include "platform/session/SessionServices.h"

#include <strings.h>

#include <cstdlib>

namespace platform::session {

const std::vector<ServiceStartedWithSession>& servicesStartedWithSession() {
  static const std::vector<ServiceStartedWithSession> services{
      {"progman", "SUMORA_NO_PROGMAN"},
  };
  return services;
}

bool disabledByEnvironment(const char* variable) {
  const char* value = std::getenv(variable);
  if (!value) return false;
  for (const char* yes : {"1", "yes", "on", "true"})
    if (strcasecmp(value, yes) == 0) return true;
  return false;
}

}  // namespace platform::session
