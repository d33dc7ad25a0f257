// Two programs of one session on a real X server under a window manager (openbox): when the
// window manager gives one of them the activation, the session's active window moves with it,
// and the other program's dump no longer shows its window active.
#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

#include "platform/display/x11/tests/DesktopProgram.h"

namespace platform::x11::testing {
namespace {

constexpr const char* kCalculator = "Maevo's Sumora";
constexpr const char* kPeer = "PeerCaption";

// The client window with this title, under the window manager's frame (xdotool looks inside).
::Window clientWindow(const XvfbServer& server, const std::string& title) {
  std::string output;
  for (int tries = 0; tries < 100; ++tries) {
    if (server.run({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}, &output) == 0 &&
        !output.empty())
      return static_cast<::Window>(std::stoul(output));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return 0;
}

bool windowActive(DesktopProgram& program, const std::string& className, bool wanted) {
  Json dump = program.dumpUntil([&](const Json& d) {
    const Json* window = mainWindowIn(d, className);
    return window && (*window)["active"].boolean == wanted;
  });
  const Json* window = mainWindowIn(dump, className);
  return window && (*window)["active"].boolean == wanted;
}

class TwoProgramsOnTheDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    server_ = XvfbServer::start({}, &error);
    ASSERT_TRUE(server_) << error;
    windowManager_ = server_->spawn({"openbox"}, {});
    ASSERT_GT(windowManager_, 0) << "openbox did not start";
    // Until openbox manages the screen, windows are mapped without it.
    std::string output;
    for (int tries = 0; tries < 100; ++tries) {
      if (server_->run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, &output) == 0 &&
          output.find("window id") != std::string::npos)
        break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::string session = "x11-session-" + std::to_string(getpid());
    calculator_ = std::make_unique<DesktopProgram>(*server_, SUMORA_X11_TEST_SUMORA);
    ASSERT_TRUE(calculator_->startInSession(session));
    calculatorWindow_ = clientWindow(*server_, kCalculator);
    ASSERT_NE(calculatorWindow_, 0u);
    peer_ = std::make_unique<DesktopProgram>(*server_, SUMORA_X11_TEST_PEER);
    ASSERT_TRUE(peer_->startInSession(session, {"window", "PeerClass", kPeer}));
    peerWindow_ = clientWindow(*server_, kPeer);
    ASSERT_NE(peerWindow_, 0u);
  }

  void TearDown() override {
    peer_.reset();
    calculator_.reset();
    if (windowManager_ > 0) kill(windowManager_, SIGTERM);
  }

  std::unique_ptr<XvfbServer> server_;
  pid_t windowManager_ = -1;
  std::unique_ptr<DesktopProgram> calculator_;
  std::unique_ptr<DesktopProgram> peer_;
  ::Window calculatorWindow_ = 0;
  ::Window peerWindow_ = 0;
};

TEST_F(TwoProgramsOnTheDesktop, ActivationMovesBetweenThePrograms) {
  ASSERT_EQ(calculator_->xdotool({"windowactivate", "--sync", std::to_string(peerWindow_)}), 0);
  EXPECT_TRUE(windowActive(*peer_, "PeerClass", true));
  EXPECT_TRUE(windowActive(*calculator_, "Sumora", false)) << "the calculator still shows itself active";

  ASSERT_EQ(calculator_->xdotool({"windowactivate", "--sync", std::to_string(calculatorWindow_)}), 0);
  EXPECT_TRUE(windowActive(*calculator_, "Sumora", true));
  EXPECT_TRUE(windowActive(*peer_, "PeerClass", false)) << "the peer still shows itself active";
  EXPECT_TRUE(server_->saveScreenshot(screenshotFolder() + "/session-two-programs.png"));
}

}  // namespace
}  // namespace platform::x11::testing
