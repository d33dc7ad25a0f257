/*
 * Runs a real cupsd just for the tests, with its configuration, spool and printed files in one
 * temporary folder and a Unix socket as its only way in. The constructor prepares the folder,
 * start() forks the server and waits until the socket answers, and useInThisProcess() then points
 * libcups at it through CUPS_SERVER. The job queries and pauseQueue() open a connection of their
 * own for each request, so they need a started server but not the changed environment. stop() ends
 * the child, and the destructor also puts the environment back and deletes the folder. If the
 * folder cannot be made, folder_ stays empty and start() returns false.
 */
#include "platform/gdi/printer/tests/PrivateCupsServer.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace printtest {
namespace {

using Clock = std::chrono::steady_clock;
// These limits are upper bounds, not fixed waits: the loops look again after each POLL_PAUSE and
// leave as soon as their condition holds.
constexpr auto START_LIMIT = std::chrono::seconds(20);
constexpr auto JOB_LIMIT = std::chrono::seconds(30);
constexpr auto POLL_PAUSE = std::chrono::milliseconds(20);

// A printer that takes PDF as it is: the server's pdftopdf filter prepares the pages and the
// file device receives a PDF again, which the tests read with pdftotext.
const char* const PDF_PRINTER_PPD = R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "TAPEFILE.PPD"
*Manufacturer: "Sumora Tests"
*Product: "(Tape File)"
*ModelName: "Tape File"
*ShortNickName: "Tape File"
*NickName: "Tape File"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*cupsFilter2: "application/vnd.cups-pdf application/pdf 0 -"
*OpenUI *PageSize/Page Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageSize Letter/Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageRegion Letter/Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "0 0 595 842"
*ImageableArea Letter/Letter: "0 0 612 792"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*PaperDimension Letter/Letter: "612 792"
)PPD";

// The stream is a temporary that closes at the end of the statement, so the file is complete on
// disk before the caller goes on to start the server.
void writeText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A file that does not exist reads as an empty string, which lets log() be called before the
// server has written anything.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

std::string cupsdProgram() {
  for (const char* candidate : {"/usr/sbin/cupsd", "/usr/local/sbin/cupsd", "/sbin/cupsd"}) {
    if (access(candidate, X_OK) == 0) return candidate;
  }
  return "cupsd";
}

// Connecting proves that a process is listening; a socket file left by a dead server exists but
// refuses the connection. The path, about 41 characters long, fits well within sun_path's 108
// bytes.
bool socketAnswers(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  const bool answered = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return answered;
}

// A host that starts with a slash is taken by libcups as a Unix socket's path, so the port plays
// no part. The attempt gives up after 5000 ms and yields null; otherwise the caller must close the
// connection.
http_t* connectTo(const std::string& socketPath) {
  return httpConnect2(socketPath.c_str(), ippPort(), nullptr, AF_LOCAL, HTTP_ENCRYPTION_NEVER, 1, 5000,
                      nullptr);
}

std::string printerUri(const std::string& queue) {
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                   queue.c_str());
  return uri;
}

}  // namespace

PrivateCupsServer::PrivateCupsServer(std::vector<QueueSetup> queues, long maxRequestSize) {
  // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer to a
  // literal.
  char pattern[] = "/tmp/sumora-cups-XXXXXX";
  if (!mkdtemp(pattern)) return;
  folder_ = pattern;
  // Run as root, the server's filters work as the "lp" user and must reach the spool and the
  // configuration; the socket and the printed files stay in a folder only we can open.
  chmod(folder_.c_str(), 0711);
  privateFolder_ = folder_ + "/private";
  for (const char* sub : {"conf/ppd", "spool", "tmp", "cache", "state"})
    fs::create_directories(folder_ + "/" + sub);
  fs::create_directories(privateFolder_ + "/out");
  chmod(privateFolder_.c_str(), 0700);
  socketPath_ = privateFolder_ + "/cups.sock";
  writeConfiguration(queues, maxRequestSize);
}

