// GBK text on Linux: glibc's iconv, reading GB18030 (GBK's superset).
#pragma once

#include "os/Text.h"

namespace os::posix {

class PosixTextCodec : public ITextCodec {
 public:
  DecodedText DecodeCodePage(std::string_view bytes) override;
};

}  // namespace os::posix
