/*
 * Keeps the tape's lines in lines_, which the tape owns, and shows them in an owner-drawn list box
 * whose entries are the raw addresses of those lines. Both have the same order, so additions and
 * deletions are carried out on each. Between holdList and releaseList new lines go to lines_
 * alone, and releaseList then brings the list box up to date. Lines come in through addLine, are
 * painted through ownerDraw and leave through the line limit, clear or deleteSelected. The tape
 * also works without a list box, and create fills a new one from lines_.
 */
#include "calculator/tape/Tape.h"

#include <cstring>
#include <string>
#include <vector>

#include "calculator/shell/Commands.h"
#include "calculator/shell/ShellState.h"
#include "calculator/tape/TapeState.h"
#include "framework/StartValues.h"

namespace {

constexpr const char* settingsFile = "sumora.ini";
constexpr const char* settingsSection = "Sumora";
constexpr int16_t defaultVisibleLines = 8;

// The menu items that act on the selected lines.
constexpr UINT selectionCommands[] = {menu_id::CUT, menu_id::COPY, menu_id::DELETE_LINES,
                                      menu_id::COPY_NUMBERS};

void setRedraw(HWND list, bool on) {
  SendMessage(list, WM_SETREDRAW, on ? TRUE : FALSE, 0);
}

// The selected indexes of the list box, ascending.
std::vector<int> selectedIndexes(HWND list) {
  if (!list) return {};
  LRESULT count = SendMessage(list, LB_GETSELCOUNT, 0, 0);
  if (count <= 0) return {};
  std::vector<int> indexes(static_cast<size_t>(count));
  LRESULT received =
      SendMessage(list, LB_GETSELITEMS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(indexes.data()));
  // LB_GETSELITEMS returns the number of indexes it stored, or an error, which becomes an empty
  // result.
  indexes.resize(received > 0 ? static_cast<size_t>(received) : 0);
  return indexes;
}

// The list box is owner-drawn without LBS_HASSTRINGS, so LB_GETTEXT copies out the stored item
// data, the address of the line, and no characters.
TapeLine* lineAt(HWND list, int index) {
  TapeLine* line = nullptr;
  if (SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&line)) == LB_ERR)
    return nullptr;
  return line;
}

// A negative number is red in every syntax. In the adding machine syntax a line with the key '-'
// and the value 5 is red as well, unless its symbol is '%'.
bool isRed(const TapeLine& line) {
  if (!shell::redNegatives) return false;
  if (line.number.value() < 0) return true;
  return shell::syntax == menu_id::SYNTAX_ADDING_MACHINE && line.key == '-' && line.symbol != '%';
}

}  // namespace

Tape::Tape() : Component("History", static_cast<int16_t>(menu_id::TAPE)) {}

Tape::~Tape() {
  destroyAllLines();
}

// LineList frees only its nodes, so the lines have to be deleted here. The loop ends when remove
// finds the list empty.
void Tape::destroyAllLines() {
  while (TapeLine* line = lines_.remove(LineList::First)) delete line;
}

// --- Lines ---------------------------------------------------------------------------------

void Tape::addLine(std::unique_ptr<TapeLine> line) {
  if (!line) return;
  if (tape::blankLinePending) {
    // Cleared before the recursive call, which would otherwise find it set and recurse again. A
    // 'T' line followed by a number gets one blank line between them; if the next line is blank
    // itself, none is added.
    tape::blankLinePending = 0;
    if (!line->isBlank()) addLine(std::make_unique<TapeLine>(0.0, key_code::NEW_LINE, ' ', ' '));
  }

  bool dropped = false;
  // Counted only after the blank line is in, as that may have taken the last free place.
  if (lines_.count() >= tape::maxLines) {
    dropOldestLine();
    dropped = true;
  }

  TapeLine* added = line.release();
  lines_.append(added);
  file_.setModified(true);

  if (handle_ && !listHeld_) {
    if (dropped) {
      setRedraw(handle_, false);
      SendMessage(handle_, LB_DELETESTRING, 0, 0);
      setRedraw(handle_, true);
    }
    SendMessage(handle_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(added));
    scrollToEnd();
  }

  if (added->symbol == 'T') tape::blankLinePending = 1;
}

// During a hold the list box may still show the oldest line and paint it from its address, so the
// line is kept in droppedWhileHeld_. Otherwise it is destroyed on return. Once listedWhileHeld_
// reaches 0, further dropped lines were never in the list box and need no keeping.
void Tape::dropOldestLine() {
  std::unique_ptr<TapeLine> oldest(lines_.remove(LineList::First));
  if (listHeld_ && listedWhileHeld_ > 0) {
    --listedWhileHeld_;
    droppedWhileHeld_.push_back(std::move(oldest));
  }
}

