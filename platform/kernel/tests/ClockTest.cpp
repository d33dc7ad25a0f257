/*
 * Checks where the tick count comes from: the installed display's clock while there is a display,
 * the system's monotonic clock once it is removed. A stub display with a fixed time makes the
 * first case exact; the second can only be bracketed between two readings.
 */
#include <time.h>

#include <gtest/gtest.h>

#include "platform/display/Display.h"
#include "windows.h"

namespace {

// A display whose clock stands where the test puts it.
class StoppedClockDisplay : public platform::Display {
 public:
  explicit StoppedClockDisplay(DWORD time) : time_(time) {}
  const char* name() const override { return "stopped clock"; }
  bool drawsFrames() const override { return true; }
  platform::FrameMetrics frameMetrics() const override { return {}; }
  int dotsPerInch() const override { return 96; }
  RECT screenRect() const override { return {0, 0, 640, 480}; }
  void windowCreated(const platform::TopLevelWindow&) override {}
  void windowChanged(const platform::TopLevelWindow&) override {}
  void windowDestroyed(HWND) override {}
  void present(HWND, cairo_surface_t*, const RECT&) override {}
  void activate(HWND) override {}
  void setCursor(LPCSTR) override {}
  void beep() override {}
  bool pumpEvents(platform::DisplayEvents&, int) override { return false; }
  DWORD now() override { return time_; }

 private:
  DWORD time_;
};

DWORD monotonicMilliseconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<DWORD>(static_cast<unsigned long long>(now.tv_sec) * 1000u +
                            static_cast<unsigned long long>(now.tv_nsec) / 1000000u);
}

TEST(Clock, FollowsTheDisplaysClockWhenThereIsOne) {
  platform::installDisplay(std::make_unique<StoppedClockDisplay>(123456));
  EXPECT_EQ(GetTickCount(), 123456u);
  EXPECT_EQ(GetCurrentTime(), 123456u);
  // Installing null removes the stub, which would otherwise stay in place for later tests of this
  // process.
  platform::installDisplay(nullptr);

  ASSERT_FALSE(platform::hasDisplay());
  DWORD before = monotonicMilliseconds();
  DWORD tick = GetTickCount();
  DWORD after = monotonicMilliseconds();
  // Unsigned differences survive the wrap: with before 0xFFFFFFFE, tick 1 and after 3, the check
  // is 3 <= 5, whereas comparing the plain values would fail.
  EXPECT_LE(tick - before, after - before);  // between the two readings, across a wrap too
}

}  // namespace
