#include "upgrade/transport/TnvCustomThread.h"

#include <array>
#include <chrono>
#include <system_error>
#include <utility>

#include "ui/Application.h"

namespace telvix {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::array<std::pair<TThreadPriority, int>, 7> kPriorities = {{
    {TThreadPriority::tpIdle, -15},
    {TThreadPriority::tpLowest, -2},
    {TThreadPriority::tpLower, -1},
    {TThreadPriority::tpNormal, 0},
    {TThreadPriority::tpHigher, 1},
    {TThreadPriority::tpHighest, 2},
    {TThreadPriority::tpTimeCritical, 15},
}};

// How often a waiting user-interface thread handles its other events, and how long it sleeps
// while a worker's hand-off is on its way into the queue.
constexpr auto kPumpInterval = std::chrono::milliseconds(50);
constexpr auto kHandOffPoll = std::chrono::milliseconds(1);

}  // namespace

int OsPriority(TThreadPriority priority) {
  for (const auto& [level, os] : kPriorities) {
    if (level == priority) return os;
  }
  return 0;
}

TThreadPriority PriorityFromOs(int osPriority) {
  for (const auto& [level, os] : kPriorities) {
    if (os == osPriority) return level;
  }
  return TThreadPriority::tpNormal;
}

// --- TnvEventThread -----------------------------------------------------------------------

TnvEventThread::TnvEventThread(ui::TApplication& app,
                               std::shared_ptr<os::IThreadScheduler> scheduler, Handlers handlers,
                               TThreadPriority priority, bool handleExceptions,
                               std::shared_ptr<TnvCustomThread*> owner)
    : app_(app),
      scheduler_(std::move(scheduler)),
      handlers_(std::move(handlers)),
      handleExceptions_(handleExceptions),
      owner_(std::move(owner)),
      priority_(priority) {}

TnvEventThread::~TnvEventThread() {
  // Released runs are joined or detached already; this covers a run whose worker let go of
  // the last reference itself.
  if (thread_.joinable()) thread_.detach();
}

bool TnvEventThread::Terminated() const {
  std::lock_guard lock(mutex_);
  return abandoned_ || terminated_;
}

void TnvEventThread::Start() {
  {
    std::lock_guard lock(mutex_);
    running_ = true;
  }
  // The worker keeps its own run alive: an abandoned worker may outlive the wrapper.
  thread_ = std::thread([self = shared_from_this()] { self->Run(); });
}

void TnvEventThread::Run() {
  if (scheduler_ != nullptr) {
    const std::int64_t id = scheduler_->CurrentThreadId();
    TThreadPriority priority;
    {
      std::lock_guard lock(mutex_);
      threadId_ = id;
      priority = priority_;
    }
    if (priority != TThreadPriority::tpNormal) scheduler_->SetPriority(id, OsPriority(priority));
  }
  RunBody();
  {
    std::lock_guard lock(mutex_);
    running_ = false;
  }
  if (handlers_.onFinish) Finish();
  {
    std::lock_guard lock(mutex_);
    ended_ = true;
    threadId_.reset();
  }
  changed_.notify_all();
}

void TnvEventThread::RunBody() {
  {
    std::lock_guard lock(mutex_);
    if (!handlers_.onExecute || abandoned_) return;
  }
  try {
    handlers_.onExecute(*this);
  } catch (...) {
    // Without HandleExceptions the exception is dropped here: it must not end the process.
    if (!handleExceptions_ || !handlers_.onException) return;
    try {
      Synchronize([this] {
        if (OwnerAlive()) handlers_.onException(Owner());
      });
    } catch (...) {  // NOLINT(bugprone-empty-catch): nothing may leave the worker
    }
  }
}

void TnvEventThread::Finish() {
  try {
    Synchronize([this] {
      if (!OwnerAlive()) return;
      if (!handleExceptions_) {
        handlers_.onFinish(Owner());
        return;
      }
      try {
        handlers_.onFinish(Owner());
      } catch (...) {
        // The handler may have destroyed the wrapper before it threw.
        if (handlers_.onException && OwnerAlive()) handlers_.onException(Owner());
      }
    });
  } catch (...) {  // NOLINT(bugprone-empty-catch): nothing may leave the worker
  }
}

bool TnvEventThread::Synchronize(const std::function<void()>& fn) {
  {
    std::lock_guard lock(mutex_);
    if (abandoned_) return false;
    handOffPending_ = true;
    handOffActive_ = true;
  }
  changed_.notify_all();
  bool ran = false;
  std::exception_ptr error;
  app_.RunOnUiThread([&] {
    bool abandoned;
    {
      std::lock_guard lock(mutex_);
      handOffPending_ = false;
      abandoned = abandoned_;
    }
    changed_.notify_all();
    if (abandoned) return;
    ran = true;
    try {
      fn();
    } catch (...) {
      error = std::current_exception();
    }
  });
  {
    std::lock_guard lock(mutex_);
    handOffPending_ = false;
    handOffActive_ = false;
  }
  changed_.notify_all();
  if (error && !handleExceptions_) std::rethrow_exception(error);
  return ran;
}

