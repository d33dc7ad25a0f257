#include "platform/gdi/printer/PrintSpooler.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>

#ifdef SUMORA_HAVE_CUPS
#include <cups/cups.h>
#endif

#include "platform/gdi/printer/PrintJob.h"

namespace platform::printer {

#ifdef SUMORA_HAVE_CUPS
namespace {

// libcups and the two dozen libraries it needs cost a program that never prints some 5 MB and
// milliseconds at every start, so it is loaded at the first use of the spooler instead of being
// linked. Its header still gives the types and constants; the functions come through this table.
// clang-format off
#define SUMORA_CUPS_FUNCTIONS(X)                                                                  \
  X(httpConnect2) X(httpClose) X(cupsServer) X(ippPort) X(cupsEncryption)                         \
  X(cupsGetNamedDest) X(cupsFreeDests) X(cupsGetOption) X(cupsCopyDestInfo) X(cupsFreeDestInfo)   \
  X(cupsCreateDestJob) X(cupsStartDestDocument) X(cupsWriteRequestData) X(cupsFinishDestDocument) \
  X(cupsCancelDestJob)
// clang-format on

struct CupsFunctions {
#define SUMORA_CUPS_POINTER(name) decltype(&::name) name = nullptr;
  SUMORA_CUPS_FUNCTIONS(SUMORA_CUPS_POINTER)
#undef SUMORA_CUPS_POINTER
};

// Kept loaded until the process ends: libcups keeps state of its own for the process's life.
class SpoolerLibrary {
 public:
  // Loads file and finds every function; on failure says why on stderr.
  bool load(const char* file) {
    close();
    tried_ = true;
    handle_ = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) return fail(std::string(file) + " could not be loaded: " + dlerror());
#define SUMORA_CUPS_RESOLVE(name)                                               \
  functions_.name = reinterpret_cast<decltype(&::name)>(dlsym(handle_, #name)); \
  if (!functions_.name) return fail(std::string(file) + " has no function " #name);
    SUMORA_CUPS_FUNCTIONS(SUMORA_CUPS_RESOLVE)
#undef SUMORA_CUPS_RESOLVE
    loaded_ = true;
    return true;
  }

  // The functions, loading the system's library at the first call; null when it cannot be had.
  const CupsFunctions* functions() {
    if (!tried_) load(SPOOLER_LIBRARY);
    return loaded_ ? &functions_ : nullptr;
  }

 private:
  bool fail(const std::string& reason) {
    close();
    std::fprintf(stderr, "%s: printing through the print spooler is not possible: %s\n",
                 program_invocation_short_name, reason.c_str());
    return false;
  }

  void close() {
    loaded_ = false;
    functions_ = CupsFunctions{};
    if (handle_) dlclose(handle_);
    handle_ = nullptr;
  }

  void* handle_ = nullptr;
  bool tried_ = false;
  bool loaded_ = false;
  CupsFunctions functions_;
};

SpoolerLibrary& spoolerLibrary() {
  static SpoolerLibrary library;
  return library;
}

// How long the program waits for the print server to take a connection; the GUI is held
// meanwhile, so a server named in the client configuration that has gone away must not hang it.
constexpr int CONNECT_TIMEOUT_MS = 5000;

class SpoolerConnection {
 public:
  explicit SpoolerConnection(const CupsFunctions& cups)
      : cups_(cups),
        http_(cups.httpConnect2(cups.cupsServer(), cups.ippPort(), nullptr, AF_UNSPEC, cups.cupsEncryption(),
                                1, CONNECT_TIMEOUT_MS, nullptr)) {}
  ~SpoolerConnection() {
    if (http_) cups_.httpClose(http_);
  }
  SpoolerConnection(const SpoolerConnection&) = delete;
  SpoolerConnection& operator=(const SpoolerConnection&) = delete;

  const CupsFunctions& cups() const { return cups_; }
  http_t* http() const { return http_; }

 private:
  const CupsFunctions& cups_;
  http_t* http_;
};

// One destination as the server describes it now; null name means the default.
class Destination {
 public:
  Destination(const SpoolerConnection& connection, const char* name)
      : cups_(connection.cups()),
        dest_(connection.http() ? cups_.cupsGetNamedDest(connection.http(), name, nullptr) : nullptr) {}
  ~Destination() {
    if (dest_) cups_.cupsFreeDests(1, dest_);
  }
  Destination(const Destination&) = delete;
  Destination& operator=(const Destination&) = delete;

  cups_dest_t* get() const { return dest_; }
  std::string option(const char* name) const {
    const char* value = dest_ ? cups_.cupsGetOption(name, dest_->num_options, dest_->options) : nullptr;
    return value ? value : "";
  }

 private:
  const CupsFunctions& cups_;
  cups_dest_t* dest_;
};

QueueState stateOf(const Destination& destination) {
  if (!destination.get()) return QueueState::Unreachable;
  if (destination.option("printer-is-accepting-jobs") == "false") return QueueState::Rejecting;
  if (destination.option("printer-state") == std::to_string(IPP_PSTATE_STOPPED)) return QueueState::Stopped;
  return QueueState::Ready;
}

// Streams the document into a job created on the destination; the job id, or 0.
int sendDocument(const SpoolerConnection& connection, const Destination& destination,
                 const std::string& title, std::string_view pdf) {
  const CupsFunctions& cups = connection.cups();
  cups_dinfo_t* info = cups.cupsCopyDestInfo(connection.http(), destination.get());
  if (!info) return 0;
  int jobId = 0;
  bool sent = cups.cupsCreateDestJob(connection.http(), destination.get(), info, &jobId, title.c_str(), 0,
                                     nullptr) == IPP_STATUS_OK &&
              jobId > 0;
  if (sent) {
    sent = cups.cupsStartDestDocument(connection.http(), destination.get(), info, jobId, title.c_str(),
                                      CUPS_FORMAT_PDF, 0, nullptr, 1) == HTTP_STATUS_CONTINUE &&
           cups.cupsWriteRequestData(connection.http(), pdf.data(), pdf.size()) == HTTP_STATUS_CONTINUE;
    // Finishing also reads the server's answer, which must be had even after a failed write.
    sent = cups.cupsFinishDestDocument(connection.http(), destination.get(), info) == IPP_STATUS_OK && sent;
    if (!sent) cups.cupsCancelDestJob(connection.http(), destination.get(), jobId);
  }
  cups.cupsFreeDestInfo(info);
  return sent ? jobId : 0;
}

}  // namespace

bool loadSpoolerLibrary(const char* file) {
  return spoolerLibrary().load(file);
}

QueueState spoolerQueueState(std::string_view queue) {
  const CupsFunctions* cups = spoolerLibrary().functions();
  if (!cups || !isValidQueueName(queue)) return QueueState::Unreachable;
  SpoolerConnection connection(*cups);
  return stateOf(Destination(connection, std::string(queue).c_str()));
}

std::string spoolerDefaultQueue() {
  const CupsFunctions* cups = spoolerLibrary().functions();
  if (!cups) return {};
  SpoolerConnection connection(*cups);
  Destination destination(connection, nullptr);
  if (!destination.get() || !isValidQueueName(destination.get()->name)) return {};
  return destination.get()->name;
}

bool spoolerSubmit(std::string_view queue, std::string_view title, std::string_view pdf) {
  const CupsFunctions* cups = spoolerLibrary().functions();
  if (!cups || !isValidQueueName(queue)) return false;
  SpoolerConnection connection(*cups);
  Destination destination(connection, std::string(queue).c_str());
  // A queue stopped or closed since the document began would keep the job unprinted.
  if (stateOf(destination) != QueueState::Ready) return false;
  return sendDocument(connection, destination, std::string(title), pdf) > 0;
}

#else

bool loadSpoolerLibrary(const char*) {
  return false;
}
QueueState spoolerQueueState(std::string_view) {
  return QueueState::Unreachable;
}
std::string spoolerDefaultQueue() {
  return {};
}
bool spoolerSubmit(std::string_view, std::string_view, std::string_view) {
  return false;
}

#endif

}  // namespace platform::printer
