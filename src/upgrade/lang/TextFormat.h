// printf-style formatting of message texts without printf's hazards: every argument carries its
// type, so a placeholder can never read an argument that was not passed or read one as the wrong
// type. Understood placeholders: %s, %d, %u, %f with optional flags "-" and "0", a width and a
// precision ("%.1f", "%.2d", "%-8s"), and "%%".
//
// What happens on a mismatch (a translated text that does not agree with its caller):
// - a placeholder with no argument left stays in the text as written, so the fault shows;
// - arguments beyond the last placeholder are ignored;
// - a number for %s is written in its plain decimal form, text for %d or %f is written as is,
//   a real for %d is rounded to the nearest integer and an integer for %f is widened;
// - an unknown conversion ("%x", "%*d", a lone "%" at the end) stays in the text and takes no
//   argument.
// Reals are written with "." as decimal separator whatever the process locale says.
#pragma once

#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace telvix {

// Integers a FormatArg takes as numbers. bool and the character types are left out: passing one
// is far more likely a slip than a wish to see its code.
template <typename T>
concept FormatInteger = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> &&
                        !std::same_as<T, wchar_t> && !std::same_as<T, char8_t> &&
                        !std::same_as<T, char16_t> && !std::same_as<T, char32_t>;

// One formatting argument: a signed or unsigned integer, a real or a piece of text. The text is
// viewed, not copied: a FormatArg lives only for the call it is built for. The constructors are
// implicit so that FormatTextWith and FormatLangString can take plain values.
class FormatArg {
 public:
  enum class Kind { Signed, Unsigned, Real, Text };

  template <FormatInteger T>
  FormatArg(T value) {
    if constexpr (std::is_signed_v<T>) {
      kind_ = Kind::Signed;
      signed_ = value;
    } else {
      kind_ = Kind::Unsigned;
      unsigned_ = value;
    }
  }
  template <std::floating_point T>
  FormatArg(T value) : kind_(Kind::Real), real_(static_cast<double>(value)) {}
  FormatArg(std::string_view text) : kind_(Kind::Text), text_(text) {}
  FormatArg(const std::string& text) : kind_(Kind::Text), text_(text) {}
  // A null pointer is taken as empty text.
  FormatArg(const char* text)
      : kind_(Kind::Text), text_(text != nullptr ? std::string_view(text) : std::string_view()) {}

  Kind kind() const { return kind_; }
  std::int64_t signedValue() const { return signed_; }
  std::uint64_t unsignedValue() const { return unsigned_; }
  double realValue() const { return real_; }
  std::string_view textValue() const { return text_; }

 private:
  Kind kind_ = Kind::Text;
  std::int64_t signed_ = 0;
  std::uint64_t unsigned_ = 0;
  double real_ = 0.0;
  std::string_view text_;
};

// Formats pattern with args as described above. Never throws for any pattern or arguments
// (short of running out of memory).
std::string FormatText(std::string_view pattern, std::span<const FormatArg> args);

// FormatText with the arguments given one by one: FormatTextWith("%d of %d", 3, 12).
template <typename... Args>
std::string FormatTextWith(std::string_view pattern, const Args&... args) {
  // One spare element, so that a call without arguments still declares a valid array.
  const FormatArg list[sizeof...(Args) + 1] = {FormatArg(args)..., FormatArg(0)};
  return FormatText(pattern, std::span<const FormatArg>(list, sizeof...(Args)));
}

}  // namespace telvix
