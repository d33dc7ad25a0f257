/*
 * Links and unlinks nodes around one cursor that select and remove both move, and deletes nodes
 * but not the lines they point to.
 */
#include "calculator/tape/LineList.h"

LineList::~LineList() {
  LineNode* node = first_;
  while (node) {
    LineNode* next = node->next;
    delete node;
    node = next;
  }
}

TapeLine* LineList::select(int16_t position) {
  switch (position) {
    case First:
      cursor_ = first_;
      break;
    case Last:
      cursor_ = last_;
      break;
    case Next:
      // Past the end the cursor is null and Next leaves it so; First or Last sets it again.
      if (cursor_) cursor_ = cursor_->next;
      break;
    default:
      break;
  }
  return cursor_ ? cursor_->item : nullptr;
}

void LineList::append(TapeLine* item) {
  auto* node = new LineNode{nullptr, last_, item};
  if (last_) last_->next = node;
  last_ = node;
  if (!first_) first_ = node;
  ++count_;
}

TapeLine* LineList::remove(int16_t position) {
  TapeLine* item = select(position);
  if (!cursor_) return nullptr;
  LineNode* node = cursor_;
  if (node->previous)
    node->previous->next = node->next;
  else
    first_ = node->next;
  if (node->next)
    node->next->previous = node->previous;
  else
    last_ = node->previous;
  // The cursor must move on before its node is deleted.
  cursor_ = node->next;
  delete node;
  --count_;
  return item;
}
