/*
 * Returns playlist bytes as UTF-8, passing valid UTF-8 through and converting anything else from
 * GBK through the POSIX text codec.
 */
#include "tools/TextEncoding.h"

#include <cstdint>
#include <string>

#include "os/posix/PosixTextCodec.h"
#include "text/Utf8.h"
#include "tools/CommandLine.h"

namespace telvix::tool {

std::string DecodeUtf8OrGbk(std::string_view bytes) {
  if (IsValidUtf8(bytes)) {
    // The byte-order mark is dropped.
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    return std::string(bytes);
  }
  const os::DecodedText text = os::posix::PosixTextCodec().DecodeCodePage(bytes);
  // noConverter means iconv has no GBK converter.
  if (text.noConverter) throw TToolError("this system cannot convert GBK text (iconv has no GBK)");
  if (text.firstBadByte) {
    throw TToolError("the playlist is neither UTF-8 nor GBK text (at byte " +
                     std::to_string(*text.firstBadByte) + ")");
  }
  return text.text;
}

}  // namespace telvix::tool
