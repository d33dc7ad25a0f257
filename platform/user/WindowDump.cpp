/*
 * Describes what the program shows as one JSON text: its windows with menus, children and list
 * items, the clipboard, and the message boxes and beeps recorded so far. The windows are read
 * through the ordinary Windows calls and messages, so the program's own procedures run during a
 * dump. Boxes and beeps collect in one shared record, and a dump empties it. In a session the
 * other programs answer with three lines of their own, which are split and merged into this
 * program's dump; installWindowDump sets up both directions.
 */
#include "platform/user/WindowDump.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/display/Display.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/kernel/CodePage.h"
#include "platform/user/JsonWriter.h"
#include "platform/user/MenuBar.h"
#include "platform/user/SessionLink.h"
#include "windows.h"

namespace platform {
namespace {

// Holds at most 127 characters of the name; the zeroed buffer gives an empty string when
// GetClassName fails.
std::string className(HWND window) {
  char name[128] = {0};
  GetClassName(window, name, sizeof name);
  return name;
}

// Ignores case, as class names do. Only the window's own class name counts, so a control
// registered under another name gets none of the fields particular to buttons or lists.
bool isClass(HWND window, const char* name) {
  return strcasecmp(className(window).c_str(), name) == 0;
}

std::string windowText(HWND window) {
  int length = GetWindowTextLength(window);
  if (length <= 0) return {};
  // One more than the length, because GetWindowText counts the terminating null in the size it is
  // given. The resize below then cuts the string to what was really copied.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  int copied = GetWindowText(window, text.data(), length + 1);
  text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
  return text;
}

void writeRect(JsonWriter& json, const RECT& rect) {
  json.key("x");
  json.number(rect.left);
  json.key("y");
  json.number(rect.top);
  json.key("width");
  json.number(rect.right - rect.left);
  json.key("height");
  json.number(rect.bottom - rect.top);
}

// Asks twice: the call without a buffer gives the length, the second fills a buffer with room for
// the null. A failed or empty answer becomes an empty string.
std::string menuText(HMENU menu, int position) {
  int length = GetMenuString(menu, static_cast<UINT>(position), nullptr, 0, MF_BYPOSITION);
  std::string text(static_cast<size_t>(length > 0 ? length + 1 : 1), '\0');
  length = GetMenuString(menu, static_cast<UINT>(position), text.data(), static_cast<int>(text.size()),
                         MF_BYPOSITION);
  text.resize(static_cast<size_t>(length > 0 ? length : 0));
  return text;
}

// Read through the Windows calls, so that a menu changed by a handler in between is read as it
// now is.
void writeMenu(JsonWriter& json, HMENU menu, int depth) {
  json.beginArray();
  // The depth limit ends the recursion for a menu that contains itself: at level 16 the count is 0
  // and an empty array is written.
  int count = depth < 16 ? GetMenuItemCount(menu) : 0;
  for (int i = 0; i < count; ++i) {
    UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    HMENU popup = GetSubMenu(menu, i);
    json.beginObject();
    // A popup reports its item count in the high byte, where MF_SEPARATOR lies.
    if (!popup && (state & MF_SEPARATOR)) {
      json.key("separator");
      json.boolean(true);
      json.endObject();
      continue;
    }
    json.key("text");
    json.string(menuText(menu, i));
    // A popup has no command id of its own, so it gets "items" instead of "id".
    if (!popup) {
      json.key("id");
      json.number(GetMenuItemID(menu, i));
    }
    json.key("checked");
    json.boolean((state & MF_CHECKED) != 0);
    json.key("grayed");
    // Disabled and grayed items are reported alike, as neither can be chosen.
    json.boolean((state & (MF_GRAYED | MF_DISABLED)) != 0);
    if (popup) {
      json.key("items");
      writeMenu(json, popup, depth + 1);
    }
    json.endObject();
  }
  json.endArray();
}

const char* alignment(UINT align) {
  // TA_CENTER (6) contains the bit of TA_RIGHT (2), so it must be compared whole and tested first;
  // otherwise centred text would be reported as "right".
  if ((align & TA_CENTER) == TA_CENTER) return "center";
  if (align & TA_RIGHT) return "right";
  return "left";
}

std::string colourText(COLORREF colour) {
  // Exactly "#", six hex digits and the null: RGB(0, 0, 128) gives "#000080".
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", GetRValue(colour), GetGValue(colour), GetBValue(colour));
  return text;
}

// The owner draws the item into a context that keeps what it drew.
std::vector<gdi::TextRun> drawnRuns(HWND list, int index, int width, int height, bool selected) {
  // The context is at least one pixel each way, while rcItem below keeps the real size of the
  // item.
  HDC dc = gdi::createRecordingDC(width > 0 ? width : 1, height > 0 ? height : 1);
  if (!dc) return {};
  DRAWITEMSTRUCT draw{};
  draw.CtlType = ODT_LISTBOX;
  draw.CtlID = static_cast<UINT>(GetDlgCtrlID(list));
  draw.itemID = index;
  draw.itemAction = ODA_DRAWENTIRE;
  draw.itemState = selected ? ODS_SELECTED : 0;
  draw.hwndItem = list;
  draw.hDC = dc;
  draw.rcItem = RECT{0, 0, width, height};
  draw.itemData = static_cast<ULONG_PTR>(SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(index), 0));
  // The list's parent is the owner that draws, as it would for the screen. SendMessage returns
  // only when it has finished, so draw may live on the stack.
  SendMessage(GetParent(list), WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
  // The runs are copied out before the context that recorded them is destroyed.
  std::vector<gdi::TextRun> runs = gdi::recordedRuns(dc);
  gdi::destroyDeviceContext(dc);
  return runs;
}

void writeListItems(JsonWriter& json, HWND list) {
  LONG style = GetWindowLong(list, GWL_STYLE);
  bool ownerDrawn = (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
  // An owner-drawn list without LBS_HASSTRINGS keeps only item data, and LB_GETTEXT would give
  // that value instead of text. Such items are described by their drawn runs alone.
  bool hasStrings = !ownerDrawn || (style & LBS_HASSTRINGS);
  int count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
  int top = static_cast<int>(SendMessage(list, LB_GETTOPINDEX, 0, 0));
  int itemHeight = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
  RECT client{};
  GetClientRect(list, &client);
  // Rounded up, so that a row cut off at the bottom counts as visible: a client height of 100 with
  // rows of 16 gives 7. With top at 3, items 3 to 9 are then visible.
  int shown = itemHeight > 0 ? (client.bottom - client.top + itemHeight - 1) / itemHeight : 0;
  json.key("top");
  json.number(top);
  json.key("items");
  json.beginArray();
  for (int i = 0; i < count; ++i) {
    // LB_GETSEL gives a negative LB_ERR on failure, which must not count as selected.
    bool selected = SendMessage(list, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0;
    json.beginObject();
    json.key("index");
    json.number(i);
    if (hasStrings) {
      LRESULT length = SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
      std::string text(length > 0 ? static_cast<size_t>(length) + 1 : 1, '\0');
      if (length > 0)
        SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
      text.resize(length > 0 ? std::strlen(text.c_str()) : 0);
      json.key("text");
      json.string(text);
    }
    json.key("selected");
    json.boolean(selected);
    json.key("visible");
    json.boolean(i >= top && i < top + shown);
    if (ownerDrawn) {
      json.key("runs");
      json.beginArray();
      // Rows scrolled out of view are drawn too, so the owner gets a WM_DRAWITEM for every item at
      // each dump.
      for (const gdi::TextRun& run : drawnRuns(list, i, client.right - client.left, itemHeight, selected)) {
        json.beginObject();
        json.key("text");
        json.string(run.text);
        json.key("x");
        json.number(run.x);
        json.key("align");
        json.utf8(alignment(run.align));
        json.key("colour");
        json.utf8(colourText(run.colour));
        json.endObject();
      }
      json.endArray();
    }
    json.endObject();
  }
  json.endArray();
}

// Where a child lies in the client area of its top-level window, which is what a tester
// compares: bars stacked in order, the gaps between them.
RECT rectInTopLevel(HWND child, HWND topLevel) {
  // Only the corner is converted and the size is kept. A child at screen (110, 150) to (190, 170),
  // in a client area that starts at (104, 142), gives (6, 8) to (86, 28).
  RECT rect{};
  GetWindowRect(child, &rect);
  POINT corner{rect.left, rect.top};
  ScreenToClient(topLevel, &corner);
  return RECT{corner.x, corner.y, corner.x + (rect.right - rect.left), corner.y + (rect.bottom - rect.top)};
}

// Recursion passes topLevel on unchanged, so nested children are also placed relative to the
// top-level window and not to their parent. Nesting stops at 16 levels.
void writeChildren(JsonWriter& json, HWND topLevel, HWND parent, int depth) {
  json.beginArray();
  for (HWND child = GetWindow(parent, GW_CHILD); child && depth < 16; child = GetWindow(child, GW_HWNDNEXT)) {
    json.beginObject();
    json.key("class");
    json.string(className(child));
    json.key("id");
    json.number(GetDlgCtrlID(child));
    json.key("text");
    json.string(windowText(child));
    LONG style = GetWindowLong(child, GWL_STYLE);
    json.key("style");
    // Unsigned, so that a style with its top bit set does not come out as a negative number.
    json.number(static_cast<DWORD>(style));
    json.key("visible");
    json.boolean(IsWindowVisible(child));
    json.key("enabled");
    json.boolean(IsWindowEnabled(child));
    writeRect(json, rectInTopLevel(child, topLevel));
    if (isClass(child, "Button")) {
      json.key("checked");
      json.number(SendMessage(child, BM_GETCHECK, 0, 0));
    }
    if (isClass(child, "ListBox")) writeListItems(json, child);
    if (GetWindow(child, GW_CHILD)) {
      json.key("children");
      writeChildren(json, topLevel, child, depth + 1);
    }
    json.endObject();
  }
  json.endArray();
}

void writeClipboard(JsonWriter& json) {
  json.beginArray();
  // When the clipboard cannot be opened, the array stays empty. Enumeration starts after format 0
  // and ends when 0 comes back.
  if (OpenClipboard(0)) {
    for (UINT format = EnumClipboardFormats(0); format; format = EnumClipboardFormats(format)) {
      json.beginObject();
      json.key("format");
      json.number(format);
      char name[128] = {0};
      if (format == CF_TEXT)
        std::strcpy(name, "CF_TEXT");
      else if (format == CF_OEMTEXT)
        std::strcpy(name, "CF_OEMTEXT");
      else
        GetClipboardFormatName(format, name, sizeof name);
      json.key("name");
      json.string(name);
      // Text formats are shown as text: the standard ones and the registered Rich Text Format.
      bool text = format == CF_TEXT || format == CF_OEMTEXT || std::strstr(name, "Text") != nullptr;
      // Data is fetched for text formats only; others are listed with number and name, and the
      // name is empty when none is registered.
      HANDLE data = text ? GetClipboardData(format) : 0;
      if (data) {
        const char* bytes = static_cast<const char*>(GlobalLock(data));
        if (bytes) {
          DWORD size = GlobalSize(data);
          json.key("text");
          // The text ends at its first null, or at the size of the block when it has none.
          json.string(std::string(bytes, strnlen(bytes, size)));
        }
        GlobalUnlock(data);
      }
      json.endObject();
    }
    CloseClipboard();
  }
  json.endArray();
}

// Any value outside the seven standard button ids, such as 0, reads "none".
const char* answerName(int answer) {
  switch (answer) {
    case IDOK:
      return "OK";
    case IDCANCEL:
      return "Cancel";
    case IDABORT:
      return "Abort";
    case IDRETRY:
      return "Retry";
    case IDIGNORE:
      return "Ignore";
    case IDYES:
      return "Yes";
    case IDNO:
      return "No";
    default:
      return "none";
  }
}

void writeTopLevel(JsonWriter& json, HWND window, const std::string& program) {
  json.beginObject();
  // Without a program name the key is left out, which is how a program outside a session is
  // dumped.
  if (!program.empty()) {
    json.key("program");
    json.string(program);
  }
  json.key("class");
  json.string(className(window));
  json.key("caption");
  json.string(windowText(window));
  RECT frame{};
  GetWindowRect(window, &frame);
  // The window's own place is in screen coordinates, unlike those of its children below.
  writeRect(json, frame);
  json.key("visible");
  json.boolean(IsWindowVisible(window));
  json.key("enabled");
  json.boolean(IsWindowEnabled(window));
  json.key("active");
  json.boolean(GetActiveWindow() == window);
  if (HMENU menu = GetMenu(window)) {
    json.key("menu");
    writeMenu(json, menu, 0);
  }
  for (const menus::OpenPopup& open : menus::openPopups()) {
    if (open.window != window) continue;
    // A menu popup on screen: its items and which one is highlighted.
    json.key("popup");
    writeMenu(json, open.menu, 0);
    json.key("hot");
    json.number(open.hot);
  }
  json.key("children");
  writeChildren(json, window, window, 0);
  json.endObject();
}

// What happened since the last dump and can't be read from the windows afterwards.
struct Records {
  std::vector<ShownBox> boxes;
  int beeps = 0;
};

Records& records() {
  static Records kept;
  return kept;
}

}  // namespace

void recordShownBox(ShownBox box) {
  // A program that is never dumped keeps only the latest ones.
  constexpr size_t keptBoxes = 100;
  auto& boxes = records().boxes;
  if (boxes.size() >= keptBoxes) boxes.erase(boxes.begin());
  boxes.push_back(std::move(box));
}

// Swapping empties the record, so each box appears in one dump only, whichever program asked for
// it.
std::vector<ShownBox> takeShownBoxes() {
  std::vector<ShownBox> boxes;
  boxes.swap(records().boxes);
  return boxes;
}

void recordBeep() {
  ++records().beeps;
}

int takeBeepCount() {
  int beeps = records().beeps;
  records().beeps = 0;
  return beeps;
}

std::string dumpWindowList(const std::string& program) {
  JsonWriter json;
  json.beginArray();
  // Follows the desktop's children from one to the next, so hidden top-level windows are listed
  // too, with "visible" false.
  for (HWND window = GetWindow(GetDesktopWindow(), GW_CHILD); window; window = GetWindow(window, GW_HWNDNEXT))
    writeTopLevel(json, window, program);
  json.endArray();
  return json.text();
}

namespace {

// Writes the elements without the array around them, so that dumpWindows can put other programs'
// boxes into the same array.
void writeBoxes(JsonWriter& json, const std::vector<ShownBox>& boxes) {
  for (const ShownBox& box : boxes) {
    json.beginObject();
    json.key("text");
    json.string(box.text);
    json.key("caption");
    json.string(box.caption);
    json.key("style");
    json.number(box.style);
    json.key("answer");
    json.utf8(answerName(box.answer));
    json.endObject();
  }
}

// What another program's dump asks of this one, a line each: its windows, the message boxes it
// showed and the beeps it made since it was last asked.
std::string dumpForAnotherProgram(const std::string& program) {
  JsonWriter boxes;
  boxes.beginArray();
  writeBoxes(boxes, takeShownBoxes());
  boxes.endArray();
  return dumpWindowList(program) + "\n" + boxes.text() + "\n" + std::to_string(takeBeepCount());
}

struct OtherProgramDump {
  std::string windows;
  std::string boxes;
  int beeps = 0;
};

// "[]\n[]\n2" has newlines at 2 and 5: windows is "[]", boxes is the two characters from 3, and
// beeps is read from 6 as 2. An answer with fewer lines leaves the later fields empty or 0.
OtherProgramDump splitOtherProgramDump(const std::string& text) {
  OtherProgramDump dump;
  size_t first = text.find('\n');
  dump.windows = text.substr(0, first);
  if (first == std::string::npos) return dump;
  size_t second = text.find('\n', first + 1);
  dump.boxes = text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
  if (second != std::string::npos) dump.beeps = std::atoi(text.c_str() + second + 1);
  return dump;
}

}  // namespace

std::string dumpWindows() {
  JsonWriter json;
  json.beginObject();
  json.key("windows");
  // In a session, every program's windows: this one's first, then the others' as they answer.
  std::vector<OtherProgramDump> others;
  // The others are asked before this program's own windows are read, so its part of the dump shows
  // the state after they have answered.
  for (const std::string& text : sessionlink::dumpOtherPrograms())
    others.push_back(splitOtherProgramDump(text));
  std::string own =
      dumpWindowList(others.empty() && !sessionlink::inSession() ? "" : sessionlink::programName());
  json.beginArray();
  json.elementsOf(own);
  for (const OtherProgramDump& other : others) json.elementsOf(other.windows);
  json.endArray();
  json.key("clipboard");
  writeClipboard(json);
  // The boxes and beeps of every program of the session.
  json.key("messageBoxes");
  json.beginArray();
  writeBoxes(json, takeShownBoxes());
  for (const OtherProgramDump& other : others) json.elementsOf(other.boxes);
  json.endArray();
  json.key("beeps");
  int beeps = takeBeepCount();
  // A negative count from another program must not lower the total.
  for (const OtherProgramDump& other : others) beeps += std::max(0, other.beeps);
  json.number(beeps);
  json.endObject();
  return json.text() + "\n";
}

void installWindowDump() {
  displayServices().windowDump = dumpWindows;
  // Another program's dump asks this one for its windows through the session.
  sessionlink::setWindowListProvider(dumpForAnotherProgram);
}

}  // namespace platform
