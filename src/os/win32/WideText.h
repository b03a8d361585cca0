// UTF-8 (the core's text) and UTF-16 (the system's wide-character calls) at the boundary of the
// Windows backends. Malformed UTF-8 becomes U+FFFD, never a cut string.
#pragma once

#include <string>
#include <string_view>

namespace os::win32 {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

}  // namespace os::win32
