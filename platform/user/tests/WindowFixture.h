// A fresh headless display and window system per test, with a private SUMORA_ROOT, and a test
// window class whose procedure records what it is sent.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/user/WindowSystem.h"
#include "testing/FreshDisplay.h"
#include "testing/FreshRoot.h"
#include "windows.h"

namespace platform::testing {

// Records every message sent to windows of the class "Recorder" and lets a test answer some of
// them itself. The window procedure finds the current test's Recorder through a global pointer,
// logs the message, offers it to the answer hook and otherwise falls back to DefWindowProc. SetUp
// installs the display before it registers the class, and TearDown resets the window system before
// it lets go of the recorder.
struct Received {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// What every window of the class "Recorder" is sent, in order; a test may hook in to answer.
struct Recorder {
  std::vector<Received> log;
  // Returns true to end the message with the value put in the last argument, or false to leave it
  // to DefWindowProc.
  std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> answer;
  bool recording = true;
};

// A window procedure has no argument for the test object, hence the global. The static in an
// inline function is one object for the whole program.
inline Recorder*& currentRecorder() {
  static Recorder* recorder = nullptr;
  return recorder;
}

inline LRESULT recorderProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Recorder* recorder = currentRecorder();
  // Logged before the hook runs, so messages from a nested loop inside the hook come after the one
  // that caused them.
  if (recorder && recorder->recording) recorder->log.push_back(Received{window, message, wParam, lParam});
  LRESULT result = 0;
  if (recorder && recorder->answer && recorder->answer(window, message, wParam, lParam, &result))
    return result;
  return DefWindowProc(window, message, wParam, lParam);
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    display_ = &installFreshHeadlessDisplay();
    currentRecorder() = &recorder_;
    WNDCLASS wc{};
    // Without this style a second quick click would arrive as another WM_LBUTTONDOWN and not as
    // WM_LBUTTONDBLCLK.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = recorderProcedure;
    wc.hbrBackground = COLOR_WINDOW + 1;
    wc.lpszClassName = "Recorder";
    wc.cbWndExtra = 8;
    ASSERT_NE(RegisterClass(&wc), 0);
  }

  void TearDown() override {
    resetWindowSystem();
    // Cleared last, so a message sent during the reset still finds a live recorder.
    currentRecorder() = nullptr;
  }

  HWND topLevel(LPCSTR caption = "Test", DWORD style = WS_OVERLAPPEDWINDOW, RECT at = {10, 10, 310, 210},
                HWND owner = 0) {
    return CreateWindow("Recorder", caption, style, at.left, at.top, at.right - at.left, at.bottom - at.top,
                        owner, 0, 0, nullptr);
  }

  HWND child(HWND parent, int id, RECT at, DWORD style = WS_CHILD | WS_VISIBLE) {
    return CreateWindow("Recorder", "", style, at.left, at.top, at.right - at.left, at.bottom - at.top,
                        parent, static_cast<HMENU>(id), 0, nullptr);
  }

  // The messages among interesting, in order, from the log.
  std::vector<std::pair<HWND, UINT>> sequence(const std::vector<UINT>& interesting) const {
    std::vector<std::pair<HWND, UINT>> out;
    for (const Received& r : recorder_.log)
      if (std::find(interesting.begin(), interesting.end(), r.message) != interesting.end())
        out.emplace_back(r.window, r.message);
    return out;
  }

  // Searches from the newest back. The pointer goes into the log and is good only until the log
  // grows or is cleared.
  const Received* last(UINT message) const {
    for (auto it = recorder_.log.rbegin(); it != recorder_.log.rend(); ++it)
      if (it->message == message) return &*it;
    return nullptr;
  }

  FreshRoot fresh_;
  std::filesystem::path root_ = fresh_.path();
  HeadlessDisplay* display_ = nullptr;
  Recorder recorder_;
};

}  // namespace platform::testing
