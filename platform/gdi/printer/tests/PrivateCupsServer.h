// A print server of the tests' own: the system's cupsd run as a child process with its
// configuration, spool, logs and Unix socket in a temporary folder, no network listener, and
// queues whose device is a file, so a test reads back what a job printed. Stopped and removed
// with the object.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace printtest {

struct QueueSetup {
  std::string name;
  enum class State { Idle, Stopped, Rejecting } state = State::Idle;
  bool isDefault = false;
};

struct JobRecord {
  int id = 0;
  std::string title;
  int state = 0;  // IPP job state: 9 completed, 7 canceled, 8 aborted
};

class PrivateCupsServer {
 public:
  // maxRequestSize (bytes, 0 for the server's own limit) makes the server refuse larger documents.
  explicit PrivateCupsServer(std::vector<QueueSetup> queues, long maxRequestSize = 0);
  ~PrivateCupsServer();
  PrivateCupsServer(const PrivateCupsServer&) = delete;
  PrivateCupsServer& operator=(const PrivateCupsServer&) = delete;

  // Starts cupsd and waits until its socket takes connections; false (see log()) when it
  // could not be started.
  bool start();
  void stop();

  // Points this process, and the programs it starts, at the server: CUPS_SERVER, and the CUPS
  // library's cached server name dropped. The destructor puts the previous value back.
  void useInThisProcess();

  const std::string& socketPath() const { return socketPath_; }
  // The file that the queue's device writes; it appears when a job has been printed.
  std::string outputPath(const std::string& queue) const;
  std::string log() const;

  // Every job the server knows on the queue, oldest first.
  std::vector<JobRecord> jobs(const std::string& queue) const;
  // Waits until the queue holds count jobs and none of them is still pending or printing; the
  // jobs either way. The limit only keeps a broken server from hanging the test.
  std::vector<JobRecord> waitForFinishedJobs(const std::string& queue, size_t count) const;
  // Stops the queue as `cupsdisable` would; false when the server refused.
  bool pauseQueue(const std::string& queue) const;

 private:
  void writeConfiguration(const std::vector<QueueSetup>& queues, long maxRequestSize) const;

  std::string folder_;
  std::string privateFolder_;
  std::string socketPath_;
  pid_t pid_ = -1;
  bool replacedEnvironment_ = false;
  bool hadServerVariable_ = false;
  std::string previousServerVariable_;
};

// The text of a PDF as `pdftotext -layout` reads it, pages ended by form feeds.
std::string pdfText(const std::string& path);

}  // namespace printtest
