#include "platform/kernel/CodePage.h"

#include <gtest/gtest.h>

namespace {

struct Conversion {
  const char* utf8;
  const char* ansi;
};

TEST(CodePage, ConvertsBothWays) {
  const Conversion cases[] = {
      {"plain ASCII", "plain ASCII"},
      {"caf\xC3\xA9 \xC3\x9F", "caf\xE9 \xDF"},      // Latin-1 half
      {"\xE2\x82\xAC 5", "\x80 5"},                  // euro sign
      {"\xE2\x80\x9Cq\xE2\x80\x9D", "\x93q\x94"},    // typographic quotes
      {"\xC5\xA0\xC5\xBE\xC5\xB8", "\x8A\x9E\x9F"},  // S caron, z caron, Y diaeresis
  };
  for (const Conversion& c : cases) {
    EXPECT_EQ(platform::utf8ToAnsi(c.utf8), c.ansi) << c.utf8;
    EXPECT_EQ(platform::ansiToUtf8(c.ansi), c.utf8) << c.utf8;
  }
}

TEST(CodePage, MapsMissingCharactersToTheirNearest) {
  const Conversion cases[] = {
      {"1\xE2\x80\xAF"
       "000",
       "1\xA0"
       "000"},  // narrow no-break space
      {"\xE2\x88\x92"
       "5",
       "-5"},                       // minus sign
      {"\xE2\x80\x89", " "},        // thin space
      {"\xE4\xB8\xAD", "?"},        // a CJK character
      {"\xF0\x9F\x98\x80!", "?!"},  // outside the basic plane
  };
  for (const Conversion& c : cases) EXPECT_EQ(platform::utf8ToAnsi(c.utf8), c.ansi) << c.utf8;
}

TEST(CodePage, MalformedUtf8BecomesQuestionMarks) {
  const Conversion cases[] = {
      {"a\xC3", "a?"},          // cut short at the end
      {"\xC3(", "?("},          // bad continuation
      {"\xC0\xAF", "??"},       // overlong slash
      {"\xED\xA0\x80", "???"},  // a surrogate
      {"\xF8\x88\x80\x80\x80", "?????"},
      {"\xFF", "?"},
  };
  for (const Conversion& c : cases) EXPECT_EQ(platform::utf8ToAnsi(c.utf8), c.ansi);
}

TEST(CodePage, EveryByteSurvivesARoundTrip) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(platform::utf8ToAnsi(platform::ansiToUtf8(all)), all);
}

TEST(CodePage, ComparesWithoutRegardToCase) {
  EXPECT_TRUE(platform::sameTextIgnoringCase("Win.INI", "win.ini"));
  EXPECT_TRUE(platform::sameTextIgnoringCase("\xC9t\xE9", "\xE9T\xC9"));  // accented e
  EXPECT_FALSE(platform::sameTextIgnoringCase("\xD7", "\xF7"));           // times and divide
  EXPECT_FALSE(platform::sameTextIgnoringCase("ab", "abc"));
}

}  // namespace
