// ParseHTTPDate on any text: never crashes, gives 0 or a real calendar date, and in UTC the
// local value is the UTC value.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "os/posix/PosixTimeZone.h"
#include "upgrade/utils/nvUtils.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("TZ", "UTC", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const telvix::TDateTime utc = telvix::ParseHTTPDateUTC(text);
  if (utc != 0) {
    // Offsets reach ±99:99, so the date may leave the years by a few days at most.
    if (!telvix::DecodeDateTime(utc).has_value() && (utc > 0 || utc < -693594 - 5)) {
      __builtin_trap();
    }
  }
  static os::posix::PosixTimeZone zone;
  if (telvix::ParseHTTPDate(zone, text) != utc) __builtin_trap();
  return 0;
}
