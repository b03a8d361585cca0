// The small services: network interfaces, the time zone, GBK text and thread priorities.
#include "os/win32/WindowsApi.h"

#include <iphlpapi.h>

#include <vector>

#include "os/win32/WideText.h"
#include "os/win32/Win32Services.h"

namespace os::win32 {

// GetAdaptersAddresses writes the size it needs into `size` when it answers ERROR_BUFFER_OVERFLOW,
// so each of up to three tries grows the buffer to the size just reported. Any other failure, or a
// buffer still too small after three tries, gives an empty list.
std::vector<NetworkInterface> Win32Network::Interfaces() {
  std::vector<NetworkInterface> result;
  ULONG size = 16 * 1024;
  std::vector<unsigned char> buffer;
  ULONG status = ERROR_BUFFER_OVERFLOW;
  for (int attempt = 0; attempt < 3 && status == ERROR_BUFFER_OVERFLOW; ++attempt) {
    buffer.resize(size);
    status = GetAdaptersAddresses(
        AF_UNSPEC, GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER,
        nullptr, reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
  }
  if (status != NO_ERROR) return result;
  for (auto* a = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()); a != nullptr;
       a = a->Next) {
    NetworkInterface entry;
    // The friendly name is narrowed from wide text; the adapter's own name is used only when there
    // is no friendly name.
    entry.name = a->FriendlyName != nullptr ? Narrow(a->FriendlyName) : std::string(a->AdapterName);
    entry.up = a->OperStatus == IfOperStatusUp;
    entry.loopback = a->IfType == IF_TYPE_SOFTWARE_LOOPBACK;
    entry.hasAddress = a->FirstUnicastAddress != nullptr;
    result.push_back(std::move(entry));
  }
  return result;
}

// Converts the Unix time to FILETIME ticks (100 ns since 1601), converts those to the local time
// of the current zone, then back to ticks, and divides the difference by ten million. Example: 0
// becomes 116444736000000000 ticks; in a zone eight hours ahead of UTC the local ticks are
// 288000000000 larger, giving 28800.
std::int64_t Win32TimeZone::LocalUtcOffset(std::int64_t unixSeconds) {
  constexpr std::int64_t kTicksPerSecond = 10000000;
  constexpr std::int64_t kEpochSeconds = 11644473600;  // from 1601 to 1970
  const auto ticks = static_cast<std::uint64_t>((unixSeconds + kEpochSeconds) * kTicksPerSecond);
  FILETIME utcFile{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
  SYSTEMTIME utc;
  SYSTEMTIME local;
  FILETIME localFile;
  // The zone in force now, read afresh at each call; its rules give the offset at that instant.
  if (FileTimeToSystemTime(&utcFile, &utc) == FALSE ||
      SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local) == FALSE ||
      SystemTimeToFileTime(&local, &localFile) == FALSE) {
    // A failed conversion reads as offset 0, the same as a UTC zone.
    return 0;
  }
  const auto localTicks =
      (static_cast<std::uint64_t>(localFile.dwHighDateTime) << 32) | localFile.dwLowDateTime;
  return (static_cast<std::int64_t>(localTicks) - static_cast<std::int64_t>(ticks)) /
         kTicksPerSecond;
}

// When code page 936 is not installed, the bytes come back unchanged with noConverter set, and any
// non-empty input is flagged bad from offset 0.
DecodedText Win32TextCodec::DecodeCodePage(std::string_view bytes) {
  constexpr UINT kGbk = 936;
  DecodedText result;
  if (IsValidCodePage(kGbk) == FALSE) {
    result.text = std::string(bytes);
    result.noConverter = true;
    if (!bytes.empty()) result.firstBadByte = 0;
    return result;
  }
  std::wstring wide;
  wide.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    // One character at a time, so that a bad byte is left out alone and the rest read on.
    const std::size_t length =
        IsDBCSLeadByteEx(kGbk, byte) != FALSE && i + 1 < bytes.size() ? 2 : 1;
    wchar_t c[2];
    const int n = MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, bytes.data() + i,
                                      static_cast<int>(length), c, 2);
    // A lone lead byte is refused even if the conversion produced something. When a lead byte and
    // its trail fail together, only the lead byte is skipped, and the trail byte is read again as
    // its own character at the next position.
    if (n > 0 && !(IsDBCSLeadByteEx(kGbk, byte) != FALSE && length == 1)) {
      wide.append(c, static_cast<std::size_t>(n));
      i += length;
    } else {
      // Only the first bad offset is kept; later bad bytes are dropped without a mark in the text.
      if (!result.firstBadByte) result.firstBadByte = i;
      ++i;
    }
  }
  result.text = Narrow(wide);
  return result;
}

std::int64_t Win32ThreadScheduler::CurrentThreadId() { return GetCurrentThreadId(); }

bool Win32ThreadScheduler::SetPriority(std::int64_t threadId, int priority) {
  // Opens the thread with the set-information right only. An unknown id or a denied open gives
  // false, and the handle is closed before the result is returned.
  HANDLE thread = OpenThread(THREAD_SET_INFORMATION, FALSE, static_cast<DWORD>(threadId));
  if (thread == nullptr) return false;
  const BOOL ok = SetThreadPriority(thread, priority);
  CloseHandle(thread);
  return ok != FALSE;
}

std::optional<int> Win32ThreadScheduler::Priority(std::int64_t threadId) {
  HANDLE thread = OpenThread(THREAD_QUERY_INFORMATION, FALSE, static_cast<DWORD>(threadId));
  if (thread == nullptr) return std::nullopt;
  const int priority = GetThreadPriority(thread);
  CloseHandle(thread);
  // THREAD_PRIORITY_ERROR_RETURN is GetThreadPriority's failure value, so it becomes nullopt and
  // is not passed on as a priority.
  if (priority == THREAD_PRIORITY_ERROR_RETURN) return std::nullopt;
  return priority;
}

}  // namespace os::win32
