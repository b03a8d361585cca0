#include "tools/TextEncoding.h"

#include <cstdint>
#include <string>

#include "os/posix/PosixTextCodec.h"
#include "tools/CommandLine.h"

namespace telvix::tool {

bool IsValidUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    std::size_t length = 0;
    char32_t cp = 0;
    if (b < 0x80) {
      ++i;
      continue;
    } else if (b >= 0xC2 && b <= 0xDF) {
      length = 2;
      cp = b & 0x1Fu;
    } else if (b >= 0xE0 && b <= 0xEF) {
      length = 3;
      cp = b & 0x0Fu;
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4;
      cp = b & 0x07u;
    } else {
      return false;
    }
    if (i + length > bytes.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto c = static_cast<unsigned char>(bytes[i + k]);
      if ((c & 0xC0u) != 0x80u) return false;
      cp = (cp << 6) | (c & 0x3Fu);
    }
    const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
    if (overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
    i += length;
  }
  return true;
}

std::string DecodeUtf8OrGbk(std::string_view bytes) {
  if (IsValidUtf8(bytes)) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    return std::string(bytes);
  }
  const os::DecodedText text = os::posix::PosixTextCodec().DecodeCodePage(bytes);
  if (text.noConverter) throw TToolError("this system cannot convert GBK text (iconv has no GBK)");
  if (text.firstBadByte) {
    throw TToolError("the playlist is neither UTF-8 nor GBK text (at byte " +
                     std::to_string(*text.firstBadByte) + ")");
  }
  return text.text;
}

}  // namespace telvix::tool
