// The frames that the programs of a session and its server exchange, declared once as data: a
// table of frame kinds with their fields and sizes, one encoder and one decoder. The decoder
// checks every field (size, kind, direction, ranges, text lengths, descriptors) before anything
// acts on a frame; what a frame means is the server's and the client's business, not this
// file's. Only integers and bounded texts cross: no address ever does.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform::session {

// Who may send a frame of a kind.
enum class Direction : uint8_t { ToServer = 1, ToProgram = 2, Both = 3 };

enum class FieldType : uint8_t { U16, U32, I32, I64, Text };

// The names of every field any frame has; a frame uses some of them.
enum class Field : uint8_t {
  Call,    // the number of a request or call, chosen by its sender
  Caller,  // the peer that made a call (the server stamps it)
  Peer,    // a program's number in the session
  ProcessId,
  Flags,
  HandleFirst,  // a block of handles: its first handle and how many
  HandleCount,
  PreviousInstance,  // an earlier instance of the same program in the session, 0 if none
  Operation,         // what a request or a window call asks for
  Status,
  Result,
  A,
  B,
  C,
  D,
  E,
  F,  // the arguments of a request or window call
  Size,
  Target,  // the window a message or call is for
  Message,
  WParam,
  LParam,
  Window,
  Owner,
  Style,
  Left,
  Top,
  Right,
  Bottom,
  MinWidth,
  MinHeight,
  Active,
  Focus,
  Handle,
  Text,
  Class,
  Caption,
  Program,
  Count
};
constexpr size_t kFieldCount = static_cast<size_t>(Field::Count);

enum class FrameKind : uint16_t {
  Hello = 1,     // a program joins: who it is, and the handles it already holds
  Welcome,       // its number, its handle block, an earlier instance of it
  Request,       // a question to the server (atoms, handles, blocks, programs)
  Answer,        // the server's answer to a Request
  ShareBlock,    // a new shared memory block, its descriptor attached
  BlockOpened,   // the descriptor of a shared block another program made
  WindowState,   // a top-level window appeared or changed (to the server, then to every program)
  WindowGone,    // a top-level window was destroyed
  Post,          // a posted message for another program's window
  Call,          // a sent message or window operation for another program's window
  Return,        // the answer to a Call
  Focus,         // a program's active and focus windows changed
  SessionState,  // the session's active and focus windows, to every program, with (Call) how
                 // many Focus frames of that program the server had when it sent it
  BlockFreed,    // a shared block is gone: forget its mapping
  Clock,         // (A) the session's clock has reached this time: to the server, then to every
                 // other program
  OpenChannel,   // a program asks for a direct channel to another (Peer)
  ChannelEnd,    // one end of a direct channel to Peer, its socket attached (to both programs)
  End
};

struct FieldSpec {
  Field field;
  FieldType type;
  uint32_t maxLength = 0;  // texts only
};

struct FrameSpec {
  FrameKind kind;
  const char* name;
  Direction direction;
  std::vector<FieldSpec> fields;
  bool carriesDescriptor = false;
};

// The frame table.
const std::vector<FrameSpec>& frameSpecs();
const FrameSpec* findSpec(FrameKind kind);

// Every frame starts with its whole size in bytes (4), its kind (2) and the count of descriptors
// sent with it (2), all little-endian, followed by its fields in the table's order: integers of
// their width, texts as a 4-byte length and the bytes.
constexpr size_t kHeaderSize = 8;
constexpr size_t kMaxFrameSize = 8u * 1024u * 1024u;

class Frame {
 public:
  Frame() = default;
  explicit Frame(FrameKind kind) : kind_(kind) {}

  FrameKind kind() const { return kind_; }
  int64_t number(Field field) const { return numbers_[index(field)]; }
  uint32_t u32(Field field) const { return static_cast<uint32_t>(numbers_[index(field)]); }
  const std::string& text(Field field) const { return texts_[index(field)]; }
  Frame& set(Field field, int64_t value) {
    numbers_[index(field)] = value;
    return *this;
  }
  Frame& setText(Field field, std::string value) {
    texts_[index(field)] = std::move(value);
    return *this;
  }
  // A descriptor that travels with the frame; the frame does not own it.
  int descriptor() const { return descriptor_; }
  Frame& setDescriptor(int descriptor) {
    descriptor_ = descriptor;
    return *this;
  }

 private:
  static size_t index(Field field) { return static_cast<size_t>(field); }

