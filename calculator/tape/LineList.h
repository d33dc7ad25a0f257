// A doubly linked list of tape lines with one cursor for iteration. It does not own its lines:
// the tape's own list and the temporary lists of selected lines share the same TapeLine records.
#pragma once

#include <cstdint>

class TapeLine;

struct LineNode {
  LineNode* next = nullptr;
  LineNode* previous = nullptr;
  TapeLine* item = nullptr;
};

class LineList {
 public:
  // Where select and remove put the cursor before they act.
  enum Position : int16_t { First = 0, Last = 1, Next = 2, Current = 3 };

  LineList() = default;
  ~LineList();
  LineList(const LineList&) = delete;
  LineList& operator=(const LineList&) = delete;

  // Moves the cursor by position and returns its item, or null when the cursor is off the list.
  TapeLine* select(int16_t position);
  void append(TapeLine* item);
  // Moves the cursor by position, unlinks the node there and leaves the cursor on its successor.
  // Returns the unlinked item (the caller decides whether to destroy it), or null.
  TapeLine* remove(int16_t position);

  int16_t count() const { return count_; }
  const LineNode* firstNode() const { return first_; }
  const LineNode* lastNode() const { return last_; }

 private:
  LineNode* cursor_ = nullptr;
  LineNode* first_ = nullptr;
  int16_t count_ = 0;
  LineNode* last_ = nullptr;
};
