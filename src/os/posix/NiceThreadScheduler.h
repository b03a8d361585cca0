// Thread priorities on Linux as per-thread nice values: -15 → 19, -2 → 10, -1 → 5, 0 → 0,
// 1 → -5, 2 → -10, 15 → -20. Without CAP_SYS_NICE (or a raised RLIMIT_NICE) a thread may only
// lower its priority, never raise it again: those requests fail and change nothing.
#pragma once

#include "os/ThreadScheduler.h"

namespace os::posix {

class NiceThreadScheduler : public IThreadScheduler {
 public:
  std::int64_t CurrentThreadId() override;
  bool SetPriority(std::int64_t threadId, int priority) override;
  std::optional<int> Priority(std::int64_t threadId) override;
};

}  // namespace os::posix
