// The off-screen display: windows paint into images kept here, message boxes are answered from
// prepared answers, beeps are counted and time is a clock that tests advance. Tests and the
// script display feed it input; it never waits for a person and shows nothing on a screen.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/display/Display.h"

namespace platform {

struct RecordedMessageBox {
  HWND owner = 0;
  std::string text;  // as the program gave it (code page)
  std::string caption;
  UINT style = 0;
  int answer = 0;
};

class HeadlessDisplay : public Display {
 public:
  // The clock's value at start: fixed, so that times in tests are the same on every run.
  static constexpr DWORD startTime = 1000000;

  // dotsPerInch other than 96 stands for a dense screen; the screen is 1024x768 unless
  // SUMORA_SCREEN=WxH says otherwise.
  explicit HeadlessDisplay(int dotsPerInch = 96);
  ~HeadlessDisplay() override;

  const char* name() const override { return "headless"; }
  bool drawsFrames() const override { return true; }
  bool offScreen() const override { return true; }
  FrameMetrics frameMetrics() const override;
  int dotsPerInch() const override { return dpi_; }
  RECT screenRect() const override { return screen_; }

  void windowCreated(const TopLevelWindow& window) override;
  void windowChanged(const TopLevelWindow& window) override;
  void windowDestroyed(HWND window) override;
  void present(HWND window, cairo_surface_t* image, const RECT& dirty) override;
  void activate(HWND window) override { activeWindow_ = window; }
  void setCursor(LPCSTR standardCursor) override { cursor_ = standardCursor; }
  void beep() override { ++beeps_; }
  // Delivers what was fed. With nothing fed it returns at once; a wait for a timer passes on the
  // clock instead of in real time, and a wait for input that can never come ends the input.
  // A SUMORA_DUMP request (SIGUSR1) that came since the last call is written first.
  bool pumpEvents(DisplayEvents& events, int timeoutMs) override;
  DWORD now() override { return clock_; }
  bool answerMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style, int* answer) override;

  // The answer of a box of this style's default button (MB_DEFBUTTON1..3 of its buttons).
  static int defaultAnswer(UINT style);

  // The clock.
  void advanceClock(DWORD milliseconds) { clock_ += milliseconds; }
  void clockReached(DWORD time) override {
    if (static_cast<int32_t>(time - clock_) > 0) clock_ = time;
  }
  void letTimePass(DWORD milliseconds) override { advanceClock(milliseconds); }

  // Message boxes: answers are used first in, first out; with none left a box gets its default
  // button.
  void queueMessageBoxAnswer(int answer) { answers_.push_back(answer); }
  const std::vector<RecordedMessageBox>& messageBoxes() const { return boxes_; }
  void clearMessageBoxes() { boxes_.clear(); }
  int beepCount() const { return beeps_; }
  void clearBeeps() { beeps_ = 0; }

  // Input, delivered to the window manager at the next pumpEvents (the next GetMessage or
  // PeekMessage that finds the queue empty). Coordinates are relative to the window's frame
  // where it stands when the event arrives (a pointer that stays put while the window moves
  // under it has new coordinates). Time does not pass between fed events: two clicks in a row
  // are a double click unless the clock is advanced between them.
  void feedKey(HWND window, bool down, UINT virtualKey, bool altDown = false);
  void feedChar(HWND window, BYTE character, bool altDown = false);
  // A key pressed and released that types character (0: none), as a keyboard does.
  void feedKeystroke(HWND window, UINT virtualKey, BYTE character, bool altDown = false);
  void feedMouse(HWND window, UINT message, POINT where, UINT keyState = 0);
  void feedClick(HWND window, POINT where);
  void feedFocus(HWND window, bool gained);
  void feedFrame(HWND window, const RECT& frame);
  void feedClose(HWND window);
  bool hasPendingInput() const { return !pending_.empty(); }

  // What the display knows of a top-level window (null when it has none of that handle).
  const TopLevelWindow* window(HWND window) const;
  // The latest image presented for a window (null before its first present).
  cairo_surface_t* image(HWND window) const;
  HWND activeWindow() const { return activeWindow_; }
  LPCSTR cursor() const { return cursor_; }

  // A PNG of one top-level window as presented, or with window 0 of the whole screen with every
  // visible window composed in z-order. False when there is nothing to save or it cannot be
  // written.
  bool saveScreenshot(HWND window, const std::string& path) const;

 private:
  struct Shown {
    TopLevelWindow info;
    cairo_surface_t* image = nullptr;
  };

  int scaled(int pixels) const { return pixels * dpi_ / 96; }
  cairo_surface_t* composeScreen() const;

  int dpi_;
  RECT screen_{};
  DWORD clock_ = startTime;
  int beeps_ = 0;
  HWND activeWindow_ = 0;
  LPCSTR cursor_ = nullptr;
  std::deque<int> answers_;
  std::vector<RecordedMessageBox> boxes_;
  std::map<HWND, Shown> windows_;
  std::deque<std::function<void(DisplayEvents&)>> pending_;
};

}  // namespace platform
