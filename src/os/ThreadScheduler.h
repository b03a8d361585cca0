// Thread priorities, on the scale of the classic desktop system: -15 idle, -2 lowest, -1 below
// normal, 0 normal, 1 above normal, 2 highest, 15 time critical. Called from any thread; a
// thread is named by the id CurrentThreadId() gave on that thread.
#pragma once

#include <cstdint>
#include <optional>

namespace os {

class IThreadScheduler {
 public:
  IThreadScheduler() = default;
  IThreadScheduler(const IThreadScheduler&) = delete;
  IThreadScheduler& operator=(const IThreadScheduler&) = delete;
  virtual ~IThreadScheduler() = default;

  virtual std::int64_t CurrentThreadId() = 0;
  // False when the system refused (for example raising a priority without the right to).
  virtual bool SetPriority(std::int64_t threadId, int priority) = 0;
  // The thread's priority on the scale above; empty when it has none of those values or the
  // thread is gone.
  virtual std::optional<int> Priority(std::int64_t threadId) = 0;
};

}  // namespace os