// listedWhileHeld_ counts the lines at the front of lines_ that the list box already shows. Holds
// do not nest: a second call changes nothing, and one releaseList ends the hold.
void Tape::holdList() {
  if (listHeld_) return;
  listHeld_ = true;
  heldList_ = handle_;
  listedWhileHeld_ = handle_ ? lines_.count() : 0;
}

// Replays on the list box what happened during the hold. With 5 lines listed, then 3 appended and
// 2 dropped, it deletes index 0 twice, skips the 3 listed lines that remain and adds the 3 new
// ones.
void Tape::releaseList() {
  if (!listHeld_) return;
  listHeld_ = false;
  // A list box made meanwhile was filled with every line when it was created.
  if (handle_ && handle_ == heldList_) {
    if (!droppedWhileHeld_.empty()) {
      setRedraw(handle_, false);
      for (size_t i = 0; i < droppedWhileHeld_.size(); ++i) SendMessage(handle_, LB_DELETESTRING, 0, 0);
      setRedraw(handle_, true);
    }
    const LineNode* node = lines_.firstNode();
    for (int16_t i = 0; i < listedWhileHeld_ && node; ++i) node = node->next;
    if (node) {
      for (; node; node = node->next)
        SendMessage(handle_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(node->item));
      scrollToEnd();
    }
  }
  // The dropped lines can be destroyed only now, when no entry of the list box points to them any
  // more.
  droppedWhileHeld_.clear();
  heldList_ = 0;
  listedWhileHeld_ = 0;
}

void Tape::scrollToEnd() {
  if (handle_ && lines_.count() > visibleLines_)
    SendMessage(handle_, LB_SETTOPINDEX, static_cast<WPARAM>(lines_.count() - visibleLines_), 0);
}

// Appends to what the list box holds, so it needs an empty one; a second call would list each line
// twice.
void Tape::fill() {
  if (!handle_) return;
  setRedraw(handle_, false);
  for (const LineNode* node = lines_.firstNode(); node; node = node->next)
    SendMessage(handle_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(node->item));
  scrollToEnd();
  setRedraw(handle_, true);
  InvalidateRect(handle_, nullptr, TRUE);
  UpdateWindow(handle_);
}

void Tape::clear() {
  // Ending the hold first lets later lines reach the list box again. The list box is emptied
  // before destroyAllLines because its entries point to the lines about to be deleted.
  releaseList();
  if (handle_) {
    SendMessage(handle_, LB_RESETCONTENT, 0, 0);
    updateSelectionItems(false, true);
    SetFocus(shell::mainWindow);
  }
  destroyAllLines();
  file_.setModified(false);
}

void Tape::deleteSelected() {
  // During a hold the list box and lines_ can differ, and the indexes below must mean the same
  // line in both.
  releaseList();
  if (!handle_) return;
  const std::vector<int> indexes = selectedIndexes(handle_);
  LineList selected;
  for (int index : indexes) selected.append(lineAt(handle_, index));

  setRedraw(handle_, false);
  TapeLine* current = lines_.select(LineList::First);
  TapeLine* target = selected.select(LineList::First);
  size_t position = 0;
  int deleted = 0;
  // One pass is enough because the selected lines were collected by ascending index, which is also
  // their order in lines_.
  while (target && current) {
    if (current != target) {
      current = lines_.select(LineList::Next);
      continue;
    }
    // The indexes date from before the first deletion, so each is lowered by the deletions so far:
    // 2, 5 and 6 are deleted at 2, 4 and 4.
    SendMessage(handle_, LB_DELETESTRING, static_cast<WPARAM>(indexes[position] - deleted), 0);
    ++deleted;
    delete lines_.remove(LineList::Current);
    // remove has already moved the cursor to the successor; Next would skip a line.
    current = lines_.select(LineList::Current);
    target = selected.select(LineList::Next);
    ++position;
  }

  if (lines_.count() <= visibleLines_) {
    // In a list box with extended selection the up key selects the line it reaches, so the
    // selection is cleared after it.
    SendMessage(handle_, WM_VSCROLL, SB_TOP, 0);
    SendMessage(handle_, WM_KEYDOWN, VK_UP, 0);
    SendMessage(handle_, LB_SETSEL, FALSE, -1);
  }
  setRedraw(handle_, true);
  InvalidateRect(handle_, nullptr, TRUE);
  UpdateWindow(handle_);
  SetFocus(shell::mainWindow);
  updateSelectionItems(false, true);
}

