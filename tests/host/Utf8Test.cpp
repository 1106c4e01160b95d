#include "vrx/host/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace vrx {
namespace {

// "µV" and "°C" as UTF-8, a three-byte euro sign and a four-byte emoji.
const std::string kMicroVolt = "\xC2\xB5V";
const std::string kEuro = "\xE2\x82\xAC";
const std::string kEmoji = "\xF0\x9F\x98\x80";

TEST(Utf8, CutsNeverSplitACharacterOfValidText) {
  struct Case {
    std::string text;
    size_t max, expected;
  } cases[] = {
      {"abc", 5, 3},
      {"abc", 2, 2},
      {kMicroVolt, 1, 0},  // the cut would fall inside "µ"
      {kMicroVolt, 2, 2},
      {"x" + kEuro, 3, 1},  // inside the euro sign
      {"x" + kEuro, 4, 4},
      {kEmoji + "a", 3, 0},
      {kEmoji + "a", 4, 4},
      {"a\xFC"
       "b",
       2, 2},  // an 8-bit byte is a character of its own
      {"a\xC3"
       "b",
       2, 2},  // a lead byte without its continuation too
      {"\xE2\x82"
       "x",
       2, 2},  // a sequence cut short
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Utf8CutLength(c.text, c.max), c.expected);
  }
  EXPECT_EQ(Utf8Cut("ab" + kMicroVolt, 3), "ab");
}

TEST(Utf8, StepsMoveByWholeCharactersForwardAndBack) {
  const std::string s = "a" + kMicroVolt + kEmoji + "\xFC" + kEuro;
  std::vector<size_t> starts;
  for (size_t i = 0; i < s.size(); i = Utf8Next(s, i)) starts.push_back(i);
  EXPECT_EQ(starts, (std::vector<size_t>{0, 1, 3, 4, 8, 9}));
  std::vector<size_t> back;
  for (size_t i = s.size(); i > 0;) back.insert(back.begin(), i = Utf8Prev(s, i));
  EXPECT_EQ(back, starts);
  EXPECT_EQ(Utf8Count(s), 6u);
  EXPECT_EQ(Utf8Floor(s, 6), 4u);  // inside the emoji
  EXPECT_EQ(Utf8Floor(s, 8), 8u);
}

TEST(Utf8, RejectsMalformedSequencesAndReadsStrayBytesAsCodePage1252) {
  EXPECT_TRUE(IsUtf8("plain"));
  EXPECT_TRUE(IsUtf8(kMicroVolt + kEuro + kEmoji));
  for (const char* bad : {"\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFC", "\x80"})
    EXPECT_FALSE(IsUtf8(bad)) << bad;
  EXPECT_EQ(Utf8Decode(kMicroVolt, 0), U'\u00B5');
  EXPECT_EQ(Utf8Decode(kEmoji, 0), U'\U0001F600');
  EXPECT_EQ(Utf8Decode("\xFC", 0), U'\u00FC');  // ü in an older 8-bit file
  EXPECT_EQ(Utf8Decode("\x80", 0), U'\u20AC');  // the code page's euro sign
  EXPECT_EQ(Utf8Decode("\x81", 0), U'\u0081');  // undefined there: kept as C1
  for (char32_t cp : {U'A', U'\u00B5', U'\u20AC', U'\U0001F600'})
    EXPECT_EQ(Utf8Decode(Utf8Encode(cp), 0), cp);
  EXPECT_EQ(Utf8Encode(0xD800), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace vrx
