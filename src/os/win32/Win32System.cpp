// The small services: network interfaces, the time zone, GBK text, thread priorities, and the
// stand-ins for signatures and HTTP.
#include "os/win32/WindowsApi.h"

#include <bcrypt.h>
#include <iphlpapi.h>

#include <vector>

#include "os/win32/WideText.h"
#include "os/win32/Win32Services.h"

namespace os::win32 {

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
    entry.name = a->FriendlyName != nullptr ? Narrow(a->FriendlyName) : std::string(a->AdapterName);
    entry.up = a->OperStatus == IfOperStatusUp;
    entry.loopback = a->IfType == IF_TYPE_SOFTWARE_LOOPBACK;
    entry.hasAddress = a->FirstUnicastAddress != nullptr;
    result.push_back(std::move(entry));
  }
  return result;
}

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
    return 0;
  }
  const auto localTicks =
      (static_cast<std::uint64_t>(localFile.dwHighDateTime) << 32) | localFile.dwLowDateTime;
  return (static_cast<std::int64_t>(localTicks) - static_cast<std::int64_t>(ticks)) /
         kTicksPerSecond;
}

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
    if (n > 0 && !(IsDBCSLeadByteEx(kGbk, byte) != FALSE && length == 1)) {
      wide.append(c, static_cast<std::size_t>(n));
      i += length;
    } else {
      if (!result.firstBadByte) result.firstBadByte = i;
      ++i;
    }
  }
  result.text = Narrow(wide);
  return result;
}

std::int64_t Win32ThreadScheduler::CurrentThreadId() { return GetCurrentThreadId(); }

bool Win32ThreadScheduler::SetPriority(std::int64_t threadId, int priority) {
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
  if (priority == THREAD_PRIORITY_ERROR_RETURN) return std::nullopt;
  return priority;
}

namespace {

class CngSha256 : public ISha256 {
 public:
  CngSha256() {
    if (BCryptOpenAlgorithmProvider(&algorithm_, BCRYPT_SHA256_ALGORITHM, nullptr, 0) < 0) {
      throw std::runtime_error("SHA-256 is not available");
    }
    Restart();
  }
  ~CngSha256() override {
    if (hash_ != nullptr) BCryptDestroyHash(hash_);
    BCryptCloseAlgorithmProvider(algorithm_, 0);
  }
  CngSha256(const CngSha256&) = delete;
  CngSha256& operator=(const CngSha256&) = delete;
  void Update(std::span<const std::uint8_t> data) override {
    // BCryptHashData takes a non-const pointer but only reads.
    BCryptHashData(hash_, const_cast<PUCHAR>(data.data()), static_cast<ULONG>(data.size()), 0);
  }
  Sha256Digest Finish() override {
    Sha256Digest digest{};
    BCryptFinishHash(hash_, digest.data(), static_cast<ULONG>(digest.size()), 0);
    Restart();
    return digest;
  }

 private:
  void Restart() {
    if (hash_ != nullptr) BCryptDestroyHash(hash_);
    hash_ = nullptr;
    if (BCryptCreateHash(algorithm_, &hash_, nullptr, 0, nullptr, 0, 0) < 0) {
      throw std::runtime_error("SHA-256 is not available");
    }
  }
  BCRYPT_ALG_HANDLE algorithm_ = nullptr;
  BCRYPT_HASH_HANDLE hash_ = nullptr;
};

}  // namespace

std::unique_ptr<ISha256> CngCrypto::NewSha256() { return std::make_unique<CngSha256>(); }

bool CngCrypto::IsValidPublicKey(std::string_view /*publicKey*/) { return false; }

bool CngCrypto::VerifyEcdsaP256(std::string_view /*publicKey*/, std::string_view /*message*/,
                                std::span<const std::uint8_t> /*signature*/) {
  return false;
}

std::unique_ptr<IHttpExchange> UnavailableHttpTransport::Open(const HttpRequest& /*request*/,
                                                              IHttpProgress* /*progress*/) {
  return nullptr;
}

}  // namespace os::win32
