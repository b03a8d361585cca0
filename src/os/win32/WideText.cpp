/*
 * Converts between UTF-8 and UTF-16 with the system's two-pass pattern: the first call, given no
 * buffer, returns the needed length in characters, and the second fills a string of exactly that
 * length.
 */
#include "os/win32/WideText.h"

#include "os/win32/WindowsApi.h"

namespace os::win32 {

std::wstring Widen(std::string_view utf8) {
  if (utf8.empty()) return {};
  // The length is passed explicitly, so no terminating null is read, counted in n or written into
  // the result.
  const int size = static_cast<int>(utf8.size());
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  if (n <= 0) return {};
  std::wstring result(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, result.data(), n);
  return result;
}

std::string Narrow(std::wstring_view utf16) {
  if (utf16.empty()) return {};
  const int size = static_cast<int>(utf16.size());
  const int n = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string result(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, result.data(), n, nullptr, nullptr);
  return result;
}

}  // namespace os::win32
