// The local time zone on Linux: the C library's zone data, TZ re-read on every call.
#include <ctime>

#include "os/posix/PosixTimeZone.h"

namespace os::posix {

std::int64_t PosixTimeZone::LocalUtcOffset(std::int64_t unixSeconds) {
  tzset();
  const auto t = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr) return 0;
  return local.tm_gmtoff;
}

}  // namespace os::posix
