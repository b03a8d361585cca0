/*
 * Converts GB18030 bytes to UTF-8 with iconv. When the output buffer runs out, it doubles the
 * buffer; each byte iconv rejects is skipped and only the offset of the first one is recorded.
 */
#include "os/posix/PosixTextCodec.h"

#include <iconv.h>

#include <cerrno>

namespace os::posix {

DecodedText PosixTextCodec::DecodeCodePage(std::string_view bytes) {
  DecodedText result;
  iconv_t cd = iconv_open("UTF-8", "GB18030");
  // iconv_open reports failure as (iconv_t)-1.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    result.text = std::string(bytes);
    result.noConverter = true;
    // With no converter the bytes come back unchanged, and offset 0 reports that none of them was
    // decoded; empty input has no bad byte to report.
    if (!bytes.empty()) result.firstBadByte = 0;
    return result;
  }
  std::string& out = result.text;
  out.resize(bytes.size() * 2 + 16);
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  char* outPtr = out.data();
  std::size_t outLeft = out.size();
  while (inLeft > 0) {
    if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) {
      // The written length is taken before the resize, because resizing may move the buffer and
      // leave outPtr pointing into freed memory.
      const std::size_t used = out.size() - outLeft;
      out.resize(out.size() * 2);
      outPtr = out.data() + used;
      outLeft = out.size() - used;
    } else {
      // An invalid or cut-off byte: left out, never kept half-decoded.
      if (!result.firstBadByte) result.firstBadByte = bytes.size() - inLeft;
      // For example, with 10 input bytes and iconv stopping at index 4, inLeft is 6, so
      // firstBadByte becomes 4 and decoding resumes at index 5.
      ++in;
      --inLeft;
    }
  }
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return result;
}

}  // namespace os::posix
