// The X clipboard against real clients on a private Xvfb: what xclip reads from our offer in
// each target (and by INCR for a large text), what we read from xclip and from ourselves, code
// page 1252 against UTF-8 and Latin-1 both ways, and a holder that never answers.
#include <gtest/gtest.h>

#include "platform/display/x11/selection/SelectionText.h"
#include "platform/display/x11/selection/X11Clipboard.h"
#include "platform/display/x11/tests/XvfbServer.h"
#include "testing/TemporaryFolder.h"

#include <poll.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace platform::x11::testing {
namespace {

// Serves a connection's events to its clipboard on a thread of its own while the test waits
// for another client; the connection is the thread's alone until it is stopped.
class EventPump {
 public:
  EventPump(::Display* x, X11Clipboard& clipboard)
      : thread_([this, x, &clipboard] {
          while (!stop_) {
            pollfd wait{ConnectionNumber(x), POLLIN, 0};
            poll(&wait, 1, 20);
            while (XPending(x) > 0) {
              XEvent event;
              XNextEvent(x, &event);
              clipboard.handleEvent(event);
            }
          }
        }) {}
  ~EventPump() {
    stop_ = true;
    thread_.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

class X11ClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    server_ = XvfbServer::start({}, &error);
    ASSERT_TRUE(server_) << error;
    x_ = XOpenDisplay(server_->displayName().c_str());
    ASSERT_NE(x_, nullptr);
    clipboard_ = std::make_unique<X11Clipboard>(x_);
  }
  void TearDown() override {
    clipboard_.reset();
    if (x_) XCloseDisplay(x_);
  }

  // What `xclip -selection clipboard -o [-t target]` prints while we answer.
  std::string xclipReads(const std::string& target = "") {
    std::vector<std::string> command = {"xclip", "-selection", "clipboard", "-o"};
    if (!target.empty()) command.insert(command.end(), {"-t", target});
    std::string output;
    EventPump pump(x_, *clipboard_);
    server_->run(command, &output);
    return output;
  }

  // Puts bytes on the clipboard with xclip, which serves them from the background, and waits
  // until it holds the selection.
  void xclipHolds(const std::string& bytes, const std::string& target = "UTF8_STRING") {
    const std::string file = folder_ + "/input";
    std::ofstream(file, std::ios::binary) << bytes;
    const Atom clipboard = XInternAtom(x_, "CLIPBOARD", False);
    const ::Window before = XGetSelectionOwner(x_, clipboard);
    ASSERT_EQ(server_->run({"xclip", "-selection", "clipboard", "-t", target, "-i", file}), 0);
    for (int i = 0; i < 500; ++i) {
      const ::Window holder = XGetSelectionOwner(x_, clipboard);
      if (holder != None && holder != before) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    FAIL() << "xclip never took the clipboard";
  }

  std::unique_ptr<XvfbServer> server_;
  ::Display* x_ = nullptr;
  std::unique_ptr<X11Clipboard> clipboard_;
  // Files handed to xclip.
  TemporaryFolder scratch_{"sumora-xclip"};
  const std::string& folder_ = scratch_.path();
};

const char* const kRtf = "{\\rtf1\\ansi \\tqr\\tx2160\\tqc\\tx2520 \\tab 12.00\\tab  +\\par }";

TEST_F(X11ClipboardTest, OtherClientsReadEveryTargetWeOffer) {
  // "€ 1.234,50" and a tab in the code page, lines ended by CR LF.
  ASSERT_TRUE(clipboard_->offer("12.00\t +\r\n\x80 1.234,50\r\n", std::string(kRtf)));
  EXPECT_FALSE(clipboard_->heldElsewhere());

  std::istringstream targets(xclipReads("TARGETS"));
  std::vector<std::string> names;
  for (std::string name; std::getline(targets, name);) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"TARGETS", "TIMESTAMP", "UTF8_STRING", "STRING", "TEXT",
                                             "text/plain;charset=utf-8", "text/rtf"}));
  EXPECT_EQ(xclipReads(), "12.00\t +\n€ 1.234,50\n");  // UTF8_STRING
  EXPECT_EQ(xclipReads("text/plain;charset=utf-8"), "12.00\t +\n€ 1.234,50\n");
  EXPECT_EQ(xclipReads("TEXT"), "12.00\t +\n€ 1.234,50\n");
  EXPECT_EQ(xclipReads("STRING"), "12.00\t +\n? 1.234,50\n");  // Latin-1 has no euro sign
  EXPECT_EQ(xclipReads("text/rtf"), kRtf);
  EXPECT_EQ(xclipReads("image/png"), "");  // refused

  // Without RTF there is no text/rtf.
  ASSERT_TRUE(clipboard_->offer("7", std::nullopt));
  EXPECT_EQ(xclipReads("TARGETS").find("text/rtf"), std::string::npos);
  EXPECT_EQ(xclipReads("text/rtf"), "");
  EXPECT_EQ(xclipReads(), "7");
}

