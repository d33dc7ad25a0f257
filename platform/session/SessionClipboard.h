// The clipboard of a session, kept by its server so that what a program copied outlives it:
// the formats and the shared blocks that hold their data, the one program (and window) that has
// it open, and the owner that emptied it last. Every request is checked against that: only the
// opener empties, sets and reads; a format is a 16-bit number; data is a shared block the
// session knows, and a block the clipboard holds is freed by the clipboard alone.
//
// On the desktop (once a program there has asked) the session, not the program that copied,
// holds the desktop's clipboard while the session's holds text: its text and its "Rich Text
// Format" entry are offered through a desktop clipboard on the server's own connection, and the
// server stays while it holds it. When another desktop program takes it, the session's
// clipboard is emptied, as that program's EmptyClipboard would have; programs then read that
// text themselves (a program that never answers must not stall the whole session).
//
// Not supported: delayed rendering, the messages to the owner and to viewers (WM_RENDERFORMAT,
// WM_DESTROYCLIPBOARD, WM_DRAWCLIPBOARD), more than kMostFormats formats at once.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/DesktopClipboard.h"
#include "platform/session/SessionProtocol.h"

namespace platform::session {

class SessionClipboard {
 public:
  // What the clipboard asks of the server it lives in.
  struct Host {
    // The peer that owns a window handle, 0 when none does.
    std::function<uint32_t(uint32_t window)> ownerOfWindow;
    // The memory file of a shared block and its size; -1 when there is no such block.
    std::function<int(uint32_t block, uint32_t* size)> sharedBlock;
    // Frees a shared block in the whole session.
    std::function<void(uint32_t block)> freeBlock;
    // The format registered as name, 0 when none is.
    std::function<uint32_t(const std::string& name)> registeredFormat;
    // Opens the desktop's clipboard for the server; null when there is no desktop.
    DesktopClipboardOpener openDesktop = nullptr;
  };

  struct Reply {
    int64_t result = 0;
    int64_t a = 0;
    std::string text;
    std::string refusal;  // not empty: the request was malformed and its peer is to be dropped
  };

  static constexpr size_t kMostFormats = 64;

  explicit SessionClipboard(Host host);
  ~SessionClipboard();

  static bool isClipboardRequest(RequestOperation operation);
  Reply request(uint32_t peer, RequestOperation operation, int64_t a, int64_t b);
  // A program has gone: the clipboard it had open closes, a window of it owns nothing.
  void peerGone(uint32_t peer);
  // Blocks that only emptying the clipboard frees.
  bool holdsBlock(uint32_t block) const;

  // The desktop connection's descriptor for the server's wait, -1 without one.
  int descriptor() const;
  // Answers the desktop's other programs; called around every wait of the server.
  void serveDesktop();
  // True while the session holds the desktop's clipboard: the server stays for its programs.
  bool keepsServerAlive() const;

 private:
  struct Entry {
    uint32_t format = 0;
    uint32_t block = 0;
  };

  bool openedBy(uint32_t peer) const { return isOpen_ && openerPeer_ == peer; }
  Reply open(uint32_t peer, int64_t window, bool desktop);
  Reply close(uint32_t peer);
  Reply empty(uint32_t peer);
  Reply set(uint32_t peer, int64_t block, int64_t format);
  Reply get(uint32_t peer, int64_t format) const;
  Reply formats(bool desktop);
  void freeEntries();
  void noteDesktop(bool desktop);
  // 1 when another desktop program's clipboard is the one to read (ours is empty).
  int64_t desktopState();
  void followDesktop();
  void publish();
  std::optional<std::string> blockText(uint32_t format) const;

  Host host_;
  bool isOpen_ = false;
  uint32_t openerPeer_ = 0;
  uint32_t openerWindow_ = 0;
  uint32_t ownerPeer_ = 0;
  uint32_t ownerWindow_ = 0;
  bool changed_ = false;
  std::vector<Entry> entries_;
  bool desktopWanted_ = false;
  bool desktopTried_ = false;
  bool offered_ = false;
  std::unique_ptr<DesktopClipboardConnection> desktop_;
};

}  // namespace platform::session
