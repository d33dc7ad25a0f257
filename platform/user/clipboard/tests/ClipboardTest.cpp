/*
 * Drives the Windows clipboard calls a program would make against the process's one Clipboard
 * object. The fixture clears that shared object before and after each test, so formats left by one
 * test do not reach the next. Blocks come from textBlock, pass to the clipboard when
 * SetClipboardData accepts them, and are then no longer the test's to free.
 */
#include "platform/user/clipboard/Clipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "windows.h"

namespace {

HGLOBAL textBlock(const char* text) {
  // The size counts the terminating zero, so "one" takes 4 bytes and textOf can read the block
  // back as a C string.
  const DWORD size = static_cast<DWORD>(std::strlen(text) + 1);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
  std::memcpy(GlobalLock(memory), text, size);
  GlobalUnlock(memory);
  return memory;
}

std::string textOf(HANDLE memory) {
  const char* text = static_cast<const char*>(GlobalLock(memory));
  // A block that cannot be locked reads as an empty string, so a missing format shows up as a
  // failed comparison and not as a crash.
  std::string copy = text ? text : "";
  GlobalUnlock(memory);
  return copy;
}

class ClipboardTest : public testing::Test {
 protected:
  void SetUp() override { platform::Clipboard::instance().clear(); }
  void TearDown() override { platform::Clipboard::instance().clear(); }
};

TEST_F(ClipboardTest, DataGoesInOnlyWhileOpenAndOutlivesTheClose) {
  HGLOBAL early = textBlock("early");
  EXPECT_EQ(SetClipboardData(CF_TEXT, early), 0u);
  // The clipboard refused this block, so it still belongs to the test.
  GlobalFree(early);

  ASSERT_TRUE(OpenClipboard(0));
  ASSERT_TRUE(EmptyClipboard());
  HGLOBAL memory = textBlock("12.50\t+");
  EXPECT_EQ(SetClipboardData(CF_TEXT, memory), memory);
  ASSERT_TRUE(CloseClipboard());

  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_EQ(GetClipboardData(CF_TEXT), 0u) << "reading needs the clipboard open";
  ASSERT_TRUE(OpenClipboard(0));
  EXPECT_EQ(textOf(GetClipboardData(CF_TEXT)), "12.50\t+");
  CloseClipboard();
}

TEST_F(ClipboardTest, EmptyingFreesTheOldDataAndReplacingAFormatKeepsOneEntry) {
  ASSERT_TRUE(OpenClipboard(0));
  EmptyClipboard();
  HGLOBAL first = textBlock("one");
  SetClipboardData(CF_TEXT, first);
  HGLOBAL second = textBlock("two");
  SetClipboardData(CF_TEXT, second);
  EXPECT_EQ(CountClipboardFormats(), 1);
  EXPECT_EQ(GlobalFlags(first), static_cast<UINT>(GMEM_INVALID_HANDLE)) << "the replaced block is freed";
  EmptyClipboard();
  EXPECT_EQ(GlobalFlags(second), static_cast<UINT>(GMEM_INVALID_HANDLE));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  CloseClipboard();
}

TEST_F(ClipboardTest, RegisteredFormatsAreSharedByNameAndEnumeratedInOrder) {
  const UINT rtf = RegisterClipboardFormat("Rich Text Format");
  EXPECT_GE(rtf, 0xC000u);
  EXPECT_EQ(RegisterClipboardFormat("rich text format"), rtf);
  char name[64];
  // The result counts the characters without the terminating zero: "Rich Text Format" has 16.
  EXPECT_EQ(GetClipboardFormatName(rtf, name, sizeof name), 16);
  EXPECT_STREQ(name, "Rich Text Format");
  EXPECT_EQ(GetClipboardFormatName(CF_TEXT, name, sizeof name), 0);

  ASSERT_TRUE(OpenClipboard(0));
  EmptyClipboard();
  SetClipboardData(CF_TEXT, textBlock("a"));
  SetClipboardData(rtf, textBlock("{\\rtf1 a}"));
  // Enumeration starts from 0 and passes the last format returned each time; a result of 0 ends
  // it.
  EXPECT_EQ(EnumClipboardFormats(0), static_cast<UINT>(CF_TEXT));
  EXPECT_EQ(EnumClipboardFormats(CF_TEXT), rtf);
  EXPECT_EQ(EnumClipboardFormats(rtf), 0u);
  CloseClipboard();
}

TEST_F(ClipboardTest, ChangeListenerHearsAboutNewContentsOnce) {
  int changes = 0;
  platform::Clipboard::instance().setChangeListener([&] { ++changes; });
  ASSERT_TRUE(OpenClipboard(0));
  CloseClipboard();
  EXPECT_EQ(changes, 0) << "opening and closing alone changes nothing";
  ASSERT_TRUE(OpenClipboard(0));
  EmptyClipboard();
  SetClipboardData(CF_TEXT, textBlock("x"));
  CloseClipboard();
  EXPECT_EQ(changes, 1);
  // The listener refers to a local variable, and TearDown clears the clipboard after this body has
  // returned, so it is taken away here.
  platform::Clipboard::instance().setChangeListener(nullptr);
}

}  // namespace
