/*
 * Computes a rounded progress percentage and compares dotted version strings. SplitVersion gives
 * CompareVersions four parts per side, which it compares as numbers. If any part is not a number,
 * the two whole strings are compared byte by byte instead.
 */
#include <cmath>

#include "upgrade/utils/TextUtils.h"
#include "upgrade/utils/nvUtils.h"

namespace telvix {

std::uint8_t Percent(double part, double whole) {
  if (whole == 0) return 0;
  const double value = part * 100 / whole;
  // Beyond this the rounded value has no 64-bit integer form: treated as an arithmetic error.
  constexpr double kLimit = 9223372036854775807.0;
  if (!std::isfinite(value) || std::fabs(value) >= kLimit) return 0;
  double rounded = std::floor(value);
  const double fraction = value - rounded;
  // Ties go to the even value: 2.5 gives 2 and 3.5 gives 4.
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(rounded, 2.0) != 0)) rounded += 1;
  const auto whole64 = static_cast<std::int64_t>(rounded);
  // Converting to unsigned wraps negative values, so -1 gives 255.
  return static_cast<std::uint8_t>(static_cast<std::uint64_t>(whole64) & 0xFFu);
}

std::array<std::string, 4> SplitVersion(std::string_view version) {
  // The added dot ends the last part. "5.0" gives "5" and "0", and after that find fails, so the
  // two remaining parts become "0".
  std::string rest = std::string(version) + ".";
  std::array<std::string, 4> parts;
  for (std::string& part : parts) {
    const std::size_t dot = rest.find('.');
    if (dot == std::string::npos) {
      part = "0";
      continue;
    }
    part = rest.substr(0, dot);
    rest.erase(0, dot + 1);
  }
  return parts;
}

namespace {

// Byte by byte, as unsigned values; a string that is a prefix of the other is smaller.
int CompareBytes(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[i]);
    if (ca != cb) return ca > cb ? 1 : -1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() > b.size() ? 1 : -1;
}

}  // namespace

int CompareVersions(std::string_view v1, std::string_view v2) {
  const std::array<std::string, 4> a = SplitVersion(v1);
  const std::array<std::string, 4> b = SplitVersion(v2);
  for (std::size_t i = 0; i < a.size(); ++i) {
    const int x = text::StrToIntDef(a[i], -1);
    const int y = text::StrToIntDef(b[i], -1);
    // The fallback -1 is also what the part "-1" parses to, so that part counts as non-numeric. An
    // empty part, as in "5..1", counts the same way.
    if (x == -1 || y == -1) return CompareBytes(v1, v2);
    if (x != y) return x > y ? 1 : -1;
  }
  return 0;
}

}  // namespace telvix
