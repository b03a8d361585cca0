/*
 * Tests splitting versions into four parts, comparing versions, and the integer percentage helper
 * with its rounding and wrapping.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "upgrade/utils/nvUtils.h"

namespace {

TEST(Versions, SplitVersion) {
  using Parts = std::array<std::string, 4>;
  // Missing parts become "0", parts past the fourth are dropped, and an empty part stays empty.
  EXPECT_EQ(telvix::SplitVersion("5.0"), (Parts{"5", "0", "0", "0"}));
  EXPECT_EQ(telvix::SplitVersion("1.2.3.4.5"), (Parts{"1", "2", "3", "4"}));
  EXPECT_EQ(telvix::SplitVersion(""), (Parts{"", "0", "0", "0"}));
  EXPECT_EQ(telvix::SplitVersion("1..2"), (Parts{"1", "", "2", "0"}));
}

TEST(Versions, CompareVersions) {
  struct Row {
    const char* a;
    const char* b;
    int expected;
  };
  // A part compares as an integer when both sides parse as one, otherwise as text by unsigned
  // bytes. 99999999999 overflows, so '9' against '1' decides.
  const Row rows[] = {
      {"5.1", "5.0.9", 1},
      {"5.0", "5.0.0.0", 0},
      {"1.10", "1.9", 1},
      {"1.a", "1.b", -1},
      {"1.b", "1.a", 1},
      {"2.0", "2.0", 0},
      {"1.2.3.4.9", "1.2.3.4.1", 0},  // only four parts count
      {"1.a", "1.a", 0},
      {"1.a", "1.a.b", -1},  // a prefix is smaller
      {"1.-1", "1.0", -1},   // "-1" is not a number: the texts decide ('-' < '0')
      {"10", "9", 1},
      {" 7", "7", 0},           // leading blanks are allowed in numbers
      {"1.\xE4", "1.a", 1},     // bytes compare unsigned
      {"99999999999", "1", 1},  // out of range: not a number, the texts decide
  };
  for (const Row& r : rows) {
    EXPECT_EQ(telvix::CompareVersions(r.a, r.b), r.expected) << r.a << " vs " << r.b;
  }
}

TEST(Percent, RoundsTiesToEvenAndWrapsToTheLowByte) {
  struct Row {
    double part;
    double whole;
    int expected;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // Only the low byte is kept: 5/2 is 250, 3/1 is 300 and wraps to 44, and -1% wraps to 255. Ties
  // at .5 go to even, so 12.5 gives 12 and 37.5 gives 38. A zero whole, an infinite or NaN
  // operand, or an overflowing ratio gives 0.
  const Row rows[] = {
      {50, 200, 25},  {1, 0, 0},   {5, 2, 250}, {3, 1, 44},         {1, 8, 12},  // 12.5 → 12
      {3, 8, 38},     {5, 8, 62},  {7, 8, 88},  {1, 3, 33},         {2, 3, 67},           {0, 5, 0},
      {-1, 100, 255}, {inf, 1, 0}, {1, inf, 0}, {1e300, 1e-300, 0}, {std::nan(""), 1, 0},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(telvix::Percent(r.part, r.whole), r.expected) << r.part << "/" << r.whole;
  }
}

}  // namespace
