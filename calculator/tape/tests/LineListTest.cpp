/*
 * Checks the linked list of tape lines: its order in both directions, the cursor that select
 * moves, and removal at the head, in the middle and at the tail. The fixture owns the lines in a
 * vector and gives the list their addresses, so a removed line still exists and can be appended
 * again. Orders are read both through the cursor and directly over the node links, so a link
 * broken in one direction shows up.
 */
#include "calculator/tape/LineList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/shell/ShellState.h"
#include "calculator/tape/TapeLine.h"

namespace {

// Three distinct lines whose symbols name them, so an order reads as a string.
class LineListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shell::resetState();
    // Growing the vector can move its elements, so their addresses are taken in a second loop,
    // once all three lines exist.
    for (char symbol : std::string("abc")) lines.emplace_back(1.0, '+', symbol);
    for (TapeLine& line : lines) list.append(&line);
  }

  std::string forward() {
    std::string order;
    // Reading the order uses up the list's own cursor and leaves it off the end; backward walks
    // the nodes and leaves the cursor alone.
    for (TapeLine* line = list.select(LineList::First); line; line = list.select(LineList::Next))
      order += line->symbol;
    return order;
  }
  std::string backward() const {
    std::string order;
    for (const LineNode* node = list.lastNode(); node; node = node->previous) order += node->item->symbol;
    return order;
  }

  // Declared before the list, so the list is destroyed first, while the lines it points to still
  // exist.
  std::vector<TapeLine> lines;
  LineList list;
};

TEST_F(LineListTest, AppendKeepsOrderBothWays) {
  EXPECT_EQ(list.count(), 3);
  EXPECT_EQ(forward(), "abc");
  EXPECT_EQ(backward(), "cba");
}

TEST_F(LineListTest, SelectMovesTheCursorByPosition) {
  EXPECT_EQ(list.select(LineList::Last)->symbol, 'c');
  EXPECT_EQ(list.select(LineList::Next), nullptr);  // past the end
  EXPECT_EQ(list.select(LineList::Next), nullptr);  // stays off the list
  EXPECT_EQ(list.select(LineList::First)->symbol, 'a');
  EXPECT_EQ(list.select(LineList::Next)->symbol, 'b');
  EXPECT_EQ(list.select(LineList::Current)->symbol, 'b');
}

TEST_F(LineListTest, RemoveUnlinksAtEveryPlaceAndLeavesTheCursorOnTheSuccessor) {
  struct Case {
    int steps;  // Next steps after First before removing
    std::string remaining;
    char cursorAfter;  // 0: off the list
  };
  // One step from a puts the cursor on b; removing b leaves "ac" with the cursor on c. Removing c
  // leaves no successor, so the cursor is off the list.
  const Case cases[] = {{0, "bc", 'b'}, {1, "ac", 'c'}, {2, "ab", 0}};
  for (const Case& c : cases) {
    LineList local;
    for (TapeLine& line : lines) local.append(&line);
    local.select(LineList::First);
    for (int i = 0; i < c.steps; ++i) local.select(LineList::Next);
    TapeLine* removed = local.remove(LineList::Current);
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(removed->symbol, lines[static_cast<size_t>(c.steps)].symbol);
    TapeLine* cursor = local.select(LineList::Current);
    EXPECT_EQ(cursor ? cursor->symbol : 0, c.cursorAfter) << c.steps;
    std::string order;
    for (const LineNode* node = local.firstNode(); node; node = node->next) order += node->item->symbol;
    std::string reverse;
    for (const LineNode* node = local.lastNode(); node; node = node->previous) reverse += node->item->symbol;
    EXPECT_EQ(order, c.remaining);
    EXPECT_EQ(reverse, std::string(c.remaining.rbegin(), c.remaining.rend()));
    EXPECT_EQ(local.count(), 2);
  }
}

TEST_F(LineListTest, RemovingEverythingEmptiesTheList) {
  // Three removals take a, b and c; the fourth finds an empty list and gets null, which ends the
  // loop.
  while (list.remove(LineList::First)) {
  }
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(list.firstNode(), nullptr);
  EXPECT_EQ(list.lastNode(), nullptr);
  EXPECT_EQ(list.remove(LineList::Last), nullptr);
  list.append(&lines[1]);  // usable again
  EXPECT_EQ(forward(), "b");
}

}  // namespace
