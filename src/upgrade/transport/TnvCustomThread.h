// Worker threads whose events run on the user-interface thread.
//
// TnvCustomThread is a component that starts a fresh worker (a TnvEventThread) on every
// Execute. The body runs on the worker and hands work to the user-interface thread with
// TnvEventThread::Synchronize, which blocks the worker until the work has run there (through
// TApplication::RunOnUiThread). The finish step and exception reports run on the
// user-interface thread too, after the body.
//
// A running worker can be abandoned at any moment (Terminate(true), a new Execute, the
// wrapper's destruction): it is never killed, but from then on none of its hand-offs, handlers
// or finish steps reaches the wrapper or its owner; it runs to the end of its body on its own,
// keeping alive only its TnvEventThread. A body therefore must not touch anything but what it
// owns (shared state it holds a reference to) and what it reaches through Synchronize.
//
// Exceptions never cross a thread: one escaping the body is reported through OnException on
// the user-interface thread (HandleExceptions) or dropped; one thrown by a synchronised call
// goes back to the worker only when HandleExceptions is off.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "os/ThreadScheduler.h"
#include "ui/Controls.h"

namespace ui {
class TApplication;
}

namespace telvix {

enum class TThreadPriority {
  tpIdle,
  tpLowest,
  tpLower,
  tpNormal,
  tpHigher,
  tpHighest,
  tpTimeCritical
};

// The system priority of each level (-15, -2, -1, 0, 1, 2, 15) and back; a system priority
// outside the table reads as tpNormal.
int OsPriority(TThreadPriority priority);
TThreadPriority PriorityFromOs(int osPriority);

class TnvCustomThread;
class TnvEventThread;

// The body of a worker. It receives its own thread object, never the wrapper: an abandoned
// body may outlive the wrapper.
using TnvThreadBody = std::function<void(TnvEventThread& thread)>;

// One run of a worker: its OS thread and what that thread shares with the user-interface
// thread. Created and released by TnvCustomThread; kept alive by its worker while that runs.
class TnvEventThread : public std::enable_shared_from_this<TnvEventThread> {
 public:
  struct Handlers {
    TnvThreadBody onExecute;
    ui::TNotifyEvent onException;
    ui::TNotifyEvent onFinish;
  };

  TnvEventThread(ui::TApplication& app, std::shared_ptr<os::IThreadScheduler> scheduler,
                 Handlers handlers, TThreadPriority priority, bool handleExceptions,
                 std::shared_ptr<TnvCustomThread*> owner);
  TnvEventThread(const TnvEventThread&) = delete;
  TnvEventThread& operator=(const TnvEventThread&) = delete;
  ~TnvEventThread();

  // Worker: runs `fn` on the user-interface thread and returns once it has run. False when it
  // did not run: the worker was abandoned, or the component layer dropped it. An exception of
  // `fn` comes back here only when HandleExceptions is off.
  bool Synchronize(const std::function<void()>& fn);
  // Any thread: whether the worker was abandoned or asked to stop (Terminate(false)). A body
  // may poll it to end early.
  bool Terminated() const;

 private:
  friend class TnvCustomThread;

  void Start();
  void Run();
  void RunBody();
  void Finish();
  // User-interface thread: nothing of this worker reaches its owner any more. Waits (pumping
  // messages) for a hand-off the worker is about to make, so that none is left half made.
  void Abandon();
  // User-interface thread: joins the OS thread when it has ended, else lets it go on alone.
  void Release();
  bool OwnerAlive() const { return owner_ && *owner_ != nullptr; }
  TnvCustomThread& Owner() const { return **owner_; }

  ui::TApplication& app_;
  const std::shared_ptr<os::IThreadScheduler> scheduler_;
  const Handlers handlers_;
  const bool handleExceptions_;
  // Shared with the wrapper; set to null when the wrapper is destroyed. Read and written on
  // the user-interface thread only.
  const std::shared_ptr<TnvCustomThread*> owner_;
  std::thread thread_;

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  TThreadPriority priority_;
  std::optional<std::int64_t> threadId_;
  bool running_ = false;
  bool ended_ = false;
  bool abandoned_ = false;
  bool terminated_ = false;
  bool handOffPending_ = false;  // asked for, not yet entered on the user-interface thread
  bool handOffActive_ = false;   // between asking and getting control back
};

class TnvCustomThread : public ui::TComponent {
 public:
  // `scheduler` applies priorities; without one they are only remembered.
  explicit TnvCustomThread(ui::TApplication& app,
                           std::shared_ptr<os::IThreadScheduler> scheduler = nullptr,
                           std::string name = "nvThread");
  ~TnvCustomThread() override;

  // User-interface thread: abandons the current worker (if any) and starts a fresh one with
  // the current handlers. Returns true; false when WaitUntilDone's idle limit ran out, or when
  // the system has no thread to give (then OnException has run).
  bool Execute();
  // Hard: abandons the current worker (see above). Soft: marks it terminated.
  void Terminate(bool hard);
  // From the start of Execute until just before the finish step.
  bool Running() const;

  TThreadPriority Priority() const;
  void SetPriority(TThreadPriority priority);
  bool HandleExceptions() const { return handleExceptions_; }
  void SetHandleExceptions(bool on) { handleExceptions_ = on; }
  bool WaitUntilDone() const { return waitUntilDone_; }
  void SetWaitUntilDone(bool on) { waitUntilDone_ = on; }
  // Milliseconds without a hand-off from the worker after which the wait gives up; 0: none.
  std::uint32_t WaitTimeout() const { return waitTimeout_; }
  void SetWaitTimeout(std::uint32_t ms) { waitTimeout_ = ms; }

  // Handlers given to every worker started from now on. The body runs on the worker;
  // OnException and OnFinish on the user-interface thread, with this wrapper as sender.
  void SetOnExecute(TnvThreadBody handler) { handlers_.onExecute = std::move(handler); }
  void SetOnException(ui::TNotifyEvent handler) { handlers_.onException = std::move(handler); }
  void SetOnFinish(ui::TNotifyEvent handler) { handlers_.onFinish = std::move(handler); }
  ui::TNotifyEvent OnWaitTimeout;

  ui::TApplication& App() const { return app_; }

 private:
  bool WaitForWorker(TnvEventThread& run);
  void ReplaceThread();

  ui::TApplication& app_;
  const std::shared_ptr<os::IThreadScheduler> scheduler_;
  TnvEventThread::Handlers handlers_;
  std::shared_ptr<TnvCustomThread*> self_;
  std::shared_ptr<TnvEventThread> current_;
  TThreadPriority priority_ = TThreadPriority::tpNormal;
  bool handleExceptions_ = true;
  bool waitUntilDone_ = false;
  std::uint32_t waitTimeout_ = 0;
};

}  // namespace telvix
