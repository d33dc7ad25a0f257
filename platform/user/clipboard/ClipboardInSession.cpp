/*
 * Turns each clipboard operation into one request to the session's server and checks the answer
 * before using it. The methods go through ask, which returns two numbers: the result, and a second
 * one that open and formats read as whether another desktop program holds the clipboard. A failed
 * request looks like a refusal, an empty list or a zero handle.
 */
#include "platform/user/clipboard/ClipboardInSession.h"

#include <cstdlib>
#include <string>

#include "platform/session/SessionClient.h"
#include "platform/user/SessionLink.h"

namespace platform {
namespace {

using session::Field;
using session::RequestOperation;

// Bounds the list that formats() builds, however long the answer is.
constexpr size_t kMostFormats = 64;

}  // namespace

ClipboardInSession* ClipboardInSession::ifJoined() {
  static ClipboardInSession clipboard;
  // Membership is tested at each call, so callers should ask again rather than keep the pointer.
  return sessionlink::sessionClient() ? &clipboard : nullptr;
}

std::optional<std::pair<int64_t, int64_t>> ClipboardInSession::ask(int operation, int64_t a, int64_t b,
                                                                   std::string* text) {
  session::SessionClient* client = sessionlink::sessionClient();
  if (!client) return std::nullopt;
  std::optional<session::Frame> answer = client->request(static_cast<RequestOperation>(operation), a, b);
  // No answer and an answer of another kind are treated alike; text is then left untouched.
  if (!answer || answer->kind() != session::FrameKind::Answer) return std::nullopt;
  if (text) *text = answer->text(Field::Text);
  return std::make_pair(answer->number(Field::Result), answer->number(Field::A));
}

bool ClipboardInSession::open(HWND window, bool desktop, bool* heldElsewhere) {
  auto answer = ask(static_cast<int>(RequestOperation::ClipboardOpen), window, desktop ? 1 : 0);
  *heldElsewhere = answer && answer->second == 1;
  return answer && answer->first == 1;
}

bool ClipboardInSession::close(bool desktop) {
  auto answer = ask(static_cast<int>(RequestOperation::ClipboardClose), 0, desktop ? 1 : 0);
  return answer && answer->first == 1;
}

bool ClipboardInSession::empty() {
  auto answer = ask(static_cast<int>(RequestOperation::ClipboardEmpty), 0, 0);
  return answer && answer->first == 1;
}

bool ClipboardInSession::set(UINT format, HGLOBAL block) {
  auto answer = ask(static_cast<int>(RequestOperation::ClipboardSet), block, format);
  return answer && answer->first == 1;
}

HGLOBAL ClipboardInSession::get(UINT format) {
  auto answer = ask(static_cast<int>(RequestOperation::ClipboardGet), 0, format);
  // The range is checked before the cast, which could otherwise cut a bad number down to a
  // plausible handle.
  if (!answer || answer->first <= 0 || answer->first > 0xFFFF) return 0;
  return static_cast<HGLOBAL>(answer->first);
}

std::vector<UINT> ClipboardInSession::formats(bool desktop, bool* heldElsewhere) {
  std::string text;
  auto answer = ask(static_cast<int>(RequestOperation::ClipboardFormats), 0, desktop ? 1 : 0, &text);
  *heldElsewhere = answer && answer->second == 1;
  std::vector<UINT> formats;
  if (!answer) return formats;
  // The server's list, read with care all the same: numbers of 1..0xFFFF, one blank apart.
  const char* at = text.c_str();
  while (*at && formats.size() < kMostFormats) {
    char* end = nullptr;
    const unsigned long format = std::strtoul(at, &end, 10);
    // Parsing stops at the first bad item and keeps those before it: "1 13" gives both formats, "1
    // x" gives only 1, and "1,13" gives none.
    if (end == at || format == 0 || format > 0xFFFF || (*end != ' ' && *end != 0)) break;
    formats.push_back(static_cast<UINT>(format));
    // Skips the blank but stays on the final zero, which ends the loop.
    at = *end ? end + 1 : end;
  }
  return formats;
}

HWND ClipboardInSession::owner() {
  auto answer = ask(static_cast<int>(RequestOperation::ClipboardOwner), 0, 0);
  if (!answer || answer->first < 0 || answer->first > 0xFFFFFFFFll) return 0;
  return static_cast<HWND>(answer->first);
}

}  // namespace platform
