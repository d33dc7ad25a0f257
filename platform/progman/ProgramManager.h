// The program manager of the session: a hidden top-level window that answers WM_DDE_INITIATE
// for the service and topic "PROGMAN", carries out the command strings its clients hand it with
// WM_DDE_EXECUTE (ProgmanCommand) on the freedesktop menu (MenuFolder), acknowledges each, and
// ends a conversation when its client sends WM_DDE_TERMINATE. One per process.
//
// Supported: the initiate with named or wildcard (0) atoms, executes sent or posted (the
// acknowledgement travels the same way, so a client that sends sees it within its send), the
// terminate. Not supported: requests, advises and pokes (Program Manager's group listings),
// which are not answered.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/progman/MenuFolder.h"
#include "windows.h"

namespace platform {

class ProgramManager {
 public:
  // The status words of an execute acknowledgement.
  static constexpr WORD kDone = 0x8000;
  static constexpr WORD kNotDone = 0;

  // Without a folder every command is refused (the user has no place for a menu).
  explicit ProgramManager(std::optional<MenuFolder> folder);
  ~ProgramManager();
  ProgramManager(const ProgramManager&) = delete;
  ProgramManager& operator=(const ProgramManager&) = delete;

  // Creates the window that answers initiates; false when it cannot be made or another program
  // manager runs in this process.
  bool start();
  HWND window() const { return window_; }

  // Carries out one command string for the conversation with client; the status word it earns.
  WORD execute(HWND client, std::string_view commands);

 private:
  struct Conversation {
    std::string currentGroup;  // where AddItem puts items: the last group created
  };

  static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void answerInitiate(HWND client, ATOM service, ATOM topic);
  void answerExecute(HWND client, WORD commandMemory);
  void answerTerminate(HWND client);
  void dropConversationsWithoutClient();
  std::optional<std::string> commandTextIn(WORD commandMemory) const;

  std::optional<MenuFolder> folder_;
  HWND window_ = 0;
  std::map<HWND, Conversation> conversations_;
};

// Runs the program manager as this process's only work: until its session ends. The exit code.
int runProgramManager();

}  // namespace platform
