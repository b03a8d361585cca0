#include "os/win32/ResourceStrings.h"

#include <string_view>

#include "os/win32/WideText.h"
#include "os/win32/WindowsApi.h"

namespace os::win32 {

std::string LoadResourceString(int id) {
  if (id < 0 || id > 0xFFFF) return {};
  // With a length of 0, LoadStringW hands out a pointer to the resource itself and its length:
  // no buffer to guess the size of, and no text cut at the first null character.
  const wchar_t* text = nullptr;
  const int length = LoadStringW(GetModuleHandleW(nullptr), static_cast<UINT>(id),
                                 reinterpret_cast<LPWSTR>(&text), 0);
  if (length <= 0 || text == nullptr) return {};
  return Narrow(std::wstring_view(text, static_cast<std::size_t>(length)));
}

}  // namespace os::win32