// A command other than SELECT_ALL selects just the top visible line. The index -1 addresses all
// lines at once.
void Tape::selectLines(int16_t command) {
  if (!handle_ || SendMessage(handle_, LB_GETCOUNT, 0, 0) <= 0) return;
  if (command == menu_id::SELECT_ALL) {
    SendMessage(handle_, LB_SETSEL, TRUE, -1);
  } else {
    SendMessage(handle_, LB_SETSEL, FALSE, -1);
    LRESULT top = SendMessage(handle_, LB_GETTOPINDEX, 0, 0);
    SendMessage(handle_, LB_SETSEL, TRUE, top);
  }
  SetFocus(handle_);
  updateSelectionItems(true, false);
}

// The tape still owns the lines it appends here, so the caller's list must not be used after they
// are deleted.
int16_t Tape::selectedLines(LineList& list) const {
  int16_t count = 0;
  for (int index : selectedIndexes(handle_)) {
    if (TapeLine* line = lineAt(handle_, index)) {
      list.append(line);
      ++count;
    }
  }
  return count;
}

void Tape::refreshTexts() {
  for (const LineNode* node = lines_.firstNode(); node; node = node->next) node->item->number.refreshText();
  if (handle_) InvalidateRect(handle_, nullptr, TRUE);
}

// --- Layout --------------------------------------------------------------------------------

HWND Tape::create(int16_t y) {
  // The list box takes the whole outer rectangle, borders included, exactly as move() places it
  // later: created any smaller, its border would eat into the last line, and the newest line of
  // the tape, scrolled to the bottom, would be cut off until the next layout.
  x_ = static_cast<int16_t>(dialogX(4));
  y_ = y;
  width_ = static_cast<int16_t>(dialogX(108));
  height_ = listHeight(visibleLines_);
  handle_ = CreateWindow("ListBox", "",
                         WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_MULTIPLESEL |
                             LBS_OWNERDRAWFIXED | LBS_EXTENDEDSEL,
                         x_, y_, width_, height_, shell::mainWindow, 0, instanceHandle, nullptr);
  fill();
  return handle_;
}

// visibleLines_ may have changed since the last layout, so the height is worked out anew and the
// newest line scrolled back into view.
void Tape::move(int16_t y) {
  y_ = y;
  height_ = listHeight(visibleLines_);
  if (!handle_) return;
  MoveWindow(handle_, x_, y_, width_, height_, FALSE);
  scrollToEnd();
}

// Eight dialog units a line, as WM_MEASUREITEM reports, plus the top and bottom borders. A count
// of 0 gives the borders alone, which fitHeight uses.
int16_t Tape::listHeight(int16_t lineCount) {
  return static_cast<int16_t>(dialogY(static_cast<int16_t>(lineCount * 8)) +
                              2 * GetSystemMetrics(SM_CYBORDER));
}

int16_t Tape::layoutHeight() const {
  if (!visible_) return 0;
  return static_cast<int16_t>(listHeight(visibleLines_) + dialogY(3));
}

int16_t Tape::fitHeight(int16_t available) {
  const int lineHeight = dialogY(8);
  const int overhead = dialogY(3) + listHeight(0);
  if (available - overhead < lineHeight) {
    if (visible_) toggleVisible();
    return 0;
  }
  if (!visible_) toggleVisible();
  visibleLines_ = static_cast<int16_t>((available - overhead) / lineHeight);
  return static_cast<int16_t>(overhead + lineHeight * visibleLines_);
}

// --- Drawing -------------------------------------------------------------------------------

void Tape::ownerDraw(UINT message, LPARAM structure) {
  if (!structure) return;
  switch (message) {
    case WM_MEASUREITEM: {
      auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(structure);
      // A list box of fixed item height asks for this while CreateWindow is still running, so
      // handle_ cannot be checked here as drawItem does.
      measure->itemHeight = dialogY(8);
      tape::lineMargin = static_cast<int16_t>(dialogX(1));
      tape::symbolColumnWidth = static_cast<int16_t>(dialogX(12));
      break;
    }
    case WM_DRAWITEM:
      drawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(structure));
      break;
    default:
      // WM_DELETEITEM: the tape destroys its lines by its own operations.
      break;
  }
}

