// The calculator's paper strip: owns every TapeLine the engine hands over, shows the lines in an
// owner-drawn list box at the top of the main window, keeps the selection's menu items and the
// tape file. Does no arithmetic; printing and the clipboard build on its lines.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "calculator/shell/Component.h"
#include "calculator/tape/LineList.h"
#include "calculator/tape/TapeLine.h"
#include "framework/FileObject.h"
#include "framework/String.h"
#include "windows.h"

class Tape : public Component {
 public:
  // What happens to an unsaved tape before it is discarded.
  enum ExitStyle : int16_t { SaveTape = 0, IgnoreTape = 1, AskAboutSaving = 2 };

  Tape();
  ~Tape() override;
  Tape(const Tape&) = delete;
  Tape& operator=(const Tape&) = delete;

  // Layout protocol with the main window.
  HWND create(int16_t y) override;
  void move(int16_t y) override;
  int16_t layoutHeight() const;
  // Fits the list into the available pixels; hides the tape when not one line fits.
  int16_t fitHeight(int16_t available);
  static int16_t listHeight(int16_t lineCount);

  // The tape takes the line over; it may insert a blank line after a total and drops the oldest
  // line beyond the limit.
  void addLine(std::unique_ptr<TapeLine> line);
  // Between the two, lines are added to the tape but not yet to the list box; releaseList then
  // brings the list box to what adding them one by one would have left (the same items, top
  // and selection), with one message for each line that still shows and each old one that
  // went. A paste of a million numbers so pays for 150. No message may be dispatched in
  // between: the list box still shows the tape as it was.
  void holdList();
  void releaseList();
  void fill();
  void clear();
  void deleteSelected();
  // 39 (Select All) selects every line; anything else (Tab) the top visible one.
  void selectLines(int16_t command);
  // Appends the selected lines, in tape order, to the caller's list; the lines stay the tape's.
  int16_t selectedLines(LineList& list) const;
  void refreshTexts();

  // WM_MEASUREITEM, WM_DRAWITEM and WM_DELETEITEM of the list box, forwarded by the main window.
  void ownerDraw(UINT message, LPARAM structure);
  // Draws one line into any DC (the screen's list box or a printer page).
  static void drawLine(TapeLine& line, HDC dc, const RECT& rect, int columnWidth, bool erase);
  void updateSelectionItems(bool selected, bool force);

  void readSettings();
  void writeSettings() const;

  // Tape files: the File menu commands 11 to 16.
  void fileCommand(int16_t command);
  // 1 when the tape may be discarded, 0 when the user cancelled. closing: the program is to end
  // (WM_CLOSE), so a save on the user's behalf that failed asks whether to end without it.
  int16_t queryDiscard(bool closing = false);
  int16_t askToSave();
  int16_t askToExitUnsaved();
  void load();
  // 1 when the tape was written whole; 0 when the user cancelled (no name, or no overwrite);
  // -1 when the file could not be opened or written (reported; an old file stays whole).
  int16_t save();
  // The tape file's bytes. Reads a whole file into fresh lines and gives the message to show when
  // the file is refused (null when it was read); writes every line.
  static const char* readTapeFile(FILE* stream, std::vector<std::unique_ptr<TapeLine>>& into);
  bool writeTapeFile(FILE* stream) const;

  // Command 16: prints every line on the default printer under the tape file's name
  // (TapePrinter.cpp).
  void print();
  // The selected lines as plain text and as RTF for the clipboard, command 32 with the operator
  // column, 361 without (TapeClipboard.cpp).
  void clipboardTexts(int16_t command, String& text, String& rtf) const;

  // The tape configuration dialog (command 211): 1 when the user confirmed.
  int16_t configure();

  LineList& lines() { return lines_; }
  const LineList& lines() const { return lines_; }
  int16_t exitStyle() const { return exitStyle_; }
  void setExitStyle(int16_t style) { exitStyle_ = style; }
  int16_t visibleLines() const { return visibleLines_; }
  void setVisibleLines(int16_t count) { visibleLines_ = count; }
  FileObject& file() { return file_; }
  const FileObject& file() const { return file_; }

 private:
  void drawItem(const DRAWITEMSTRUCT& item);
  void scrollToEnd();
  void dropOldestLine();
  void destroyAllLines();
  void rememberLastTape() const;

  LineList lines_;
  int16_t exitStyle_ = AskAboutSaving;
  FileObject file_;
  int16_t visibleLines_ = 5;

  // While the list box is held: the list box, how many lines at the front of lines_ it holds,
  // and the lines dropped meanwhile, which stay alive while they are still its items.
  bool listHeld_ = false;
  HWND heldList_ = 0;
  int16_t listedWhileHeld_ = 0;
  std::vector<std::unique_ptr<TapeLine>> droppedWhileHeld_;
};
