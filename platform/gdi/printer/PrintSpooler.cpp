#include "platform/gdi/printer/PrintSpooler.h"

#include <string>

#ifdef SUMORA_HAVE_CUPS
#include <cups/cups.h>
#endif

#include "platform/gdi/printer/PrintJob.h"

namespace platform::printer {

#ifdef SUMORA_HAVE_CUPS
namespace {

// How long the program waits for the print server to take a connection; the GUI is held
// meanwhile, so a server named in the client configuration that has gone away must not hang it.
constexpr int CONNECT_TIMEOUT_MS = 5000;

class SpoolerConnection {
 public:
  SpoolerConnection()
      : http_(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                           CONNECT_TIMEOUT_MS, nullptr)) {}
  ~SpoolerConnection() {
    if (http_) httpClose(http_);
  }
  SpoolerConnection(const SpoolerConnection&) = delete;
  SpoolerConnection& operator=(const SpoolerConnection&) = delete;

  http_t* http() const { return http_; }

 private:
  http_t* http_;
};

// One destination as the server describes it now; null name means the default.
class Destination {
 public:
  Destination(const SpoolerConnection& connection, const char* name)
      : dest_(connection.http() ? cupsGetNamedDest(connection.http(), name, nullptr) : nullptr) {}
  ~Destination() {
    if (dest_) cupsFreeDests(1, dest_);
  }
  Destination(const Destination&) = delete;
  Destination& operator=(const Destination&) = delete;

  cups_dest_t* get() const { return dest_; }
  std::string option(const char* name) const {
    const char* value = dest_ ? cupsGetOption(name, dest_->num_options, dest_->options) : nullptr;
    return value ? value : "";
  }

 private:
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
  cups_dinfo_t* info = cupsCopyDestInfo(connection.http(), destination.get());
  if (!info) return 0;
  int jobId = 0;
  bool sent = cupsCreateDestJob(connection.http(), destination.get(), info, &jobId, title.c_str(), 0,
                                nullptr) == IPP_STATUS_OK &&
              jobId > 0;
  if (sent) {
    sent = cupsStartDestDocument(connection.http(), destination.get(), info, jobId, title.c_str(),
                                 CUPS_FORMAT_PDF, 0, nullptr, 1) == HTTP_STATUS_CONTINUE &&
           cupsWriteRequestData(connection.http(), pdf.data(), pdf.size()) == HTTP_STATUS_CONTINUE;
    // Finishing also reads the server's answer, which must be had even after a failed write.
    sent = cupsFinishDestDocument(connection.http(), destination.get(), info) == IPP_STATUS_OK && sent;
    if (!sent) cupsCancelDestJob(connection.http(), destination.get(), jobId);
  }
  cupsFreeDestInfo(info);
  return sent ? jobId : 0;
}

}  // namespace

QueueState spoolerQueueState(std::string_view queue) {
  if (!isValidQueueName(queue)) return QueueState::Unreachable;
  SpoolerConnection connection;
  return stateOf(Destination(connection, std::string(queue).c_str()));
}

std::string spoolerDefaultQueue() {
  SpoolerConnection connection;
  Destination destination(connection, nullptr);
  if (!destination.get() || !isValidQueueName(destination.get()->name)) return {};
  return destination.get()->name;
}

bool spoolerSubmit(std::string_view queue, std::string_view title, std::string_view pdf) {
  if (!isValidQueueName(queue)) return false;
  SpoolerConnection connection;
  Destination destination(connection, std::string(queue).c_str());
  // A queue stopped or closed since the document began would keep the job unprinted.
  if (stateOf(destination) != QueueState::Ready) return false;
  return sendDocument(connection, destination, std::string(title), pdf) > 0;
}

#else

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
