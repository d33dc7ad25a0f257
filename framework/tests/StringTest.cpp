/*
 * Checks String's two size rules, a given capacity or the text's length + 1, and that copying,
 * appending and assigning leave a string with a buffer of its own. The empty state is null text
 * with size 0, which differs from holding the empty text.
 */
#include "framework/String.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(String, ConstructorsSetSizeAndText) {
  String empty;
  EXPECT_EQ(empty.size(), 0);
  EXPECT_EQ(empty.text(), nullptr);

  String buffer(150);
  EXPECT_EQ(buffer.size(), 150);
  ASSERT_NE(buffer.text(), nullptr);
  EXPECT_STREQ(buffer.text(), "");
  buffer.text()[150] = 0;  // the buffer holds size + 1 bytes

  String text("TAPE.SR");
  EXPECT_EQ(text.size(), 8);
  EXPECT_STREQ(text.text(), "TAPE.SR");

  String copy(text);
  EXPECT_STREQ(copy.text(), "TAPE.SR");
  EXPECT_NE(copy.text(), text.text());  // owns its own buffer

  String none(static_cast<LPCSTR>(nullptr));
  EXPECT_EQ(none.size(), 0);
  EXPECT_EQ(none.text(), nullptr);
}

TEST(String, AppendJoinsTexts) {
  String s;
  s.append("C:\\SUMORA");  // on an empty string
  EXPECT_STREQ(s.text(), "C:\\SUMORA");
  EXPECT_EQ(s.size(), 10);
  s.append("\\sumora.ini");
  EXPECT_STREQ(s.text(), "C:\\SUMORA\\sumora.ini");
  // 9 + 11 characters and the zero make 21.
  EXPECT_EQ(s.size(), 21);
  s.append(nullptr);
  EXPECT_STREQ(s.text(), "C:\\SUMORA\\sumora.ini");
  // The source is the buffer being extended, so append may not give it up before the text is read.
  s.append(s.text());  // its own text
  EXPECT_STREQ(s.text(), "C:\\SUMORA\\sumora.iniC:\\SUMORA\\sumora.ini");

  String capacity(40);
  capacity.append("x");
  EXPECT_EQ(capacity.size(), 2);  // now sized by its text
  String empty;
  // Appending the empty text still makes a buffer, hence size 1 and not 0.
  empty.append("");
  EXPECT_STREQ(empty.text(), "");
  EXPECT_EQ(empty.size(), 1);
}

TEST(String, AssignReplacesAndNullEmpties) {
  String s("first");
  s.assign("second text");
  EXPECT_STREQ(s.text(), "second text");
  EXPECT_EQ(s.size(), 12);
  s.assign(nullptr);
  EXPECT_EQ(s.text(), nullptr);
  EXPECT_EQ(s.size(), 0);

  String own("kept");
  own.assign(String(own).text());  // its own text through a copy
  EXPECT_STREQ(own.text(), "kept");
  own.assign(own.text());  // and directly
  EXPECT_STREQ(own.text(), "kept");
  // Two characters into "kept" lies "pt"; with the zero that is size 3.
  own.assign(own.text() + 2);  // or a part of it
  EXPECT_STREQ(own.text(), "pt");
  EXPECT_EQ(own.size(), 3);
}

TEST(String, CopyAssignmentIsSafeOnItself) {
  String a("alpha");
  String b("beta");
  a = b;
  EXPECT_STREQ(a.text(), "beta");
  EXPECT_NE(a.text(), b.text());
  String& same = a;
  // A copy that freed its own buffer first would have nothing left to copy.
  a = same;
  EXPECT_STREQ(a.text(), "beta");
  String empty;
  a = empty;
  EXPECT_EQ(a.text(), nullptr);
  EXPECT_EQ(a.size(), 0);
}

}  // namespace
