// Text in the system's 8-bit Chinese code page (GBK; read as GB18030, its superset) as UTF-8.
// One decoder for everything that meets such text: the program's upgrade information and the
// maintainers' playlists. Any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace os {

struct DecodedText {
  // The text as UTF-8. Bytes that are no GBK text are left out, never kept half-decoded; when
  // the system has no converter at all, the bytes as they came.
  std::string text;
  // Where the first byte that is no GBK text is; empty when every byte was.
  std::optional<std::size_t> firstBadByte;
  bool noConverter = false;  // the system cannot convert this code page
};

class ITextCodec {
 public:
  ITextCodec() = default;
  ITextCodec(const ITextCodec&) = delete;
  ITextCodec& operator=(const ITextCodec&) = delete;
  virtual ~ITextCodec() = default;

  virtual DecodedText DecodeCodePage(std::string_view bytes) = 0;
};

}  // namespace os
