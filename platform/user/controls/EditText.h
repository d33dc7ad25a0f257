// The text of a single-line edit control with its selection: typing, deleting, replacing, caret
// moves, the case styles and the text limit. Knows nothing of windows, drawing or the clipboard;
// whether a text still fits the control's width is asked of the caller.
#pragma once

#include <functional>
#include <string>

#include "windows.h"

namespace platform::controls {

class EditText {
 public:
  using Fits = std::function<bool(const std::string&)>;
  static constexpr int defaultLimit = 30000;

  explicit EditText(DWORD style = 0) : style_(style) {}

  const std::string& text() const { return text_; }
  int caret() const { return caret_; }
  int anchor() const { return anchor_; }
  int selectionStart() const { return caret_ < anchor_ ? caret_ : anchor_; }
  int selectionEnd() const { return caret_ < anchor_ ? anchor_ : caret_; }
  bool hasSelection() const { return caret_ != anchor_; }
  std::string selectedText() const {
    return text_.substr(selectionStart(), selectionEnd() - selectionStart());
  }
  int limit() const { return limit_; }

  // WM_SETTEXT: the whole text, converted to the case style; the caret goes to the start.
  void setText(const std::string& text);
  // 0 means the largest limit.
  void setLimit(int limit) { limit_ = limit <= 0 ? defaultLimit : limit; }
  // anchor and caret are clamped to the text.
  void select(int anchor, int caret);
  void moveCaret(int to, bool extend);

  // Replaces the selection with text (converted to the case style). What does not fit the limit
  // or, with fits given, the width is left out. Returns false when nothing could be inserted
  // although something was asked for (the caller beeps); changed tells whether the text changed.
  bool replaceSelection(const std::string& text, const Fits& fits, bool* changed);
  // Backspace and Delete: the selection, or one character before or after the caret.
  bool deleteBackward();
  bool deleteForward();

  int wordStart(int from) const;
  int wordEnd(int from) const;

 private:
  std::string converted(const std::string& text) const;

  DWORD style_;
  std::string text_;
  int caret_ = 0;
  int anchor_ = 0;
  int limit_ = defaultLimit;
};

}  // namespace platform::controls
