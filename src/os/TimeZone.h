// The local time zone. Any thread.
#pragma once

#include <cstdint>

namespace os {

class ITimeZone {
 public:
  ITimeZone() = default;
  ITimeZone(const ITimeZone&) = delete;
  ITimeZone& operator=(const ITimeZone&) = delete;
  virtual ~ITimeZone() = default;

  // Seconds east of UTC in force at the instant `unixSeconds` (seconds since 1970, UTC), by the
  // system's zone data; a change of the user's zone is seen at the next call.
  virtual std::int64_t LocalUtcOffset(std::int64_t unixSeconds) = 0;
};

}  // namespace os