TEST_F(X11ClipboardTest, ALargeTextGoesByIncrBothWays) {
  std::string large;
  for (int i = 0; large.size() < (5u << 20); ++i) large += std::to_string(i) + "\r\n";
  ASSERT_TRUE(clipboard_->offer(large, std::nullopt));
  const std::string read = xclipReads();
  const std::string expected = clipboardTextToUtf8(large);
  ASSERT_EQ(read.size(), expected.size());
  EXPECT_TRUE(read == expected);

  // Read by a second client of ours, which asks and waits while the first answers.
  ::Display* other = XOpenDisplay(server_->displayName().c_str());
  ASSERT_NE(other, nullptr);
  {
    X11Clipboard reader(other);
    EXPECT_TRUE(reader.heldElsewhere());
    std::optional<std::string> text;
    {
      EventPump pump(x_, *clipboard_);
      text = reader.textHeldElsewhere();
    }
    ASSERT_TRUE(text.has_value());
    ASSERT_EQ(text->size(), large.size());
    EXPECT_TRUE(*text == large);
  }
  XCloseDisplay(other);
}

TEST_F(X11ClipboardTest, TextFromAnotherClientBecomesClipboardText) {
  struct Case {
    const char* what;
    std::string sent;
    std::string target;
    std::string expected;
  };
  const Case cases[] = {
      {"UTF-8 with a euro sign and LF lines", "€ 1,234.50\n3\n", "UTF8_STRING", "\x80 1,234.50\r\n3\r\n"},
      {"a narrow no-break space as thousands separator", "1\u202F234,50", "UTF8_STRING",
       "1\xA0"
       "234,50"},
      {"a character the code page lacks", "2 \u2192 3", "UTF8_STRING", "2 ? 3"},
      {"malformed UTF-8",
       "4\xFF"
       "5",
       "UTF8_STRING", "4?5"},
      {"Latin-1 from a client without UTF-8", "caf\xE9 6", "STRING", "caf\xE9 6"},
      {"CR LF already", "7\r\n8", "UTF8_STRING", "7\r\n8"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    xclipHolds(row.sent, row.target);
    EXPECT_TRUE(clipboard_->heldElsewhere());
    EXPECT_TRUE(clipboard_->textAvailableElsewhere());
    EXPECT_EQ(clipboard_->textHeldElsewhere(), row.expected);
  }
}

TEST_F(X11ClipboardTest, LosingTheSelectionIsNoticed) {
  ASSERT_TRUE(clipboard_->offer("1", std::nullopt));
  xclipHolds("2");
  {
    EventPump pump(x_, *clipboard_);  // delivers the SelectionClear
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(clipboard_->heldElsewhere());
  EXPECT_EQ(clipboard_->textHeldElsewhere(), "2");
  // Offered again, it is ours.
  ASSERT_TRUE(clipboard_->offer("3", std::nullopt));
  EXPECT_FALSE(clipboard_->heldElsewhere());
  EXPECT_EQ(xclipReads(), "3");
  clipboard_->withdraw();
  EXPECT_EQ(XGetSelectionOwner(x_, XInternAtom(x_, "CLIPBOARD", False)), 0u);
  EXPECT_EQ(xclipReads(), "");
}

TEST_F(X11ClipboardTest, AHolderThatNeverAnswersGivesNoText) {
  // A client that takes the clipboard and then reads none of its events.
  ::Display* silent = XOpenDisplay(server_->displayName().c_str());
  ASSERT_NE(silent, nullptr);
  ::Window window = XCreateSimpleWindow(silent, DefaultRootWindow(silent), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(silent, XInternAtom(silent, "CLIPBOARD", False), window, CurrentTime);
  XSync(silent, False);

  EXPECT_TRUE(clipboard_->heldElsewhere());
  EXPECT_FALSE(clipboard_->textAvailableElsewhere());
  EXPECT_EQ(clipboard_->textHeldElsewhere(), std::nullopt);
  XCloseDisplay(silent);
  // With the silent client gone nobody holds it.
  EXPECT_FALSE(clipboard_->textAvailableElsewhere());
}

}  // namespace
}  // namespace platform::x11::testing
