/*
 * Translates the program's priority levels to Linux nice values through one fixed table, in both
 * directions, and applies them to single threads by their kernel thread id.
 */
#include "os/posix/NiceThreadScheduler.h"

#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <utility>

namespace os::posix {

namespace {

constexpr std::array<std::pair<int, int>, 7> kNice = {
    {{-15, 19}, {-2, 10}, {-1, 5}, {0, 0}, {1, -5}, {2, -10}, {15, -20}}};

}  // namespace

std::int64_t NiceThreadScheduler::CurrentThreadId() { return gettid(); }

bool NiceThreadScheduler::SetPriority(std::int64_t threadId, int priority) {
  for (const auto& [level, nice] : kNice) {
    if (level == priority) {
      return setpriority(PRIO_PROCESS, static_cast<id_t>(threadId), nice) == 0;
    }
  }
  return false;
}

std::optional<int> NiceThreadScheduler::Priority(std::int64_t threadId) {
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(threadId));
  // -1 is also a valid nice value, so only a set errno marks a failure.
  if (nice == -1 && errno != 0) return std::nullopt;
  for (const auto& [level, n] : kNice) {
    // Only exact table values map back: a nice value of 3 gives no level.
    if (n == nice) return level;
  }
  return std::nullopt;
}

}  // namespace os::posix
