/*
 * Checks the HTTP date parser that yields UTC against the three date forms, numeric offsets,
 * lenient fields and the inputs it rejects with 0. It then checks the conversion to DOS resolution
 * and the decoding of a TDateTime back into its parts. Every comparison allows a tenth of a
 * second, since values are fractional day counts.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "upgrade/utils/nvUtils.h"

namespace {

using telvix::TDateTime;

// Builds an expected instant; value() assumes every date given here is a valid one.
TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return telvix::EncodeDateTime(y, mo, d, h, mi, s).value();
}

// One second is 1.16e-5 days; the parser's arithmetic is far finer than that.
constexpr double kSecond = 1.0 / 86400;

TEST(HttpDate, ParsesTheThreeFormsAndOffsetsAsUtc) {
  const TDateTime instant = At(1994, 11, 6, 8, 49, 37);
  struct Row {
    const char* text;
    TDateTime expected;
  };
  // An offset is subtracted to reach UTC: 16:49:37 +0800 gives 08:49:37, and 01:19:37 -0730 adds
  // 7:30 to reach the same instant.
  const Row rows[] = {
      {"Sun, 06 Nov 1994 08:49:37 GMT", instant},
      {"Sunday, 06-Nov-94 08:49:37 GMT", instant},
      {"Sun Nov  6 08:49:37 1994", instant},
      {"06 Nov 1994 16:49:37 +0800", instant},
      {"Sun, 06 Nov 1994 01:19:37 -0730", instant},
      {"  sun, 06 nov 1994 08:49:37 gmt  ", instant},  // any case, blanks around
      {"Sun, 06 Nov 1994 08:49:37 +08xx", instant},    // malformed offset counts as 0
      {"Thu, 01 Jan 1970 00:00:00 GMT", telvix::kUnixEpoch},
      {"Sat, 29 Feb 2020 23:59:59 GMT", At(2020, 2, 29, 23, 59, 59)},
      {"Mon, 07 Nov 1994", At(1994, 11, 7)},                   // no time of day
      {"Mon, 07 Nov 1994 08:49 GMT", At(1994, 11, 7, 8, 49)},  // no seconds
      {"Wed, 01 Jan 79 00:00:00 GMT", At(2079, 1, 1)},         // below 80: 20xx
      {"Wed, 01 Jan 80 00:00:00 GMT", At(1980, 1, 1)},
      {"Sun, xx Nov 1994 08:49:37 GMT", At(1994, 11, 1, 8, 49, 37)},  // a bad day counts as 1
  };
  for (const Row& r : rows) {
    EXPECT_NEAR(telvix::ParseHTTPDateUTC(r.text), r.expected, kSecond / 10) << r.text;
  }
}

// Rejected here are an unknown month, a day past the month's end, hour 24, minute 60, a negative
// second, a five-digit year, and text that stops before a full date.
TEST(HttpDate, NoDateGivesZero) {
  for (const char* text :
       {"", "   ", "not a date", "Sun, 06 Foo 1994 08:49:37 GMT", "Sun, 31 Feb 1994 08:49:37 GMT",
        "Sun, 06 Nov 1994 24:00:00 GMT", "Sun, 06 Nov 1994 08:60:00 GMT",
        "Sun, 06 Nov 1994 08:49:-1 GMT", "Sun, 06 Nov 10000 08:49:37 GMT", "-", "Sun,"}) {
    EXPECT_EQ(telvix::ParseHTTPDateUTC(text), 0) << text;
  }
}

// DOS time keeps even seconds only, so 10:20:31 becomes 10:20:30. The accepted range runs from
// 1980-01-01 through the end of 2107, and NaN has no DOS form.
TEST(DateTime, DosResolutionAndRange) {
  EXPECT_NEAR(telvix::ToDosResolution(At(2009, 12, 26, 10, 20, 31)).value(),
              At(2009, 12, 26, 10, 20, 30), kSecond / 10);
  EXPECT_NEAR(telvix::ToDosResolution(At(1980, 1, 1)).value(), At(1980, 1, 1), kSecond / 10);
  EXPECT_TRUE(telvix::ToDosResolution(At(2107, 12, 31, 23, 59, 59)).has_value());
  EXPECT_FALSE(telvix::ToDosResolution(At(1979, 12, 31, 23, 59, 59)).has_value());
  EXPECT_FALSE(telvix::ToDosResolution(At(2108, 1, 1)).has_value());
  EXPECT_FALSE(telvix::ToDosResolution(std::nan("")).has_value());

  const telvix::TDateTimeParts p = telvix::DecodeDateTime(At(1994, 11, 6, 8, 49, 37)).value();
  EXPECT_EQ((std::array{p.year, p.month, p.day, p.hour, p.minute, p.second}),
            (std::array{1994, 11, 6, 8, 49, 37}));
  // Day zero of TDateTime is 1899-12-30, so a date's value counts days from there.
  EXPECT_DOUBLE_EQ(At(1899, 12, 30), 0.0);
}

}  // namespace
