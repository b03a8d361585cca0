/*
 * Checks the UTF-8 validator against a table of byte strings, each labelled with what it shows and
 * whether it must be accepted: cut-off sequences, stray continuation bytes, overlong forms,
 * surrogates and the ends of the code-point range, most limits tested from both sides.
 */
#include "text/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf8, WellFormedTextOnly) {
  struct Case {
    const char* what;
    std::string bytes;
    bool valid;
  };
  // The NUL row is built with an explicit length of 3, because a bare literal would end at the NUL
  // and test only "a".
  const Case cases[] = {
      {"empty", "", true},
      {"ASCII and Chinese", "最新版本 ok", true},
      {"GBK bytes", "\xd7\xee\xd0\xc2", false},
      {"cut off after the lead byte of three", "\xe6\x9c", false},
      {"cut off at the end of the text", "ok\xf0\x9f\x98", false},
      {"lone continuation byte", "\x80", false},
      {"continuation expected, ASCII found", "\xe6\x41\x41", false},
      {"U+0080, the first of two bytes", "\xc2\x80", true},
      {"overlong '/' in two bytes", "\xc0\xaf", false},
      {"overlong U+007F in two bytes", "\xc1\xbf", false},
      {"overlong U+07FF in three bytes", "\xe0\x9f\xbf", false},
      {"U+0800, the first of three bytes", "\xe0\xa0\x80", true},
      {"overlong U+FFFF in four bytes", "\xf0\x8f\xbf\xbf", false},
      {"U+10000, the first of four bytes", "\xf0\x90\x80\x80", true},
      {"U+D7FF, just below the surrogates", "\xed\x9f\xbf", true},
      {"high surrogate U+D800", "\xed\xa0\x80", false},
      {"low surrogate U+DFFF", "\xed\xbf\xbf", false},
      {"U+E000, just above the surrogates", "\xee\x80\x80", true},
      {"U+10FFFF, the last code point", "\xf4\x8f\xbf\xbf", true},
      {"U+110000, past the last code point", "\xf4\x90\x80\x80", false},
      {"lead byte 0xF5", "\xf5\x80\x80\x80", false},
      {"byte 0xFF", "\xff", false},
      {"NUL inside text", std::string("a\0b", 3), true},
  };
  for (const Case& c : cases) {
    // The label is streamed into each expectation, so a failing row names itself, and every case
    // is still checked.
    EXPECT_EQ(telvix::IsValidUtf8(c.bytes), c.valid) << c.what;
  }
}

}  // namespace