void Tape::drawItem(const DRAWITEMSTRUCT& item) {
  // Only the tape's own list box holds TapeLine addresses as item data.
  if (!handle_ || item.hwndItem != handle_) return;
  if (item.itemID < 0) {
    // An empty list box drawing its focus: the keyboard belongs to the main window.
    PostMessage(shell::mainWindow, WM_COMMAND, FOCUS_COMMAND, 0);
    return;
  }
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  // A change of focus alone paints nothing.
  if (item.itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    RECT rect = item.rcItem;
    rect.left += tape::lineMargin;
    rect.right -= tape::lineMargin;
    if (auto* line = reinterpret_cast<TapeLine*>(item.itemData)) {
      if (selected) {
        const COLORREF background = SetBkColor(item.hDC, GetSysColor(COLOR_HIGHLIGHT));
        const COLORREF text = SetTextColor(item.hDC, GetSysColor(COLOR_HIGHLIGHTTEXT));
        drawLine(*line, item.hDC, rect, tape::symbolColumnWidth, true);
        SetBkColor(item.hDC, background);
        SetTextColor(item.hDC, text);
      } else {
        // A line that has just lost its selection must be erased first, or the highlight would
        // stay behind the text.
        drawLine(*line, item.hDC, rect, tape::symbolColumnWidth, (item.itemAction & ODA_SELECT) != 0);
      }
    }
  }
  if (item.itemAction & ODA_SELECT) updateSelectionItems(selected, false);
}

void Tape::drawLine(TapeLine& line, HDC dc, const RECT& rect, int columnWidth, bool erase) {
  // ETO_OPAQUE with an empty text fills the rectangle with the current background colour.
  if (erase) ExtTextOut(dc, rect.right, rect.top, ETO_OPAQUE, &rect, "", 0, nullptr);
  if (line.isBlank()) return;

  // Set after drawItem has chosen the highlight colours, so a red line stays red while selected.
  const bool red = isRed(line);
  COLORREF savedColour = 0;
  if (red) savedColour = SetTextColor(dc, RGB(255, 0, 0));

  // With a right edge of 200 and a column of 24, the number ends at 176 and the prefix and symbol
  // are centred on 188.
  const int numberRight = rect.right - columnWidth;
  SetTextAlign(dc, TA_RIGHT);
  const char* text = line.number.text();
  TextOut(dc, numberRight, rect.top, text, static_cast<int>(std::strlen(text)));

  const char operatorColumn[2] = {line.prefix, line.symbol};
  SetTextAlign(dc, TA_CENTER);
  TextOut(dc, numberRight + columnWidth / 2, rect.top, operatorColumn, 2);

  if (red) SetTextColor(dc, savedColour);
}

// --- Selection -----------------------------------------------------------------------------

void Tape::updateSelectionItems(bool selected, bool force) {
  // With force the state is taken as given. Without it, the first selected line enables the menu
  // items and further ones return early, so the menu is not touched for each line drawn.
  if (force || (selected && tape::selectionState == 0)) {
    tape::selectionState = force ? (selected ? 1 : 0) : 1;
  } else if (!selected) {
    // One line has lost its selection, but others may still have theirs; the items are grayed only
    // when none is left.
    if (handle_ && SendMessage(handle_, LB_GETSELCOUNT, 0, 0) > 0) return;
    tape::selectionState = 0;
  } else {
    return;
  }
  if (!shell::menuBar) return;
  const UINT state = tape::selectionState ? MF_ENABLED : MF_GRAYED;
  for (UINT command : selectionCommands) EnableMenuItem(shell::menuBar, command, MF_BYCOMMAND | state);
}

// --- Settings ------------------------------------------------------------------------------

void Tape::readSettings() {
  readVisible();
  // The file is the user's to edit: a line count that no list box can show falls back to the
  // default rather than producing a window of negative or wrapped height.
  const int lines =
      static_cast<int>(GetPrivateProfileInt(settingsSection, "HistLines", defaultVisibleLines, settingsFile));
  // The cast above turns a stored "-3", returned as unsigned, back into -3, which fails this test
  // and gives 8.
  visibleLines_ = (lines >= 1 && lines <= tape::maxLines) ? static_cast<int16_t>(lines) : defaultVisibleLines;
  exitStyle_ =
      static_cast<int16_t>(GetPrivateProfileInt(settingsSection, "Exit Style", AskAboutSaving, settingsFile));

  char windowsDirectory[150] = "";
  GetWindowsDirectory(windowsDirectory, sizeof windowsDirectory);
  const std::string defaultTape = std::string(windowsDirectory) + "\\TAPE.SR";
  char lastTape[150] = "";
  GetPrivateProfileString(settingsSection, "Last Tape", defaultTape.c_str(), lastTape, sizeof lastTape,
                          settingsFile);
  file_.setDefaults(lastTape, ".SR");
}

void Tape::writeSettings() const {
  // Keys new to the file appear in the order of these calls, and the settings test compares that
  // order.
  writeVisible();
  char value[16];
  wsprintf(value, "%d", visibleLines_);
  WritePrivateProfileString(settingsSection, "HistLines", value, settingsFile);
  wsprintf(value, "%d", exitStyle_);
  WritePrivateProfileString(settingsSection, "Exit Style", value, settingsFile);
}
