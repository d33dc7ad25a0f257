/*
 * Moves text between the tape, the entry line and the clipboard. A copy opens and empties the
 * clipboard, builds the text, hands each format over in a memory block of its own and closes it;
 * tape lines go out as RTF and plain text, the entry as plain text alone. A paste copies the
 * clipboard's text into a string and gives that to the engine. Once opened, the clipboard is
 * closed on each path, whether or not the transfer worked.
 */
#include "calculator/tape/TapeClipboard.h"

#include <cstring>
#include <string>

#include "calculator/engine/Engine.h"
#include "calculator/shell/EntryLine.h"
#include "calculator/shell/ShellState.h"
#include "calculator/tape/LineList.h"
#include "calculator/tape/Tape.h"

namespace {

// Sets a right-aligned tab stop at 2160 twips (1.5 inches) for the number and a centred one at
// 2520 (1.75 inches) for the operator. The opening brace is closed in clipboardTexts.
constexpr const char* RTF_HEADER = "{\\rtf1\\ansi \\tqr\\tx2160\\tqc\\tx2520 ";

void complain(const char* text, const char* caption = nullptr) {
  MessageBox(shell::mainWindow, text, caption, MB_ICONEXCLAMATION);
}

}  // namespace

void Tape::clipboardTexts(int16_t command, String& text, String& rtf) const {
  LineList selected;
  const int16_t count = selectedLines(selected);
  text.assign("");
  rtf.assign("");
  if (count == 0) {
    MessageBox(shell::mainWindow, "No Tape Lines Selected!", "Reminder", MB_ICONINFORMATION);
    return;
  }
  // Built in std::string and handed over once: appending to String copies the whole text each time.
  std::string plain;
  std::string rich = RTF_HEADER;
  for (const LineNode* node = selected.firstNode(); node; node = node->next) {
    TapeLine& line = *node->item;
    if (!line.isBlank()) {
      const char* number = line.number.text();
      plain += number;
      rich += "\\tab ";
      rich += number;
      // With command 32, the number 5 with prefix ' ' and symbol '+' becomes "5", a tab, " +" in
      // the plain text.
      if (command == 32) {
        plain += '\t';
        plain += line.prefix;
        plain += line.symbol;
        rich += "\\tab ";
        rich += line.prefix;
        rich += line.symbol;
      }
    }
    plain += "\r\n";
    rich += "\\line ";
  }
  // The last six-character "\line " gives way to the paragraph end and the closing brace. At least
  // one exists here, because an empty selection has already returned.
  rich.replace(rich.rfind("\\line "), 6, "\\par }");
  // A single number goes out without its CR and LF, so it pastes into a field as the bare number.
  if (command == 361 && count == 1) plain.resize(plain.size() - 2);
  text.assign(plain.c_str());
  rtf.assign(rich.c_str());
}

bool putClipboardText(UINT format, const String& text) {
  const char* chars = text.text() ? text.text() : "";
  const size_t size = std::strlen(chars) + 1;
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(size));
  if (!memory) {
    complain("Out of memory!");
    return false;
  }
  void* block = GlobalLock(memory);
  if (!block) {
    GlobalFree(memory);
    complain("Unable to lock memory!");
    return false;
  }
  std::memcpy(block, chars, size);
  GlobalUnlock(memory);
  // On success the system owns the memory and it must not be freed here; after a failure it is
  // still ours.
  if (!SetClipboardData(format, memory)) {
    GlobalFree(memory);
    return false;
  }
  return true;
}

void copyToClipboard(int16_t command, const Tape& tape, const EntryLine& entry) {
  if (!OpenClipboard(shell::mainWindow)) {
    complain("Unable to open clipboard!");
    return;
  }
  EmptyClipboard();
  String text;
  String rtf;
  if (command == 362) {
    text.assign(std::string(entry.text(), entry.length()).c_str());
  } else {
    tape.clipboardTexts(command, text, rtf);
    putClipboardText(RegisterClipboardFormat("Rich Text Format"), rtf);
  }
  putClipboardText(CF_TEXT, text);
  CloseClipboard();
}

void pasteFromClipboard(int16_t command, Engine& engine) {
  if (!OpenClipboard(shell::mainWindow)) {
    complain("Unable to open clipboard.");
    return;
  }
  HANDLE data = GetClipboardData(CF_TEXT);
  if (!data) {
    complain("Unable to get applicable input.");
  } else if (const char* locked = static_cast<const char*>(GlobalLock(data))) {
    // Another program filled this block: read no further than it reaches, zero or not.
    const size_t size = GlobalSize(data);
    const void* end = std::memchr(locked, 0, size);
    const std::string text(locked, end ? static_cast<const char*>(end) - locked : size);
    if (engine.pasteText(text.c_str(), command) == 0) complain("Problem with data!", "Paste");
    // The block belongs to the clipboard, so it is unlocked but not freed.
    GlobalUnlock(data);
  } else {
    complain("Unable to lock memory.");
  }
  CloseClipboard();
}
