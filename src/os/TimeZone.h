// The local time zone, from the system's time-zone data. Any thread.
#pragma once

#include <cstdint>

namespace os {

// Seconds to add to the UTC instant `unixSeconds` to get local time there (east positive).
// Re-reads the zone setting (TZ on Linux) on every call.
std::int64_t LocalUtcOffset(std::int64_t unixSeconds);

}  // namespace os
