#include "upgrade/lang/TextFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>
#include <utility>

namespace telvix {
namespace {

// Widths and precisions above this are clamped: a text cannot make us allocate without bound.
constexpr int kMaxFieldSize = 1024;

struct Placeholder {
  bool leftAlign = false;
  bool zeroPad = false;
  int width = 0;
  int precision = -1;  // -1: none given
  char conversion = 0;
  std::size_t length = 0;  // characters from "%" to the conversion, both included
};

// Reads the placeholder starting at pattern[0] == '%'. Returns false when it is not one we
// understand, in which case the caller copies the "%" as plain text.
bool ParsePlaceholder(std::string_view pattern, Placeholder& out) {
  std::size_t i = 1;
  for (; i < pattern.size() && (pattern[i] == '-' || pattern[i] == '0'); ++i) {
    (pattern[i] == '-' ? out.leftAlign : out.zeroPad) = true;
  }
  auto readNumber = [&](int& value) {
    value = 0;
    for (; i < pattern.size() && pattern[i] >= '0' && pattern[i] <= '9'; ++i) {
      value = std::min(kMaxFieldSize, value * 10 + (pattern[i] - '0'));
    }
  };
  readNumber(out.width);
  if (i < pattern.size() && pattern[i] == '.') {
    ++i;
    readNumber(out.precision);
  }
  if (i >= pattern.size()) return false;
  switch (pattern[i]) {
    case 's':
    case 'd':
    case 'i':
    case 'u':
    case 'f':
      out.conversion = pattern[i];
      out.length = i + 1;
      return true;
    default:
      return false;
  }
}

std::string DecimalText(std::uint64_t magnitude) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude);
  return std::string(buffer, result.ptr);
}

// A real with `precision` decimals, or for a negative precision the shortest text that reads
// back as the same value.
std::string RealText(double value, int precision) {
  std::string buffer(static_cast<std::size_t>(340 + std::max(precision, 0)), '\0');
  const auto result = precision < 0
                          ? std::to_chars(buffer.data(), buffer.data() + buffer.size(), value)
                          : std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                          std::chars_format::fixed, precision);
  if (result.ec != std::errc()) return "?";
  buffer.resize(static_cast<std::size_t>(result.ptr - buffer.data()));
  return buffer;
}

// A number as sign and digits; the digits are padded with zeros up to minDigits.
struct Number {
  bool negative = false;
  std::string digits;
};

std::string WithSign(Number number, int minDigits) {
  if (number.digits.size() < static_cast<std::size_t>(std::max(minDigits, 0))) {
    number.digits.insert(0, static_cast<std::size_t>(minDigits) - number.digits.size(), '0');
  }
  return number.negative ? "-" + number.digits : number.digits;
}

Number IntegerOf(const FormatArg& arg) {
  switch (arg.kind()) {
    case FormatArg::Kind::Signed: {
      const std::int64_t v = arg.signedValue();
      // The magnitude in unsigned arithmetic, so the most negative value does not overflow.
      const std::uint64_t magnitude =
          v < 0 ? 0u - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
      return {v < 0, DecimalText(magnitude)};
    }
    case FormatArg::Kind::Unsigned:
      return {false, DecimalText(arg.unsignedValue())};
    case FormatArg::Kind::Real:
    case FormatArg::Kind::Text:
      break;
  }
  // A real rounds to the nearest whole number; non-finite values keep their names.
  std::string text = RealText(arg.realValue(), std::isfinite(arg.realValue()) ? 0 : -1);
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) text.erase(0, 1);
  if (text.find_first_not_of('0') == std::string::npos) return {false, "0"};  // no "-0"
  return {negative, text};
}

// Returns the field's text and whether it is a number (zero padding applies to numbers only).
std::string Convert(const Placeholder& p, const FormatArg& arg, bool& numeric) {
  numeric = false;
  if (arg.kind() == FormatArg::Kind::Text) {
    std::string_view text = arg.textValue();
    if (p.conversion == 's' && p.precision >= 0) {
      // Cut after `precision` characters, never inside a UTF-8 sequence.
      int count = 0;
      std::size_t end = 0;
      for (; end < text.size(); ++end) {
        const auto byte = static_cast<unsigned char>(text[end]);
        if ((byte & 0xC0u) != 0x80u && count++ == p.precision) break;
      }
      text = text.substr(0, end);
    }
    return std::string(text);
  }
  if (p.conversion == 's') {
    return arg.kind() == FormatArg::Kind::Real ? RealText(arg.realValue(), -1)
                                               : WithSign(IntegerOf(arg), 0);
  }
  numeric = true;
  if (p.conversion == 'f') {
    const double value = arg.kind() == FormatArg::Kind::Real ? arg.realValue()
                         : arg.kind() == FormatArg::Kind::Signed
                             ? static_cast<double>(arg.signedValue())
                             : static_cast<double>(arg.unsignedValue());
    return RealText(value, p.precision < 0 ? 6 : p.precision);
  }
  return WithSign(IntegerOf(arg), p.precision);
}

std::size_t CodePoints(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0u) != 0x80u ? 1u : 0u;
  return count;
}

void AppendField(std::string& out, const Placeholder& p, std::string field, bool numeric) {
  const std::size_t width = static_cast<std::size_t>(p.width);
  const std::size_t length = CodePoints(field);
  if (length >= width) {
    out += field;
  } else if (p.leftAlign) {
    out += field;
    out.append(width - length, ' ');
  } else if (p.zeroPad && numeric) {
    const std::size_t signLength = !field.empty() && field[0] == '-' ? 1u : 0u;
    field.insert(signLength, width - length, '0');
    out += field;
  } else {
    out.append(width - length, ' ');
    out += field;
  }
}

}  // namespace

std::string FormatText(std::string_view pattern, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(pattern.size() + 16 * args.size());
  std::size_t next = 0;
  for (std::size_t i = 0; i < pattern.size();) {
    const std::size_t percent = pattern.find('%', i);
    if (percent == std::string_view::npos) {
      out += pattern.substr(i);
      break;
    }
    out += pattern.substr(i, percent - i);
    const std::string_view rest = pattern.substr(percent);
    if (rest.size() > 1 && rest[1] == '%') {
      out += '%';
      i = percent + 2;
      continue;
    }
    Placeholder p;
    if (!ParsePlaceholder(rest, p) || next >= args.size()) {
      // Not ours or nothing left to put there: keep the text as written.
      const std::size_t keep = p.length > 0 ? p.length : 1;
      out += rest.substr(0, keep);
      i = percent + keep;
      continue;
    }
    bool numeric = false;
    std::string field = Convert(p, args[next++], numeric);
    AppendField(out, p, std::move(field), numeric);
    i = percent + p.length;
  }
  return out;
}

}  // namespace telvix
