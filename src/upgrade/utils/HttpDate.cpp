#include <array>
#include <cmath>

#include "upgrade/utils/TextUtils.h"
#include "upgrade/utils/nvUtils.h"

namespace telvix {

namespace {

constexpr std::int64_t kMsPerDay = 86400000;

// Days from 1 January 1970 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  // Counts January and February as months of the previous year, so that a leap day falls at the
  // very end of the shifted year.
  y -= m <= 2 ? 1 : 0;
  // Rounds toward negative infinity for years before 0, where plain division would round toward
  // zero.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  // Day of the March-based year: January (m=1) gives (153*10+2)/5 = 306.
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // Trace for 1970-01-01: y=1969, era=4, yoe=369, doy=306, doe=135080, and 4*146097 + 135080 -
  // 719468 = 0.
  return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
  z += 719468;
  // Floor division again, so that days before the shifted origin land in the right era.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // m must be 1 to 12 because it indexes the table. EncodeDateTime checks the month before it
  // calls this.
  return m == 2 && IsLeap(y) ? 29 : kDays[static_cast<std::size_t>(m - 1)];
}

// The text up to the next `separator` (all of it when there is none); `rest` keeps what
// follows, trimmed on the left.
std::string_view Cut(std::string_view& rest, char separator) {
  const std::size_t at = rest.find(separator);
  const std::string_view token = rest.substr(0, at);
  // With no separator the whole text is used up, so later Cut calls return empty tokens.
  rest = at == std::string_view::npos ? std::string_view() : text::TrimLeft(rest.substr(at + 1));
  return token;
}

// 1 to 12 for "JAN" to "DEC" in any case; 0 for anything else.
int MonthNumber(std::string_view name) {
  static constexpr std::array<std::string_view, 12> kMonths = {
      "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  // The whole token must match: "jan" gives 1, while "January" gives 0.
  const std::string upper = text::Upper(name);
  for (std::size_t i = 0; i < kMonths.size(); ++i) {
    if (upper == kMonths[i]) return static_cast<int>(i) + 1;
  }
  return 0;
}

bool IsDayName(std::string_view text) {
  static constexpr std::array<std::string_view, 7> kDays = {"SUN", "MON", "TUE", "WED",
                                                            "THU", "FRI", "SAT"};
  // Only the first three letters count, so "Sun," and "Sunday," both match.
  const std::string upper = text::Upper(text.substr(0, 3));
  for (std::string_view day : kDays) {
    if (upper == day) return true;
  }
  return false;
}

// "+hhmm" or "-hhmm" in minutes east of UTC; 0 for a zone name or a malformed offset.
int ZoneOffsetMinutes(std::string_view zone) {
  zone = text::TrimLeft(zone);
  // The size check keeps both two-digit substrings inside the text. "GMT" gives 0, which is UTC
  // anyway.
  if (zone.size() < 5 || (zone[0] != '+' && zone[0] != '-')) return 0;
  const int hours = text::StrToIntDef(zone.substr(1, 2), -1);
  const int minutes = text::StrToIntDef(zone.substr(3, 2), -1);
  if (hours < 0 || minutes < 0) return 0;
  // For example, "+0130" gives 1*60 + 30 = 90 minutes.
  const int offset = hours * 60 + minutes;
  return zone[0] == '-' ? -offset : offset;
}

// The time of day "hh:mm:ss" at the front of `rest`, which keeps what follows it.
std::optional<TDateTime> TakeTimeOfDay(std::string_view& rest) {
  std::string_view word = Cut(rest, ' ');
  const std::size_t first = word.find(':');
  // A missing or non-numeric part reads as 0 instead of failing, so "10:30" gives 10:30:00.
  const int hours = text::StrToIntDef(word.substr(0, first), 0);
  word = first == std::string_view::npos ? std::string_view() : word.substr(first + 1);
  const std::size_t second = word.find(':');
  const int minutes = text::StrToIntDef(word.substr(0, second), 0);
  const int seconds =
      second == std::string_view::npos ? 0 : text::StrToIntDef(word.substr(second + 1), 0);
  if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59) {
    return std::nullopt;
  }
  // As a fraction of a day, 12:00:00 gives 0.5.
  return (hours * 3600.0 + minutes * 60.0 + seconds) / 86400.0;
}

}  // namespace

