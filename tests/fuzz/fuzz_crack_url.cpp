// CrackURL on any text: never crashes, keeps every part within its limit, and agrees with
// ExtractURLHost.
#include <cstdint>
#include <string>

#include "upgrade/utils/nvUtils.h"

// If CrackURL rejects the text, ExtractURLHost must give an empty host. Otherwise the scheme is
// non-empty, every part is within its limit and the host equals ExtractURLHost. __builtin_trap
// aborts, so the fuzzer keeps the failing input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string url(reinterpret_cast<const char*>(data), size);
  const std::optional<telvix::TUrlParts> parts = telvix::CrackURL(url);
  const std::string host = telvix::ExtractURLHost(url);
  (void)telvix::ExtractURLFileName(url);
  if (!parts) {
    if (!host.empty()) __builtin_trap();
    return 0;
  }
  if (parts->scheme.empty() || parts->scheme.size() > telvix::kMaxSchemeLength ||
      parts->host.size() > telvix::kMaxHostLength || parts->user.size() > telvix::kMaxUserLength ||
      parts->password.size() > telvix::kMaxPasswordLength ||
      parts->path.size() > telvix::kMaxPathLength ||
      parts->extra.size() > telvix::kMaxExtraLength || parts->host != host) {
    __builtin_trap();
  }
  return 0;
}
