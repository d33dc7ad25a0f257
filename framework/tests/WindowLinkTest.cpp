/*
 * Checks that objects of a small concrete subclass of WindowLink enter a shared list when built,
 * leave it when destroyed, and can be found by window handle. The list is process-wide, so each
 * test counts on an empty list at its start, and its local objects empty it again on the way out.
 */
#include "framework/WindowLink.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class Link : public WindowLink {
 public:
  explicit Link(HWND window = 0) { handle = window; }
  LRESULT handleMessage(UINT, WPARAM, LPARAM) override { return 0; }
};

// The list from the head along next, checking every previous pointer on the way.
std::vector<WindowLink*> walk() {
  std::vector<WindowLink*> links;
  WindowLink* before = nullptr;
  for (WindowLink* link = windowList; link; link = link->next) {
    // EXPECT is needed here, as ASSERT would return without a value from a function that has one.
    EXPECT_EQ(link->previous, before);
    links.push_back(link);
    before = link;
  }
  return links;
}

TEST(WindowLink, EmptyListFindsNothing) {
  ASSERT_EQ(windowList, nullptr);
  EXPECT_EQ(WindowLink::find(0), nullptr);
  EXPECT_EQ(WindowLink::find(0x1234), nullptr);
}

TEST(WindowLink, ObjectsAreLinkedNewestFirstFromConstructionOn) {
  Link never;
  EXPECT_EQ(never.handle, 0u);
  EXPECT_EQ(windowList, &never);
  EXPECT_EQ(WindowLink::find(0), &never) << "an object without a window is still in the list";
  Link a(0x2001), b(0x2002);
  EXPECT_EQ(walk(), (std::vector<WindowLink*>{&b, &a, &never}));
  EXPECT_EQ(WindowLink::find(0x2001), &a);
  EXPECT_EQ(WindowLink::find(0x2002), &b);
  EXPECT_EQ(WindowLink::find(0x2003), nullptr);
}

TEST(WindowLink, DestroyingInAnyOrderKeepsTheListWhole) {
  // Every order of removing three objects: head, middle and tail in each position.
  int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  for (auto& order : orders) {
    std::unique_ptr<Link> links[3];
    for (int i = 0; i < 3; ++i) links[i] = std::make_unique<Link>((HWND)(0x3000 + i));
    // Newest first, as the list is: for the order {1, 0, 2} the list must shrink from 2, 1, 0 to
    // 2, 0, then to 2, then to nothing.
    std::vector<Link*> alive = {links[2].get(), links[1].get(), links[0].get()};
    for (int step = 0; step < 3; ++step) {
      Link* going = links[order[step]].get();
      std::erase(alive, going);
      links[order[step]].reset();
      EXPECT_EQ(walk(), std::vector<WindowLink*>(alive.begin(), alive.end()));
      EXPECT_EQ(WindowLink::find((HWND)(0x3000 + order[step])), nullptr);
    }
    EXPECT_EQ(windowList, nullptr);
  }
}

}  // namespace
