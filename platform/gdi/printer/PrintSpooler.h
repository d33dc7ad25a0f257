// The system's print spooler (CUPS) as the printer DCs need it: whether a queue can take a job
// now, which queue is the user's default, and handing over a finished PDF document. The only
// place that speaks to CUPS; it knows nothing of device contexts or pages. libcups is loaded at
// the first call, not at the program's start; when it cannot be, every queue is unreachable and
// standard error says why.
#pragma once

#include <string>
#include <string_view>

namespace platform::printer {

enum class QueueState {
  Unreachable,  // no such queue, or no print server answers
  Ready,
  Stopped,    // paused by its owner or after a device error: a job would wait in it unprinted
  Rejecting,  // not accepting jobs
};

// The system's libcups, unless a call here has already loaded it.
inline constexpr const char* SPOOLER_LIBRARY = "libcups.so.2";

// Loads the spooler's functions from file (SPOOLER_LIBRARY or another build of libcups) in place
// of the ones loaded before; false, with the reason on standard error, when file cannot serve.
bool loadSpoolerLibrary(const char* file);

// Each call opens its own connection to the print server that CUPS_SERVER (or the client
// configuration) names and closes it again, so a server that stopped or came back in between
// is seen as it is now.
QueueState spoolerQueueState(std::string_view queue);

// The user's default queue (LPDEST, PRINTER, lpoptions, then the server's default) when it is
// one a device line can name; empty when there is none.
std::string spoolerDefaultQueue();

// Sends a whole PDF document to the queue as one job named title (UTF-8). True once the server
// holds the complete document; on failure no part of the job is left in the queue.
bool spoolerSubmit(std::string_view queue, std::string_view title, std::string_view pdf);

}  // namespace platform::printer
