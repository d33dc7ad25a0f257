// Starting a platform service as a process of its own: this program's own executable again,
// with the platform's service flag in its environment (never on its command line), in a
// process session of its own so that a terminal's signals to the program leave it running.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace platform::session {

// The environment of this process with name=value set (replacing an earlier value) for each
// pair given.
std::vector<std::string> environmentWith(const std::vector<std::pair<std::string, std::string>>& settings);

// Starts executable (empty: this program's own) as the service named, its standard input and
// output on /dev/null. 0 when it could not be started.
pid_t startService(const std::string& executable, const std::string& service,
                   const std::vector<std::pair<std::string, std::string>>& settings = {});
// True once a service this process started has ended (it failed to start, or its work is done).
bool serviceEnded(pid_t service);

}  // namespace platform::session