// Writes the server's two configuration files, the list of queues and one PPD for each queue. The
// spool, cache, state, temporary and log paths all lie inside folder_, apart from the system's own
// print server.
void PrivateCupsServer::writeConfiguration(const std::vector<QueueSetup>& queues, long maxRequestSize) const {
  const std::string conf = folder_ + "/conf";
  // The socket is the only Listen line, so no network port is opened, and with browsing off the
  // queues are not announced. MaxLogSize 0 turns log rotation off, which keeps error_log in one
  // piece for log().
  std::string cupsd = "Listen " + socketPath_ +
                      "\n"
                      "Browsing No\nBrowseLocalProtocols none\nDefaultShared No\nWebInterface No\n"
                      "LogLevel info\nMaxLogSize 0\n";
  // Zero or a negative size leaves the directive out, and the server's own default applies.
  if (maxRequestSize > 0) cupsd += "MaxRequestSize " + std::to_string(maxRequestSize) + "\n";
  // Nobody but this process reaches the socket, so the server asks no one to authenticate.
  cupsd +=
      "<Policy default>\n  JobPrivateAccess all\n  JobPrivateValues none\n"
      "  SubscriptionPrivateAccess all\n  SubscriptionPrivateValues none\n"
      "  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
  writeText(conf + "/cupsd.conf", cupsd);

  // cupsd turns down file: devices unless FileDevice is on, and each queue here prints to one.
  // ServerRoot is where it looks for printers.conf and the ppd folder written below.
  writeText(conf + "/cups-files.conf",
            "FileDevice Yes\nServerRoot " + conf + "\nRequestRoot " + folder_ + "/spool\nCacheDir " +
                folder_ + "/cache\nStateDir " + folder_ + "/state\nTempDir " + folder_ + "/tmp\nErrorLog " +
                privateFolder_ + "/error_log\nAccessLog " + privateFolder_ + "/access_log\nPageLog " +
                privateFolder_ + "/page_log\nPrintcap " + privateFolder_ + "/printcap\n");

  std::string printers;
  for (const QueueSetup& queue : queues) {
    printers += (queue.isDefault ? "<DefaultPrinter " : "<Printer ") + queue.name + ">\n";
    printers += "Info Tape file " + queue.name + "\n";
    printers += "DeviceURI file://" + outputPath(queue.name) + "\n";
    // The two settings are independent: a stopped queue still accepts jobs and holds them, while a
    // rejecting one is idle but takes none.
    printers += queue.state == QueueSetup::State::Stopped ? "State Stopped\n" : "State Idle\n";
    printers += queue.state == QueueSetup::State::Rejecting ? "Accepting No\n" : "Accepting Yes\n";
    printers += "Shared No\n</Printer>\n";
    // The server finds a queue's PPD by name, so the file must be called exactly like the queue.
    writeText(conf + "/ppd/" + queue.name + ".ppd", PDF_PRINTER_PPD);
  }
  writeText(conf + "/printers.conf", printers);
}

PrivateCupsServer::~PrivateCupsServer() {
  // The server has to be gone before its folder is removed, or it could still be writing there.
  stop();
  if (replacedEnvironment_) {
    // A variable that was unset is unset again rather than left empty, so later tests find the
    // environment as it was.
    if (hadServerVariable_) {
      setenv("CUPS_SERVER", previousServerVariable_.c_str(), 1);
    } else {
      unsetenv("CUPS_SERVER");
    }
    cupsSetServer(nullptr);
  }
  if (!folder_.empty()) {
    // The overload with an error code does not throw for file system errors; an exception leaving
    // a destructor would end the test program.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
}

// Returns true once the server answers, and false at once when there is no folder or a server is
// already running. After stop() it may be called again and uses the same configuration and spool.
bool PrivateCupsServer::start() {
  if (folder_.empty() || pid_ > 0) return false;
  // The strings are built before the fork so that the child allocates no memory; another thread
  // could hold the allocator's lock at the moment of forking.
  const std::string program = cupsdProgram();
  const std::string conf = folder_ + "/conf/cupsd.conf";
  const std::string files = folder_ + "/conf/cups-files.conf";
  const std::string output = privateFolder_ + "/cupsd.out";
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    // The server goes with the test process, however that ends.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent died before prctl took effect, no signal would ever come; a changed parent id
    // reveals that case.
    if (getppid() != parent) _exit(127);
    const int quiet = open("/dev/null", O_RDONLY);
    const int log = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (quiet >= 0) dup2(quiet, 0);
    if (log >= 0) {
      dup2(log, 1);
      dup2(log, 2);
    }
    // With -f cupsd stays in the foreground, so pid_ remains the server's own process and waitpid
    // and kill reach it.
    execl(program.c_str(), "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(),
          static_cast<char*>(nullptr));
    // Reached only when the program could not be run. _exit skips the exit handlers and buffered
    // output copied from the test process.
    _exit(127);
  }
  if (pid_ < 0) return false;
  const auto deadline = Clock::now() + START_LIMIT;
  while (Clock::now() < deadline) {
    int status = 0;
    // A server that dies early, for example over its configuration, ends the wait here instead of
    // after 20 seconds. waitpid has reaped it, so pid_ is cleared and stop() cannot signal a
    // reused process id.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return false;
    }
    if (socketAnswers(socketPath_)) return true;
    std::this_thread::sleep_for(POLL_PAUSE);
  }
  // The time ran out with the child still alive, so it must be ended here.
  stop();
  return false;
}