  FrameKind kind_ = FrameKind::End;
  std::array<int64_t, kFieldCount> numbers_{};
  std::array<std::string, kFieldCount> texts_{};
  int descriptor_ = -1;
};

// The bytes of a frame. A number that does not fit its field, or a text longer than its field
// allows, is a fault of the caller: encode then answers false and writes nothing.
bool encodeFrame(const Frame& frame, std::vector<uint8_t>* bytes);

enum class DecodeResult {
  Complete,   // *frame holds one frame of *consumed bytes
  NeedMore,   // the bytes so far are the start of a frame that may be sound
  Malformed,  // no sound frame starts here: the peer is to be dropped
};

// Decodes the first frame of bytes as one sent by a peer of direction from. descriptors is how
// many descriptors came with these bytes and not yet given to a frame; a frame's count must
// be at most that (the caller hands the next one to the frame). Never reads past bytes.
DecodeResult decodeFrame(std::span<const uint8_t> bytes, Direction from, size_t descriptors, Frame* frame,
                         size_t* consumed, std::string* why = nullptr);

const char* frameName(FrameKind kind);

// What a Request asks of the server (Operation), with its arguments in A, B and Text.
enum class RequestOperation : uint16_t {
  MoreHandles = 1,  // answers the first handle of a new block in Result, its size in A
  AddAtom,          // A: the AtomTableId; Text: the name. Result: the atom, 0 if none
  DeleteAtom,       // A: the table, B: the atom. Result: 0 when dropped, else the atom
  FindAtom,         // A: the table; Text: the name
  AtomName,         // A: the table, B: the atom. Result: 1 and the name in Text, or 0
  OpenBlock,        // B: a shared block's handle; answered by BlockOpened (Handle 0: unknown)
  FreeBlock,        // B: the handle. Result: 1 when freed now, 0 when unknown or freed before
  FirstRead,        // the program has read its queue for the first time; no answer
  AwaitProgram,     // A: a process id. Result 1 once that program has first read its queue
  // The session's clipboard (SessionClipboard). Result 1 when done, 0 when refused. A program on
  // the desktop says so in B of Open, Close and Formats; their answer's A is then 1 while
  // another desktop program holds the desktop's clipboard and the session's is empty.
  ClipboardOpen,     // A: the window that opens it (0: none)
  ClipboardClose,    //
  ClipboardEmpty,    // the opener becomes the owner
  ClipboardSet,      // A: a shared block's handle, B: the format; the clipboard holds the block
  ClipboardGet,      // B: the format. Result: the shared block, 0 if none
  ClipboardFormats,  // Result: how many; Text: the formats in the order they were set
  ClipboardOwner,    // Result: the owner window, 0 if none
  Sync,              // Result 1 once the server has handled what the program sent before
  Last
};

enum class AtomTableId : int64_t { Global = 1, User = 2 };

// Status of a Return.
enum class CallStatus : uint16_t { Answered = 0, Gone = 1, Refused = 2 };

// What a Call asks of the program that owns its Target.
enum class WindowOperation : uint16_t {
  SendMessage = 1,  // A message, B wParam, C lParam; Text: what lParam points to, when it does
  SetWindowPos,     // A insert after, B x, C y, D cx, E cy, F flags
  ShowWindow,       // A the show command
  EnableWindow,     // A enable
  SetActive,        // activate the target (a top-level window)
  SetFocus,         // give the target the focus
  Describe,         // a child's facts: Result exists, A style, B parent, C (left<<32|top) ... Text class
  GetText,          // Text: the window's text
  Dump,             // Text: the program's windows as the dump lists them (a JSON array)
  // These three are answered once the program waits for input with nothing left to do.
  Idle,        // no arguments
  ScriptLine,  // Text: a line of the session's script, carried out on the target's display;
               // Result 1, Text: what the line could not do (empty when all went well)
  // Target: the instance of the program whose display runs the script. A message box opened
  // elsewhere (A: its style) asks it for its answer: Result the answer, A 1 to keep it open.
  BoxAnswer,
  // Target: an earlier instance of the calling program; Text: a class name. Result 1 and the
  // class as that instance registered it in Text (platform/user/InheritedClasses.h), or 0.
  ClassInfo,
  Last
};

// Flags of a Hello.
enum HelloFlags : uint32_t { kHelloService = 1 };
// Flags of a WindowState.
enum WindowStateFlags : uint32_t {
  kWindowVisible = 1,
  kWindowEnabled = 2,
  kWindowMinimized = 4,
  kWindowTopmost = 8,
};

}  // namespace platform::session
