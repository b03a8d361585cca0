// The local time zone as a test sets it: UTC unless told otherwise.
#pragma once

#include <atomic>
#include <cstdint>

#include "os/TimeZone.h"

namespace fake {

class FakeTimeZone : public os::ITimeZone {
 public:
  std::int64_t LocalUtcOffset(std::int64_t /*unixSeconds*/) override { return utcOffset; }
  std::atomic<std::int64_t> utcOffset{0};
};

}  // namespace fake
