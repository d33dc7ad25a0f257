// A session of one test's own: a private runtime directory, a session name nobody else uses,
// and programs joined to it that record what reaches them. The server is the peer program
// started with the platform's service flag, as any program would start it.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/session/SessionClient.h"
#include "testing/FreshRoot.h"

namespace platform::session {

// What reaches one joined program, kept for the test to look at.
class RecordingEvents : public SessionEvents {
 public:
  void posted(const Frame& post) override {
    posts.push_back(post);
    if (onPost) onPost(post);
  }
  void called(const Frame& call) override {
    calls.push_back(call);
    if (onCall) onCall(call);
  }
  void windowState(const Frame& state) override { states.push_back(state); }
  void windowGone(uint32_t window) override { gone.push_back(window); }
  void sessionState(const Frame& state) override { sessionStates.push_back(state); }
  void blockFreed(uint32_t handle) override { freed.push_back(handle); }
  void rejoined() override { ++rejoins; }

  std::vector<Frame> posts, calls, states, sessionStates;
  std::vector<uint32_t> gone, freed;
  int rejoins = 0;
  std::function<void(const Frame&)> onCall;
  std::function<void(const Frame&)> onPost;
};

class PrivateSession : public testing::Test {
 protected:
  void SetUp() override {
    // The fresh root's folder is private to this user (0700), as a runtime directory must be.
    runtime = folder.path();
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    static int counter = 0;
    name = "test-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
    setenv("SUMORA_SESSION", name.c_str(), 1);
    // The session's program manager would be one more program in every count.
    setenv("SUMORA_NO_PROGMAN", "1", 1);
  }

  void TearDown() override {
    clients.clear();
    // The server ends a little after its last program; the test does not wait for it.
    if (serverProcess > 0) kill(serverProcess, SIGTERM);
    unsetenv("XDG_RUNTIME_DIR");
    unsetenv("SUMORA_SESSION");
  }

  // A program joined to the session (the first one starts the server).
  SessionClient* join(RecordingEvents* events, const std::string& program = "test-program") {
    JoinOptions options;
    options.session = name;
    options.program = program;
    options.serverProgram = SUMORA_SESSION_PEER_PROGRAM;
    std::string why;
    auto client = SessionClient::join(options, events, &why);
    EXPECT_TRUE(client) << why;
    if (!client) return nullptr;
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (getsockopt(client->descriptor(), SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0)
      serverProcess = credentials.pid;
    clients.push_back(std::move(client));
    return clients.back().get();
  }

  std::string socketPath() const { return runtime + "/sumora/" + name + ".socket"; }

  FreshRoot folder;
  std::string runtime;
  std::string name;
  pid_t serverProcess = 0;
  std::vector<std::unique_ptr<SessionClient>> clients;
};

}  // namespace platform::session
