// The local time zone on Linux: the C library's zone data, TZ re-read on every call.
#pragma once

#include "os/TimeZone.h"

namespace os::posix {

class PosixTimeZone : public ITimeZone {
 public:
  std::int64_t LocalUtcOffset(std::int64_t unixSeconds) override;
};

}  // namespace os::posix