void TnvEventThread::Abandon() {
  std::unique_lock lock(mutex_);
  abandoned_ = true;
  // A hand-off asked for but not yet run is let through the queue, where it finds the worker
  // abandoned and does nothing; afterwards the worker makes no call into the component layer.
  // One that is running now is further up this thread's stack and needs no wait, and one held
  // back (the user is answering a question) goes nowhere until the hold ends, when it finds the
  // worker abandoned.
  while (handOffPending_ && !app_.HandOffsHeld()) {
    lock.unlock();
    app_.ProcessMessages();
    lock.lock();
    if (handOffPending_) changed_.wait_for(lock, kHandOffPoll);
  }
}

void TnvEventThread::Release() {
  if (!thread_.joinable()) return;
  bool ended;
  {
    std::lock_guard lock(mutex_);
    ended = ended_;
  }
  if (ended) {
    thread_.join();
  } else {
    thread_.detach();
  }
}

// --- TnvCustomThread ----------------------------------------------------------------------

TnvCustomThread::TnvCustomThread(ui::TApplication& app,
                                 std::shared_ptr<os::IThreadScheduler> scheduler, std::string name)
    : ui::TComponent(std::move(name)),
      app_(app),
      scheduler_(std::move(scheduler)),
      self_(std::make_shared<TnvCustomThread*>(this)) {}

TnvCustomThread::~TnvCustomThread() {
  *self_ = nullptr;
  if (current_) {
    current_->Abandon();
    current_->Release();
  }
}

void TnvCustomThread::ReplaceThread() {
  if (current_) {
    current_->Abandon();
    current_->Release();
  }
  current_ = std::make_shared<TnvEventThread>(app_, scheduler_, handlers_, priority_,
                                              handleExceptions_, self_);
}

bool TnvCustomThread::Execute() {
  ReplaceThread();
  const std::shared_ptr<TnvEventThread> run = current_;
  try {
    run->Start();
  } catch (const std::system_error&) {
    // No thread to be had (the system is out of them): reported like a failed body.
    {
      std::lock_guard lock(run->mutex_);
      run->running_ = false;
      run->ended_ = true;
    }
    if (handlers_.onException) handlers_.onException(*this);
    return false;
  }
  if (!waitUntilDone_) return true;
  return WaitForWorker(*run);
}

void TnvCustomThread::Terminate(bool hard) {
  if (!current_) return;
  if (hard) {
    ReplaceThread();
  } else {
    std::lock_guard lock(current_->mutex_);
    current_->terminated_ = true;
  }
}

bool TnvCustomThread::Running() const {
  if (!current_) return false;
  std::lock_guard lock(current_->mutex_);
  return current_->running_;
}

TThreadPriority TnvCustomThread::Priority() const {
  if (current_ && scheduler_ != nullptr) {
    std::lock_guard lock(current_->mutex_);
    if (current_->running_ && current_->threadId_) {
      const std::optional<int> os = scheduler_->Priority(*current_->threadId_);
      return os ? PriorityFromOs(*os) : TThreadPriority::tpNormal;
    }
  }
  return priority_;
}

void TnvCustomThread::SetPriority(TThreadPriority priority) {
  priority_ = priority;
  if (!current_) return;
  std::lock_guard lock(current_->mutex_);
  current_->priority_ = priority;
  if (scheduler_ != nullptr && current_->running_ && current_->threadId_) {
    scheduler_->SetPriority(*current_->threadId_, OsPriority(priority));
  }
}

bool TnvCustomThread::WaitForWorker(TnvEventThread& run) {
  // A handler run while pumping may destroy this wrapper: `alive` tells, `run` stays valid.
  const std::shared_ptr<TnvCustomThread*> alive = self_;
  const std::shared_ptr<TnvEventThread> keep = run.shared_from_this();
  const auto limit = std::chrono::milliseconds(waitTimeout_);
  auto deadline = Clock::now() + limit;
  auto pump = [&] {
    app_.ProcessMessages();
    return *alive != nullptr && !app_.Terminated();
  };
  std::unique_lock lock(run.mutex_);
  for (;;) {
    if (run.ended_ || run.abandoned_) return true;
    if (run.handOffPending_) {
      // The worker's own hand-offs are the input that keeps the wait going.
      lock.unlock();
      if (!pump()) return true;
      lock.lock();
      if (run.handOffPending_) run.changed_.wait_for(lock, kHandOffPoll);
      deadline = Clock::now() + limit;
      continue;
    }
    auto wake = Clock::now() + kPumpInterval;
    if (waitTimeout_ != 0 && deadline < wake) wake = deadline;
    run.changed_.wait_until(lock, wake, [&] { return run.ended_ || run.handOffPending_; });
    if (run.ended_ || run.handOffPending_) continue;
    if (waitTimeout_ != 0 && Clock::now() >= deadline) {
      lock.unlock();
      Terminate(true);
      if (OnWaitTimeout) OnWaitTimeout(*this);
      return false;
    }
    // Other events of the program (timers, input) go on while the worker works.
    lock.unlock();
    if (!pump()) return true;
    lock.lock();
  }
}

}  // namespace telvix
