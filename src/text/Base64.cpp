/*
 * Turns bytes into base64 text, three bytes to four digits with "=" for a short last group, and
 * turns such text back into bytes. Decoding rejects a bad length, a foreign character, misplaced
 * padding or set unused bits with nullopt.
 */
#include "text/Base64.h"

namespace telvix {

namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value of a base64 digit, or -1.
int DigitValue(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string EncodeBase64(std::span<const std::uint8_t> data) {
  std::string text;
  // Four digits for every started group of three: 4 bytes reserve (4+2)/3*4 = 8 characters.
  text.reserve((data.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= data.size(); i += 3) {
    const std::uint32_t v = (std::uint32_t{data[i]} << 16) | (std::uint32_t{data[i + 1]} << 8) |
                            std::uint32_t{data[i + 2]};
    text += kAlphabet[(v >> 18) & 63];
    text += kAlphabet[(v >> 12) & 63];
    text += kAlphabet[(v >> 6) & 63];
    text += kAlphabet[v & 63];
  }
  const std::size_t rest = data.size() - i;
  // One leftover byte gives two digits and "==": 0x4D makes v 0x4D0000, whose digits 19 and 16
  // read "TQ==".
  if (rest == 1) {
    const std::uint32_t v = std::uint32_t{data[i]} << 16;
    text += kAlphabet[(v >> 18) & 63];
    text += kAlphabet[(v >> 12) & 63];
    text += "==";
  } else if (rest == 2) {
    const std::uint32_t v = (std::uint32_t{data[i]} << 16) | (std::uint32_t{data[i + 1]} << 8);
    text += kAlphabet[(v >> 18) & 63];
    text += kAlphabet[(v >> 12) & 63];
    text += kAlphabet[(v >> 6) & 63];
    text += '=';
  }
  return text;
}

std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text) {
  // Empty text passes every check and decodes to no bytes.
  if (text.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  // Padding is counted only in the last two positions. An "=" anywhere else reaches DigitValue and
  // fails there.
  if (!text.empty() && text.back() == '=') ++padding;
  if (text.size() >= 2 && text[text.size() - 2] == '=') ++padding;
  std::vector<std::uint8_t> data;
  data.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    const std::size_t digits = last ? 4 - padding : 4;
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      int d = 0;
      // Padded positions add six zero bits, so v always holds 24 bits.
      if (k < digits) {
        d = DigitValue(text[i + k]);
        if (d < 0) return std::nullopt;
      }
      v = (v << 6) | static_cast<std::uint32_t>(d);
    }
    data.push_back(static_cast<std::uint8_t>(v >> 16));
    if (digits == 2) {
      // With two digits only the top 8 bits carry data. "TQ==" leaves v & 0xFFFF at 0, but "TR=="
      // leaves 0x1000 there and is refused.
      if ((v & 0xFFFFu) != 0) return std::nullopt;  // unused bits set
      continue;
    }
    data.push_back(static_cast<std::uint8_t>(v >> 8));
    if (digits == 3) {
      if ((v & 0xFFu) != 0) return std::nullopt;
      continue;
    }
    data.push_back(static_cast<std::uint8_t>(v));
  }
  return data;
}

}  // namespace telvix
