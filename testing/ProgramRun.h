// The one way tests run a whole built program: as its own process on a fresh root, as a user
// runs it, read back only through what its windows showed (the display's dumps). The program
// shows its windows on one of two displays:
// - the script display, where a script file is the user's input and every `dump` line of it
//   comes back on the program's standard output: runScript() runs the program to the script's end;
// - the X display on a server the test names, where the program writes a dump whenever it is sent
//   SIGUSR1: start() leaves it running, dump() asks for one, waitForExit() waits for its end.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "testing/DumpJson.h"
#include "testing/FreshRoot.h"
#include "testing/TemporaryFolder.h"

class ProgramRun {
 public:
  explicit ProgramRun(std::string program = "");
  ~ProgramRun();
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  // The program file to run.
  std::string program;
  // The largest file the program may write (RLIMIT_FSIZE), as a full disk would have it.
  rlim_t fileSizeLimit = RLIM_INFINITY;
  // Further variables for the program ("NAME=value"), after the test's own environment, whose
  // SUMORA_ variables and DISPLAY never reach it, and the runner's root, display and session.
  std::vector<std::string> environment;

  // The program's SUMORA_ROOT, for laying out its files before it runs and reading them after.
  const FreshRoot& root() const { return root_; }

  // Runs the program with these arguments under the script display to the script's end; every
  // dump it wrote, in order. The exit status and the standard error stay for exitCode() and errors().
  std::vector<dump::Json> runScript(const std::string& script,
                                    const std::vector<std::string>& arguments = {});

  // Starts the program under the X display on the server named (":7"), in the session named (one
  // of its own when empty); false when it could not be started.
  bool start(const std::string& xServer, const std::string& session = "",
             const std::vector<std::string>& arguments = {});
  pid_t pid() const { return pid_; }
  // The windows' dump the running program writes on SIGUSR1; null when none came.
  dump::Json dump();
  // Dumps until the condition holds (a program needs a moment for what the server sent it); the
  // last dump either way. The limit only keeps a broken case from hanging.
  dump::Json dumpUntil(const std::function<bool(const dump::Json&)>& condition);
  // Waits a while for the started program to end; its exit status, or -1 when it did not end.
  int waitForExit();

  // Starts the program under the script display with its script coming through a pipe, a line
  // as the test feeds it, so that the test decides when it goes on and can end it at a chosen
  // step; in the session named (one of its own when empty). Its dumps come back as written.
  bool startScripted(const std::string& session = "");
  // Starts the program on an off-screen display of the program `owner`, as WinExec starts one
  // into another program's session: it runs, serving the session, until that program has gone.
  bool startBeside(pid_t owner, const std::string& session);
  // Script lines for a program startScripted, each ending in a line feed; endScript() ends the
  // script as the end of a file does.
  void feed(const std::string& lines);
  void endScript();
  // Waits until the program startScripted has written `count` dumps in all; false when its
  // output ended first or the patience ran out.
  bool awaitDumps(size_t count);
  const std::vector<dump::Json>& dumps() const { return dumps_; }
  // Reads the output of a program startScripted to its end, which comes when it and every
  // program it started onto its display have gone; false when that took too long. Reaped.
  bool awaitEnd();
  // SIGKILL, as a user's kill or a crash ends it: nothing of its own runs after. Reaped.
  void killHard();

  // The exit status of the last run (128 + the signal for one that was killed); -1 when it did
  // not run.
  int exitCode() const { return exitCode_; }
  // What the last script run wrote to standard error (the script display's refusals among it).
  std::string errors() const;

 private:
  // keepErrors: the program's standard error goes to errors(), else to the test's own.
  pid_t spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& settings, int output,
              bool keepErrors, int input = -1);
  void finish(int status);
  bool readOutput(int timeoutMs);

  FreshRoot root_;
  // The runner's own files, outside the root: the script, the dumps of a program on X.
  TemporaryFolder work_{"sumora-run"};
  // What the programs it started wrote to standard error, in memory.
  int errors_ = -1;
  pid_t pid_ = -1;
  int exitCode_ = -1;
  // A program startScripted: its script's pipe, its output's, and what came of it.
  int script_ = -1;
  int output_ = -1;
  std::string pendingOutput_;
  std::vector<dump::Json> dumps_;
};
