/*
 * Tests the kernel's memory blocks, atoms and string functions through the Windows calls that
 * programs use. Memory blocks and global atoms live in process-wide tables, so the fixture for
 * those tests empties both before each one; without that, counts left by one test would change the
 * results of the next. The string tests share no state and use no fixture. Many checks build on
 * the lines before them, so the order of calls inside a test matters.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "platform/kernel/AtomTable.h"
#include "platform/kernel/GlobalMemory.h"
#include "windows.h"

namespace {

// Both tables are cleared in every case, so a fixture derived from this one need not know which of
// the two its tests touch.
class KernelState : public testing::Test {
 protected:
  void SetUp() override {
    platform::GlobalMemory::instance().clear();
    platform::AtomTable::global().clear();
  }
};

class Memory : public KernelState {};

TEST_F(Memory, MoveableBlocksCountLocksAndKeepTheirAddress) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, 100);
  ASSERT_NE(memory, 0u);
  EXPECT_EQ(GlobalSize(memory), 100u);
  // Only the sharing flag comes back: the moveable and zero-fill flags are not reported, and the
  // lock count in the low bits is still 0.
  EXPECT_EQ(GlobalFlags(memory), static_cast<UINT>(GMEM_DDESHARE));
  auto* first = static_cast<char*>(GlobalLock(memory));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(std::string(first, 100), std::string(100, '\0'));
  strcpy(first, "kept");
  EXPECT_EQ(GlobalLock(memory), first);
  // The two locks above are counted in the low bits, which the mask separates from the sharing
  // flag.
  EXPECT_EQ(GlobalFlags(memory) & GMEM_LOCKCOUNT, 2u);
  EXPECT_EQ(GlobalReAlloc(memory, 200, 0), 0u);  // a locked block cannot move
  EXPECT_TRUE(GlobalUnlock(memory));             // still locked once
  EXPECT_FALSE(GlobalUnlock(memory));
  EXPECT_FALSE(GlobalUnlock(memory));  // nothing left to unlock

  // With the count back at 0 the resize succeeds and keeps the handle. Bytes 0 to 99 keep their
  // content and only the added bytes 100 to 199 are zeroed.
  EXPECT_EQ(GlobalReAlloc(memory, 200, GMEM_ZEROINIT), memory);
  EXPECT_EQ(GlobalSize(memory), 200u);
  auto* grown = static_cast<char*>(GlobalLock(memory));
  EXPECT_STREQ(grown, "kept");
  EXPECT_EQ(std::string(grown + 100, 100), std::string(100, '\0'));
  GlobalUnlock(memory);

  // A successful free returns 0 and a failed one returns the handle, so the second call reports
  // its failure by giving the handle back.
  EXPECT_EQ(GlobalFree(memory), 0u);
  EXPECT_EQ(GlobalFree(memory), memory);  // not twice
  EXPECT_EQ(GlobalLock(memory), nullptr);
  EXPECT_EQ(GlobalSize(memory), 0u);
  EXPECT_EQ(GlobalFlags(memory), static_cast<UINT>(GMEM_INVALID_HANDLE));
}

TEST_F(Memory, FixedAndEmptyBlocksAndRefusedSizes) {
  HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 16);
  ASSERT_NE(fixed, 0u);
  EXPECT_NE(GlobalLock(fixed), nullptr);
  EXPECT_EQ(GlobalFlags(fixed), 0u);  // fixed blocks keep no lock count
  // A block of size 0 still gets a handle of its own, so 0 as a handle always means failure here.
  HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
  ASSERT_NE(empty, 0u);
  EXPECT_NE(empty, fixed);
  EXPECT_EQ(GlobalSize(empty), 0u);
  EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 0xFFFFFFFFu), 0u);
  // A refused resize leaves the old block in place with its old size of 16.
  EXPECT_EQ(GlobalReAlloc(fixed, 0xFFFFFFFFu, 0), 0u);
  EXPECT_EQ(GlobalSize(fixed), 16u);
  EXPECT_EQ(GlobalLock(0), nullptr);
}

class Atoms : public KernelState {};

TEST_F(Atoms, AreCountedAndFoundWithoutRegardToCase) {
  ATOM service = GlobalAddAtom("PROGMAN");
  // String atoms start at 0xC000; the values below are left to integer atoms.
  EXPECT_GE(service, 0xC000);
  // Adding the name again in another case returns the same atom and raises its count to 2, which
  // is why two deletes are needed below.
  EXPECT_EQ(GlobalAddAtom("progman"), service);
  EXPECT_EQ(GlobalFindAtom("ProgMan"), service);
  char name[32];
  EXPECT_EQ(GlobalGetAtomName(service, name, sizeof name), 7u);
  EXPECT_STREQ(name, "PROGMAN");  // as first added
  // The size includes the terminator, so 4 bytes hold "PRO" and a null, and the result counts 3
  // characters.
  EXPECT_EQ(GlobalGetAtomName(service, name, 4), 3u);
  EXPECT_STREQ(name, "PRO");

  ATOM topic = GlobalAddAtom("Sumora");
  EXPECT_NE(topic, service);
  // 0 means success here; a delete that fails returns the atom itself.
  EXPECT_EQ(GlobalDeleteAtom(service), 0);
  EXPECT_EQ(GlobalFindAtom("PROGMAN"), service);  // one reference left
  EXPECT_EQ(GlobalDeleteAtom(service), 0);
  EXPECT_EQ(GlobalFindAtom("PROGMAN"), 0);
  EXPECT_EQ(GlobalDeleteAtom(service), service);  // unknown now
  EXPECT_EQ(GlobalGetAtomName(service, name, sizeof name), 0u);
  EXPECT_STREQ(name, "");
}

TEST_F(Atoms, IntegerAtomsAndRefusedNames) {
  EXPECT_EQ(GlobalAddAtom("#123"), 123);
  // The argument is a small number in the place of a pointer, so it must be recognised before
  // anything reads it as text.
  EXPECT_EQ(GlobalAddAtom(MAKEINTRESOURCE(77)), 77);
  EXPECT_EQ(GlobalFindAtom("#123"), 123);
  char name[16];
  // An integer atom's name is its number in decimal after a '#', here 4 characters.
  EXPECT_EQ(GlobalGetAtomName(123, name, sizeof name), 4u);
  EXPECT_STREQ(name, "#123");
  EXPECT_EQ(GlobalDeleteAtom(123), 0);
  // 49152 is 0xC000, the first value of the string atoms, so it cannot be an integer atom.
  EXPECT_EQ(GlobalAddAtom("#49152"), 0);  // not below the string atoms
  EXPECT_EQ(GlobalAddAtom(""), 0);
  // The longest name has 255 characters; one more is refused.
  EXPECT_EQ(GlobalAddAtom(std::string(256, 'a').c_str()), 0);
  EXPECT_NE(GlobalAddAtom(std::string(255, 'a').c_str()), 0);
  EXPECT_EQ(GlobalFindAtom("never added"), 0);
}

TEST(Strings, CompareCopyAndMeasure) {
  EXPECT_EQ(lstrcmp("abc", "abc"), 0);
  EXPECT_LT(lstrcmp("ABC", "abc"), 0);
  EXPECT_GT(lstrcmp("abd", "abc"), 0);
  EXPECT_EQ(lstrcmpi("C:\\SUMORA", "c:\\sumora"), 0);
  // The bytes C9 and E9 are the capital and small form of one accented letter in the Windows code
  // page, so folding case must reach beyond ASCII.
  EXPECT_EQ(lstrcmpi("\xC9t\xE9", "\xE9T\xC9"), 0);
  // With case ignored the first string is a prefix of the second, and the shorter one sorts first.
  EXPECT_LT(lstrcmpi("abc", "ABCD"), 0);
  EXPECT_EQ(lstrcmp(nullptr, ""), 0);

  char buffer[32];
  EXPECT_EQ(lstrcpy(buffer, "C:\\SUMORA"), buffer);
  EXPECT_EQ(lstrcat(buffer, "\\sumora.ini"), buffer);
  EXPECT_STREQ(buffer, "C:\\SUMORA\\sumora.ini");
  // 9 characters from the copy and 11 from the appended name.
  EXPECT_EQ(lstrlen(buffer), 20);
  EXPECT_EQ(lstrlen(nullptr), 0);
}

TEST(Strings, WsprintfFormatsAsWindowsDoes) {
  struct Case {
    std::string got;
    const char* expected;
  };
  char b[1024];
  // The text is cut at the returned length, not at the terminator, so a wrong return value fails
  // the comparison too. It is copied at once because the next row overwrites the buffer.
  auto f = [&](int length) { return std::string(b, static_cast<size_t>(length)); };
  // The %hd row keeps the low 16 bits: 70000 - 65536 = 4464. In the last row an unknown type loses
  // its percent sign and keeps its letter, while a percent sign at the very end is written as it
  // is.
  const Case cases[] = {
      {f(wsprintf(b, "%d", 262)), "262"},
      {f(wsprintf(b, "%d|%i|%u", -5, -6, 7u)), "-5|-6|7"},
      {f(wsprintf(b, "%ld %lu %lx", static_cast<LONG>(-70000), static_cast<DWORD>(4000000000u), 0xBEEFu)),
       "-70000 4000000000 beef"},
      {f(wsprintf(b, "%hd", 70000)), "4464"},
      {f(wsprintf(b, "%04X|%-4d|%5s|%.2s", 0xAB, 7, "ab", "xyz")), "00AB|7   |   ab|xy"},
      {f(wsprintf(b, "[AddItem(%s,%s)]", "C:\\SUMORA\\SUMORA.EXE", "Sumora")),
       "[AddItem(C:\\SUMORA\\SUMORA.EXE,Sumora)]"},
      {f(wsprintf(b, "%c%c 100%%", 'o', 'k')), "ok 100%"},
      {f(wsprintf(b, "%s", static_cast<const char*>(nullptr))), "(null)"},
      {f(wsprintf(b, "%q and a trailing %")), "q and a trailing %"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(Strings, FormattingNeverWritesPastItsBuffer) {
  std::string longText(3000, 'x');
  char big[1100];
  memset(big, '#', sizeof big);
  // Output stops at 1024 bytes, 1023 characters and the terminator. The buffer is larger than that
  // so that the byte at index 1024 can show whether anything was written beyond.
  EXPECT_EQ(wsprintf(big, "%s", longText.c_str()), 1023);
  EXPECT_EQ(big[1023], '\0');
  EXPECT_EQ(big[1024], '#');

  char small[8];
  memset(small, '#', sizeof small);
  // Six bytes hold the five digits and the terminator; the rest of the text is dropped and the
  // last two bytes stay as they were.
  EXPECT_EQ(wsnprintf(small, 6, "%d-%s", 12345, "abc"), 5);
  EXPECT_EQ(std::string(small, 8), std::string("12345\0##", 8));
  EXPECT_EQ(wsnprintf(small, 0, "%d", 1), 0);
  EXPECT_EQ(small[0], '1');                               // untouched
  int length = wsnprintf(big, sizeof big, "%99999d", 1);  // a huge width stays bounded
  EXPECT_LT(length, static_cast<int>(sizeof big));
  EXPECT_EQ(strlen(big), static_cast<size_t>(length));
  // The digit still stands at the end, so it is the padding that is shortened and not the number
  // that is cut off.
  EXPECT_EQ(big[length - 1], '1');
}

}  // namespace