std::optional<TDateTime> EncodeDateTime(int year, int month, int day, int hour, int minute,
                                        int second) {
  // The month is tested before DaysInMonth, because || stops early and the table index needs a
  // valid month.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month)) {
    return std::nullopt;
  }
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
    return std::nullopt;
  }
  const auto days = static_cast<double>(DaysFromCivil(year, month, day)) + kUnixEpoch;
  return days + (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
}

std::optional<TDateTimeParts> DecodeDateTime(TDateTime t) {
  // Whole milliseconds first, so that 08:49:37 stored as a fraction does not read as 08:49:36.
  const double ms = std::round((t - kUnixEpoch) * static_cast<double>(kMsPerDay));
  // A limit of 3.2e17 ms, about ten million years, keeps the int64 cast and the int year fields in
  // range.
  if (!std::isfinite(ms) || std::fabs(ms) > 3.2e17) return std::nullopt;
  const auto total = static_cast<std::int64_t>(ms);
  std::int64_t days = total / kMsPerDay;
  // The remainder takes the sign of the dividend, so for total = -1 a day is borrowed: days -1,
  // inDay 86399999, which is 1969-12-31 23:59:59.
  std::int64_t inDay = total % kMsPerDay;
  if (inDay < 0) {
    inDay += kMsPerDay;
    --days;
  }
  TDateTimeParts p{};
  CivilFromDays(days, p.year, p.month, p.day);
  if (p.year < 1 || p.year > 9999) return std::nullopt;
  // Dropping the milliseconds truncates the time, so 59.9 seconds reads as 59.
  const auto seconds = static_cast<int>(inDay / 1000);
  p.hour = seconds / 3600;
  p.minute = seconds / 60 % 60;
  p.second = seconds % 60;
  return p;
}

std::optional<TDateTime> ToDosResolution(TDateTime t) {
  const std::optional<TDateTimeParts> p = DecodeDateTime(t);
  if (!p || p->year < 1980 || p->year > 2107) return std::nullopt;
  // Clearing the low bit rounds odd seconds down, so 37 becomes 36.
  return EncodeDateTime(p->year, p->month, p->day, p->hour, p->minute, p->second & ~1);
}

TDateTime ParseHTTPDateUTC(std::string_view textIn) {
  std::string_view s = text::Trim(textIn);
  if (s.empty()) return 0;
  // Skips the weekday word ("Sun," or "Sunday,") and the blanks after it.
  if (IsDayName(s)) {
    const std::size_t blank = s.find(' ');
    if (blank != std::string_view::npos) s = text::TrimLeft(s.substr(blank + 1));
  }
  const std::size_t dash = s.find('-');
  const std::size_t blank = s.find(' ');
  // Dashes separate the fields only when one comes before the first blank, as in "06-Nov-94
  // 08:49:37 GMT". Otherwise blanks separate them.
  const char separator =
      dash != std::string_view::npos && dash >= 1 && blank != std::string_view::npos && dash < blank
          ? '-'
          : ' ';

  int day = 1;
  int month = 0;
  // Peeks at the first field without using it up. A month name there means the asctime order, "Nov
  // 6 08:49:37 1994".
  if (MonthNumber(s.substr(0, s.find(separator))) != 0) {
    month = MonthNumber(Cut(s, separator));
    day = text::StrToIntDef(Cut(s, separator), 1);
  } else {
    day = text::StrToIntDef(Cut(s, separator), 1);
    month = MonthNumber(Cut(s, separator));
  }

  // RFC 1123 and 850 put the year here; asctime puts the time first and the year after it.
  const std::string_view word = Cut(s, ' ');
  // 1900 marks "no year here", because in asctime this word is the time. The year is then read
  // from the next word, and s is set back to the time word so that it is parsed below.
  int year = text::StrToIntDef(word, 1900);
  if (year == 1900) {
    std::string_view remaining = s;
    year = text::StrToIntDef(Cut(remaining, ' '), 1900);
    s = word;
  }
  // Two-digit years: "05" gives 2005 and "94" gives 1994.
  if (year < 80) {
    year += 2000;
  } else if (year < 100) {
    year += 1900;
  }

  std::optional<TDateTime> value = EncodeDateTime(year, month, day);
  if (!value) return 0;
  // The time is optional, so a date alone gives midnight UTC.
  if (s.find(':') != std::string_view::npos) {
    const std::optional<TDateTime> time = TakeTimeOfDay(s);
    if (!time) return 0;
    *value += *time;
  }
  // A positive offset means local time is ahead of UTC, so "+0100" subtracts 60/1440 of a day.
  return *value - ZoneOffsetMinutes(s) / 1440.0;
}

}  // namespace telvix