// Asks the server to finish with SIGTERM, kills it after 10 seconds, and reaps it either way so
// that no zombie stays. Clearing pid_ makes a second call do nothing.
void PrivateCupsServer::stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  int status = 0;
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(POLL_PAUSE);
  }
  pid_ = -1;
  // A killed server cannot remove its socket itself; when the file is already gone, the failure
  // does not matter.
  unlink(socketPath_.c_str());
}

void PrivateCupsServer::useInThisProcess() {
  // Only the first call saves the old value; a second would otherwise save this server's socket as
  // the value to restore.
  if (!replacedEnvironment_) {
    const char* previous = getenv("CUPS_SERVER");
    hadServerVariable_ = previous != nullptr;
    previousServerVariable_ = previous ? previous : "";
    replacedEnvironment_ = true;
  }
  setenv("CUPS_SERVER", socketPath_.c_str(), 1);
  // Makes libcups forget the server name it has remembered, so that it reads CUPS_SERVER again.
  cupsSetServer(nullptr);
}

std::string PrivateCupsServer::outputPath(const std::string& queue) const {
  return privateFolder_ + "/out/" + queue + ".pdf";
}

// What cupsd printed itself comes first, then its error log.
std::string PrivateCupsServer::log() const {
  return readText(privateFolder_ + "/cupsd.out") + readText(privateFolder_ + "/error_log");
}

// The result is empty both when the server cannot be reached and when the queue has no jobs.
std::vector<JobRecord> PrivateCupsServer::jobs(const std::string& queue) const {
  std::vector<JobRecord> records;
  http_t* http = connectTo(socketPath_);
  if (!http) return records;
  cups_job_t* list = nullptr;
  // The 0 asks for the jobs of all users, and CUPS_WHICHJOBS_ALL includes finished ones. On
  // failure the count is negative and the loop below does not run.
  const int count = cupsGetJobs2(http, &list, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
  for (int i = 0; i < count; ++i)
    records.push_back({list[i].id, list[i].title ? list[i].title : "", list[i].state});
  cupsFreeJobs(count, list);
  httpClose(http);
  // Job ids rise as jobs are created, so the records come out in the order of submission.
  std::sort(records.begin(), records.end(),
            [](const JobRecord& a, const JobRecord& b) { return a.id < b.id; });
  return records;
}

// Waits until there are at least count jobs and each one listed has ended. When the time runs out
// it returns the last list as it stands, so the caller has to check the size and the states.
std::vector<JobRecord> PrivateCupsServer::waitForFinishedJobs(const std::string& queue, size_t count) const {
  const auto deadline = Clock::now() + JOB_LIMIT;
  std::vector<JobRecord> records;
  while (Clock::now() < deadline) {
    records = jobs(queue);
    bool finished = records.size() >= count;
    // The IPP states for canceled, aborted and completed are 7, 8 and 9, and the unfinished ones
    // lie below. States 9 and 5 keep the loop waiting; 9 and 8 end it.
    for (const JobRecord& job : records) finished = finished && job.state >= IPP_JSTATE_CANCELED;
    if (finished) break;
    std::this_thread::sleep_for(POLL_PAUSE);
  }
  return records;
}

bool PrivateCupsServer::pauseQueue(const std::string& queue) const {
  http_t* http = connectTo(socketPath_);
  if (!http) return false;
  ipp_t* request = ippNewRequest(IPP_OP_PAUSE_PRINTER);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri(queue).c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  // cupsDoRequest frees the request, so only the response is deleted here.
  ipp_t* response = cupsDoRequest(http, request, "/admin/");
  const bool paused = response && ippGetStatusCode(response) == IPP_STATUS_OK;
  ippDelete(response);
  httpClose(http);
  return paused;
}

// Returns the text that pdftotext writes to its standard output. A missing file or tool gives an
// empty string and no error, since the messages are discarded and the exit status is not looked
// at.
std::string pdfText(const std::string& path) {
  std::string command = "pdftotext -layout '" + path + "' - 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "";
  std::string text;
  char buffer[4096];
  size_t got = 0;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, got);
  pclose(pipe);
  return text;
}

}  // namespace printtest
