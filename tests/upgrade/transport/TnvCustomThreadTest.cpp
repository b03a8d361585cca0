/*
 * Tests the worker-thread wrapper TnvCustomThread against a fake UI toolkit. A body set with
 * SetOnExecute runs on its own thread and hands work to the UI thread through Synchronize, and the
 * finish and exception handlers are expected on the UI thread. The Worker fixture records the test
 * thread's id so that OnUi can tell where a handler ran, and Log gathers entries from every thread
 * under one mutex. Each test starts a run with Execute and pumps the application with
 * fake::PumpUntil until a flag or counter shows the run has ended, because hand-offs and finish
 * steps arrive only while the queue is pumped. The cases cover held hand-offs, superseded,
 * abandoned and destroyed runs, exception reporting, the blocking WaitUntilDone mode and priority
 * mapping through a fake scheduler.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/FakeToolkit.h"
#include "support/Pump.h"
#include "ui/Application.h"
#include "upgrade/transport/TnvCustomThread.h"

namespace {

using telvix::TnvCustomThread;
using telvix::TnvEventThread;
using telvix::TThreadPriority;

// What happened, from any thread, in order.
class Log {
 public:
  // Worker bodies and UI-thread handlers both write here, so every access takes the lock.
  void Add(std::string entry) {
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(entry));
  }
  // Returns a copy taken under the lock, so a test can compare it while a late worker may still be
  // adding.
  std::vector<std::string> Entries() {
    std::lock_guard lock(mutex_);
    return entries_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> entries_;
};

class Worker : public ::testing::Test {
 protected:
  // The wrapper's finish step and exception reports, with the thread they ran on.
  void Watch(TnvCustomThread& t) {
    // t is captured by reference, so Watch needs a wrapper that outlives its runs. The " running"
    // suffix records whether the wrapper still reports Running inside its own finish step.
    t.SetOnFinish([this, &t](ui::TComponent& sender) {
      log.Add(std::string("finish") + (OnUi() ? "@ui" : "@worker") +
              (t.Running() ? " running" : ""));
      EXPECT_EQ(&sender, &t);
      ++finishes;
    });
    t.SetOnException([this](ui::TComponent&) {
      log.Add(std::string("exception") + (OnUi() ? "@ui" : "@worker"));
    });
  }
  // ui is taken when the fixture is built on the test thread, which is also the thread that pumps
  // the queue.
  bool OnUi() const { return std::this_thread::get_id() == ui; }
  bool Pump(const std::function<bool()>& done) { return fake::PumpUntil(app, done); }
  // Pumps a little longer, for anything that would arrive late.
  void Settle() {
    // The predicate is never true, so this always pumps for the full 20 ms, and its result is
    // ignored.
    fake::PumpUntil(
        app, [] { return false; }, std::chrono::milliseconds(20));
  }

  fake::FakeToolkit toolkit;
  ui::TApplication app{toolkit};
  const std::thread::id ui = std::this_thread::get_id();
  Log log;
  // This is only changed by finish handlers, which the tests expect on the pumping thread, so a
  // plain int is used.
  int finishes = 0;
};

TEST_F(Worker, BodyOnTheWorkerHandsOffToTheUiThreadAndSeesWhatTheHandlerWroteBack) {
  TnvCustomThread t(app);
  Watch(t);
  t.SetOnExecute([this](TnvEventThread& th) {
    log.Add(OnUi() ? "body@ui" : "body@worker");
    bool answer = false;  // a by-reference argument, as Continue and TryAgain are
    // Synchronize blocks the worker until the UI thread has run the lambda, so the worker sees the
    // write to answer afterwards. That is why "answer seen" follows "event@ui".
    EXPECT_TRUE(th.Synchronize([&] {
      log.Add(OnUi() ? "event@ui" : "event@worker");
      answer = true;
    }));
    log.Add(answer ? "answer seen" : "answer lost");
  });
  EXPECT_FALSE(t.Running());
  EXPECT_TRUE(t.Execute());
  EXPECT_TRUE(t.Running());  // at once, so that a second start is refused by a busy check
  ASSERT_TRUE(Pump([&] { return finishes == 1; }));
  EXPECT_EQ(log.Entries(), (std::vector<std::string>{"body@worker", "event@ui", "answer seen",
                                                     "finish@ui"}));  // not Running in finish
  EXPECT_FALSE(t.Running());
}

// A second Execute while the first body is still blocked starts a new thread. The first run is cut
// off: it reports Terminated, its hand-off returns false unrun, its exception goes unreported, and
// only one finish step arrives.
TEST_F(Worker, TwoExecuteCallsStartTwoThreadsAndNothingOfTheFirstComesBack) {
  TnvCustomThread t(app);
  Watch(t);
  fake::Gate gate;
  std::atomic<int> started{0};
  std::vector<std::thread::id> ids(2);
  std::weak_ptr<TnvEventThread> first;
  std::atomic<bool> firstHandOffRan{true};
  std::atomic<bool> firstDone{false};
  t.SetOnExecute([&](TnvEventThread& th) {
    const int n = started.load();
    ids[static_cast<std::size_t>(n)] = std::this_thread::get_id();
    // This keeps a weak handle to the first run's thread object. firstRun holds it alive until it
    // is reset, so the later expiry check shows the worker drops its own reference.
    if (n == 0) first = th.weak_from_this();
    ++started;
    if (n == 0) {
      // The first body stays blocked here until the second run has finished.
      gate.Wait();
      firstHandOffRan = th.Synchronize([&] { log.Add("first event"); });
      EXPECT_TRUE(th.Terminated());
      firstDone = true;
      throw std::runtime_error("reported nowhere");
    }
  });
  t.Execute();
  ASSERT_TRUE(Pump([&] { return started == 1; }));
  std::shared_ptr<TnvEventThread> firstRun = first.lock();
  t.Execute();
  ASSERT_TRUE(Pump([&] { return finishes == 1; }));
  gate.Open();
  ASSERT_TRUE(Pump([&] { return firstDone.load(); }));
  firstRun.reset();
  ASSERT_TRUE(Pump([&] { return first.expired(); }));  // the first thread object is gone
  EXPECT_NE(ids[0], ids[1]);
  EXPECT_FALSE(firstHandOffRan);
  EXPECT_EQ(log.Entries(), std::vector<std::string>{"finish@ui"});
  EXPECT_EQ(finishes, 1);
}

// Execute is called from inside OnFinish, which chains three runs. Each finish step logs "done"
// before the next run's finish, so the restart does not nest or interrupt it.
TEST_F(Worker, ExecuteFromOnFinishStartsTheNextWhileTheFinishStepCompletes) {
  TnvCustomThread t(app);
  std::atomic<int> bodies{0};
  t.SetOnExecute([&](TnvEventThread&) { ++bodies; });
  t.SetOnFinish([&](ui::TComponent&) {
    ++finishes;
    if (finishes < 3) {
      EXPECT_TRUE(t.Execute());
    }
    log.Add("finish " + std::to_string(finishes) + " done");
  });
  t.Execute();
  // The test also waits for !Running, so the third run is fully over and no fourth has begun
  // before bodies is counted.
  ASSERT_TRUE(Pump([&] { return finishes == 3 && !t.Running(); }));
  EXPECT_EQ(bodies, 3);
  EXPECT_EQ(log.Entries(),
            (std::vector<std::string>{"finish 1 done", "finish 2 done", "finish 3 done"}));
}

TEST_F(Worker, WhileHandOffsAreHeldNothingOfTheWorkerRunsAndItGoesOnAfterwards) {
  std::atomic<int> handedOff{0};
  auto body = [&](TnvEventThread& th) {
    if (th.Synchronize([&] { ++handedOff; })) log.Add("handed off");
  };
  {
    TnvCustomThread t(app);
    Watch(t);
    t.SetOnExecute(body);
    {
      // While this hold object lives, the worker's Synchronize waits. Once it leaves scope, the
      // waiting hand-off runs and the finish step follows.
      const auto hold = app.HoldHandOffs();
      EXPECT_TRUE(app.HandOffsHeld());
      t.Execute();
      Settle();
      EXPECT_EQ(handedOff, 0);  // the worker waits where it is
      EXPECT_EQ(finishes, 0);
    }
    ASSERT_TRUE(Pump([&] { return finishes == 1; }));
    EXPECT_EQ(handedOff, 1);
  }
  // Abandoned while held: the wrapper does not wait for the held worker, and once the hold
  // ends nothing of it arrives.
  {
    TnvCustomThread t(app);
    Watch(t);
    t.SetOnExecute(body);
    {
      const auto hold = app.HoldHandOffs();
      t.Execute();
      Settle();
      // The wrapper is terminated while its worker still waits in a held hand-off. After the hold
      // ends, neither "handed off" nor a second finish appears, and handedOff stays 1.
      t.Terminate(true);
    }
    Settle();
    EXPECT_EQ(handedOff, 1);
  }
  EXPECT_EQ(log.Entries(), (std::vector<std::string>{"handed off", "finish@ui"}));
}

TEST_F(Worker, ExceptionsAreReportedOnTheUiThreadAndNeverCrossIt) {
  struct Row {
    bool handleExceptions;
    bool throwInBody;
    bool throwInFinish;
    std::vector<std::string> expected;
  };
  // With HandleExceptions set, a body exception is reported before the finish step and a finish
  // exception after it. Without it, both are dropped and only the finish is logged.
  const Row rows[] = {
      {true, true, false, {"exception@ui", "finish@ui"}},
      {true, false, true, {"finish@ui", "exception@ui"}},
      {false, true, false, {"finish@ui"}},  // dropped, the process goes on
      {false, false, true, {"finish@ui"}},
  };
  for (const Row& row : rows) {
    // rowLog and done are local to each row, so a late event from an earlier row's wrapper cannot
    // count toward this one.
    Log rowLog;
    int done = 0;
    TnvCustomThread t(app);
    t.SetHandleExceptions(row.handleExceptions);
    t.SetOnExecute([&](TnvEventThread&) {
      if (row.throwInBody) throw std::runtime_error("body");
    });
    t.SetOnFinish([&](ui::TComponent&) {
      rowLog.Add(OnUi() ? "finish@ui" : "finish@worker");
      ++done;
      if (row.throwInFinish) throw std::runtime_error("finish");
    });
    t.SetOnException(
        [&](ui::TComponent&) { rowLog.Add(OnUi() ? "exception@ui" : "exception@worker"); });
    t.Execute();
    ASSERT_TRUE(Pump([&] { return done == 1 && !t.Running(); }));
    Settle();
    EXPECT_EQ(rowLog.Entries(), row.expected)
        << row.handleExceptions << row.throwInBody << row.throwInFinish;
  }
}

// An exception thrown by the synchronised lambda is rethrown into the body only when
// HandleExceptions is off. When it is on, the body sees Synchronize return normally.
TEST_F(Worker, AnExceptionOfASynchronisedCallReachesTheBodyOnlyWithoutHandleExceptions) {
  for (bool handle : {true, false}) {
    TnvCustomThread t(app);
    Watch(t);
    // The fixture's counter is shared by both loop rounds, so it is reset for each new wrapper.
    finishes = 0;
    std::atomic<bool> caught{false};
    t.SetHandleExceptions(handle);
    t.SetOnExecute([&](TnvEventThread& th) {
      try {
        th.Synchronize([] { throw std::runtime_error("handler"); });
      } catch (const std::runtime_error&) {
        caught = true;
      }
    });
    t.Execute();
    ASSERT_TRUE(Pump([&] { return finishes == 1; }));
    EXPECT_EQ(caught, !handle);
  }
}

TEST_F(Worker, WaitUntilDoneGivesUpAfterTheIdleLimitButNotWhileHandOffsArrive) {
  TnvCustomThread t(app);
  Watch(t);
  // In this mode Execute itself blocks until the run ends. That is why finishes is 1 right after
  // it returns, with no Pump call.
  t.SetWaitUntilDone(true);
  // A limit far above the hand-offs' spacing: a loaded machine (sanitizers, two cores) must
  // not turn "busy" into "silent".
  t.SetWaitTimeout(500);
  int timeouts = 0;
  t.OnWaitTimeout = [&](ui::TComponent&) { ++timeouts; };

  // Busy with hand-offs every 20 ms for 600 ms, longer than the limit would allow if the
  // hand-offs did not count: the wait goes on to the end.
  t.SetOnExecute([&](TnvEventThread& th) {
    // There are 30 hand-offs 20 ms apart, about 600 ms in all, which is above the 500 ms limit.
    // Each gap is far below the limit, though, so the wait must count hand-offs as activity.
    for (int i = 0; i < 30; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      th.Synchronize([] {});
    }
  });
  EXPECT_TRUE(t.Execute());
  EXPECT_EQ(finishes, 1);
  EXPECT_EQ(timeouts, 0);

  // Silent: Execute returns false after the limit and the worker is abandoned.
  fake::Gate gate;
  std::atomic<bool> ended{false};
  t.SetOnExecute([&](TnvEventThread& th) {
    gate.Wait();
    th.Synchronize([&] { log.Add("late event"); });
    ended = true;
  });
  const auto start = std::chrono::steady_clock::now();
  // The body is gated and silent, so Execute gives up after at least 500 ms. It returns false,
  // fires OnWaitTimeout once, and leaves the wrapper not Running.
  EXPECT_FALSE(t.Execute());
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  EXPECT_EQ(timeouts, 1);
  EXPECT_FALSE(t.Running());
  gate.Open();
  ASSERT_TRUE(Pump([&] { return ended.load(); }));
  // Once released, the abandoned worker's hand-off is not run and no second finish step arrives.
  EXPECT_EQ(finishes, 1);
  EXPECT_EQ(log.Entries(), std::vector<std::string>{"finish@ui"});
}

TEST_F(Worker, AbandoningAWorkerWhoseHandOffWaitsInTheQueueLetsItGoUnrun) {
  TnvCustomThread t(app);
  Watch(t);
  std::atomic<bool> asked{false};
  std::atomic<int> result{-1};
  t.SetOnExecute([&](TnvEventThread& th) {
    asked = true;
    result = th.Synchronize([&] { log.Add("event"); }) ? 1 : 0;
  });
  t.Execute();
  while (!asked) std::this_thread::yield();
  // The worker has entered its body, so its hand-off is queued or about to be. After termination
  // the hand-off is not run, and Synchronize returns false (result 0).
  t.Terminate(true);  // pumps the queued hand-off through, unrun
  EXPECT_FALSE(t.Running());
  ASSERT_TRUE(Pump([&] { return result != -1; }));
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(Worker, DestroyingTheWrapperWhileItsWorkerRunsIsSafe) {
  fake::Gate gate;
  std::atomic<bool> started{false};
  std::atomic<bool> ended{false};
  auto t = std::make_unique<TnvCustomThread>(app);
  Watch(*t);
  t->SetOnExecute([&](TnvEventThread& th) {
    started = true;
    gate.Wait();
    // The wrapper was destroyed while this body waited. The worker then sees Terminated, its
    // hand-off is refused, and its exception is reported nowhere.
    EXPECT_TRUE(th.Terminated());
    EXPECT_FALSE(th.Synchronize([&] { log.Add("event"); }));
    ended = true;
    throw std::runtime_error("after the wrapper is gone");
  });
  t->Execute();
  ASSERT_TRUE(Pump([&] { return started.load(); }));
  t.reset();
  gate.Open();
  ASSERT_TRUE(Pump([&] { return ended.load(); }));
  Settle();
  EXPECT_TRUE(log.Entries().empty());

  // And from inside the worker's own finish step.
  auto t2 = std::make_unique<TnvCustomThread>(app);
  std::weak_ptr<TnvEventThread> run;
  t2->SetOnExecute([&](TnvEventThread& th) { run = th.weak_from_this(); });
  t2->SetOnFinish([&](ui::TComponent&) {
    // This destroys the wrapper whose finish handler is running. Afterwards only the locals
    // captured by reference are touched, and the exception below must not reach any handler.
    t2.reset();
    log.Add("destroyed in finish");
    throw std::runtime_error("no wrapper left to report to");
  });
  t2->Execute();
  ASSERT_TRUE(Pump([&] { return t2 == nullptr; }));
  // The worker lets go of its run once it is out of the component layer for good.
  ASSERT_TRUE(Pump([&] { return run.expired(); }));
  EXPECT_EQ(log.Entries(), std::vector<std::string>{"destroyed in finish"});
}

// Returns a fixed thread id of 42 and records each SetPriority call as "id:priority". Priority
// returns whatever the test stores in reported. The mutex guards calls, which a worker thread may
// write.
class FakeScheduler : public os::IThreadScheduler {
 public:
  std::int64_t CurrentThreadId() override { return 42; }
  bool SetPriority(std::int64_t id, int priority) override {
    std::lock_guard lock(mutex);
    calls.push_back(std::to_string(id) + ":" + std::to_string(priority));
    return true;
  }
  std::optional<int> Priority(std::int64_t) override { return reported; }
  std::mutex mutex;
  std::vector<std::string> calls;
  std::atomic<int> reported{0};
};

TEST_F(Worker, PrioritiesMapOntoTheSystemScale) {
  // Each level maps to one system value and back. An unlisted system value such as 3 maps back to
  // tpNormal.
  const std::pair<TThreadPriority, int> table[] = {
      {TThreadPriority::tpIdle, -15},       {TThreadPriority::tpLowest, -2},
      {TThreadPriority::tpLower, -1},       {TThreadPriority::tpNormal, 0},
      {TThreadPriority::tpHigher, 1},       {TThreadPriority::tpHighest, 2},
      {TThreadPriority::tpTimeCritical, 15}};
  for (const auto& [level, os] : table) {
    EXPECT_EQ(telvix::OsPriority(level), os);
    EXPECT_EQ(telvix::PriorityFromOs(os), level);
  }
  EXPECT_EQ(telvix::PriorityFromOs(3), TThreadPriority::tpNormal);

  auto owned = std::make_shared<FakeScheduler>();
  FakeScheduler& scheduler = *owned;
  TnvCustomThread t(app, owned);
  Watch(t);
  fake::Gate gate;
  // This level is set before any thread exists. The expected calls show it is applied once the
  // worker starts, as "42:-1".
  t.SetPriority(TThreadPriority::tpLower);
  EXPECT_EQ(t.Priority(), TThreadPriority::tpLower);
  std::atomic<bool> started{false};
  t.SetOnExecute([&](TnvEventThread&) {
    started = true;
    gate.Wait();
  });
  t.Execute();
  ASSERT_TRUE(Pump([&] { return started.load(); }));
  scheduler.reported = 3;  // a value outside the table
  // While the worker runs, Priority reads the scheduler's reported value rather than the last
  // level set. So 3 gives tpNormal and 2 gives tpHighest.
  EXPECT_EQ(t.Priority(), TThreadPriority::tpNormal);
  scheduler.reported = 2;
  EXPECT_EQ(t.Priority(), TThreadPriority::tpHighest);
  t.SetPriority(TThreadPriority::tpIdle);
  gate.Open();
  ASSERT_TRUE(Pump([&] { return finishes == 1; }));
  // calls is read under the same mutex that SetPriority writes it under.
  std::lock_guard lock(scheduler.mutex);
  EXPECT_EQ(scheduler.calls, (std::vector<std::string>{"42:-1", "42:-15"}));
}

}  // namespace
