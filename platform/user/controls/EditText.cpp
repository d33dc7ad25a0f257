/*
 * Holds a single line of text with a caret and an anchor, the selection being whatever lies
 * between them. Text coming in passes through the case and line-break conversion, and edits of a
 * selection all go through replaceSelection. Both positions stay within 0 and the text length,
 * which the substring and erase calls rely on.
 */
#include "platform/user/controls/EditText.h"

#include <algorithm>

namespace platform::controls {

namespace {

// Case mapping of the Windows-1252 letters.
unsigned char upperOf(unsigned char c) {
  if (c >= 'a' && c <= 'z') return (unsigned char)(c - 32);
  // 0xF7 is the division sign, which sits among the letters but has no case; lowerOf skips the
  // multiplication sign 0xD7 likewise.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return (unsigned char)(c - 32);
  switch (c) {
    case 0x9A:
      return 0x8A;
    case 0x9C:
      return 0x8C;
    case 0x9E:
      return 0x8E;
    case 0xFF:
      return 0x9F;
    default:
      return c;
  }
}

unsigned char lowerOf(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return (unsigned char)(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return (unsigned char)(c + 32);
  switch (c) {
    case 0x8A:
      return 0x9A;
    case 0x8C:
      return 0x9C;
    case 0x8E:
      return 0x9E;
    case 0x9F:
      return 0xFF;
    default:
      return c;
  }
}

// Only blanks and tabs separate words, so punctuation counts as part of a word.
bool isWordCharacter(char c) {
  return c != ' ' && c != '\t';
}

}  // namespace

std::string EditText::converted(const std::string& text) const {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // A single-line edit holds one line: a pasted line break ends what is taken.
    if (c == '\r' || c == '\n') break;
    unsigned char u = (unsigned char)c;
    if (style_ & ES_UPPERCASE)
      u = upperOf(u);
    else if (style_ & ES_LOWERCASE)
      u = lowerOf(u);
    out.push_back((char)u);
  }
  return out;
}

void EditText::setText(const std::string& text) {
  // The limit is not applied here, so the text may end up longer than limit_.
  text_ = converted(text);
  caret_ = anchor_ = 0;
}

void EditText::select(int anchor, int caret) {
  int length = (int)text_.size();
  anchor_ = std::clamp(anchor, 0, length);
  caret_ = std::clamp(caret, 0, length);
}

void EditText::moveCaret(int to, bool extend) {
  caret_ = std::clamp(to, 0, (int)text_.size());
  if (!extend) anchor_ = caret_;
}

bool EditText::replaceSelection(const std::string& text, const Fits& fits, bool* changed) {
  std::string insert = converted(text);
  int start = selectionStart(), end = selectionEnd();
  std::string before = text_.substr(0, start), after = text_.substr(end);
  // Room is counted with the selection already removed: at limit 10, a full text with 3 characters
  // selected leaves room for 3. It is negative when the text already exceeds the limit, hence the
  // max below.
  int room = limit_ - (int)(before.size() + after.size());
  bool complete = true;
  if ((int)insert.size() > room) {
    insert.resize(std::max(room, 0));
    complete = false;
  }
  if (fits) {
    // Characters are dropped from the end of the insertion only; the text around it is never
    // shortened to fit.
    while (!insert.empty() && !fits(before + insert + after)) {
      insert.pop_back();
      complete = false;
    }
  }
  bool differs = start != end || !insert.empty();
  text_ = before + insert + after;
  caret_ = anchor_ = start + (int)insert.size();
  if (changed) *changed = differs;
  // False needs a non-empty request of which everything was cut. Text that starts with a line
  // break converts to nothing without being cut, so it still returns true.
  return complete || !insert.empty() || text.empty();
}

bool EditText::deleteBackward() {
  if (hasSelection()) {
    bool changed = false;
    replaceSelection("", nullptr, &changed);
    return changed;
  }
  if (caret_ == 0) return false;
  text_.erase(caret_ - 1, 1);
  anchor_ = --caret_;
  return true;
}

bool EditText::deleteForward() {
  if (hasSelection()) {
    bool changed = false;
    replaceSelection("", nullptr, &changed);
    return changed;
  }
  if (caret_ >= (int)text_.size()) return false;
  text_.erase(caret_, 1);
  return true;
}

// Skips blanks to the left, then the word before them: in "one  two", 5 leads to 0.
int EditText::wordStart(int from) const {
  int at = std::clamp(from, 0, (int)text_.size());
  while (at > 0 && !isWordCharacter(text_[at - 1])) --at;
  while (at > 0 && isWordCharacter(text_[at - 1])) --at;
  return at;
}

// Stops after the blanks that follow the word, at the start of the next one: in "one  two", 0
// leads to 5.
int EditText::wordEnd(int from) const {
  int length = (int)text_.size();
  int at = std::clamp(from, 0, length);
  while (at < length && isWordCharacter(text_[at])) ++at;
  while (at < length && !isWordCharacter(text_[at])) ++at;
  return at;
}

}  // namespace platform::controls
