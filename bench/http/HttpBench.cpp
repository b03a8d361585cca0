// Download speed of the HTTP component into a file, next to the curl command-line tool in the
// same run, and the round trip of a hand-off to the user-interface thread.
//
//   telvix_http_bench [MiB] [runs] [qt|loop]     (256, 3 and qt by default)
//
// A local server (in this process) sends the file from memory. The component downloads it at
// a 4,096-byte and a 65,536-byte transfer buffer, once without and once with a progress
// handler (the upgrade controller has one: a hand-off per chunk); curl writes the same file.
// The user-interface thread is the program's: Qt's event loop under the Qt toolkit ("qt", on
// Qt's offscreen platform when there is no display), or ("loop") a plain event loop that sleeps
// until a hand-off arrives, the yardstick of any toolkit's hand-off.
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "os/posix/PosixPlatform.h"
#include "support/FakeToolkit.h"
#include "ui/Application.h"
#include "upgrade/transport/TnvCustomHTTP.h"

#ifdef TELVIX_BENCH_QT
#include <QApplication>
#include <QEventLoop>

#include "ui/qt/QtToolkit.h"
#endif

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// The fake backend with a real event loop's hand-off: the user-interface thread sleeps until a
// worker hands something over.
class LoopToolkit : public fake::FakeToolkit {
 public:
  bool RunOnUiThread(const std::function<void()>& fn) override {
    if (std::this_thread::get_id() == ui_) {
      fn();
      return true;
    }
    Item item{&fn, false};
    std::unique_lock lock(mutex_);
    queue_.push_back(&item);
    arrived_.notify_one();
    ran_.wait(lock, [&] { return item.done; });
    return true;
  }
  void ProcessMessages() override {
    std::unique_lock lock(mutex_);
    while (!queue_.empty()) {
      Item* item = queue_.front();
      queue_.pop_front();
      lock.unlock();
      (*item->fn)();
      lock.lock();
      item->done = true;
      ran_.notify_all();
    }
  }
  // Sleeps until a hand-off arrives (or `limit` passed), then handles what is waiting.
  void WaitAndProcess(std::chrono::milliseconds limit) {
    {
      std::unique_lock lock(mutex_);
      arrived_.wait_for(lock, limit, [&] { return !queue_.empty(); });
    }
    ProcessMessages();
  }

 private:
  struct Item {
    const std::function<void()>* fn;
    bool done;
  };
  const std::thread::id ui_ = std::this_thread::get_id();
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::condition_variable ran_;
  std::deque<Item*> queue_;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 == 1 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

struct Setup {
  // Sleeps until a hand-off arrives (or `limit` passed), then handles what is waiting.
  std::function<void(std::chrono::milliseconds limit)> waitAndProcess;
  ui::TApplication& app;
  std::string url;
  fs::path file;
  std::size_t size;
};

double ComponentRun(Setup& s, std::int32_t buffer, bool progress) {
  telvix::TnvCustomHTTP http(s.app, os::posix::MakePlatform());
  http.SetURL(s.url);
  http.SetOutputFileName(s.file.string());
  http.SetTransferBufferSize(buffer);
  bool done = false;
  bool ok = false;
  long long chunks = 0;
  if (progress) {
    http.OnTransferProgress = [&](ui::TComponent&, const std::string&, std::int64_t, std::int64_t,
                                  std::int64_t, std::int64_t, std::uint8_t, float,
                                  telvix::TnvStream*) { ++chunks; };
  }
  http.OnDone = [&](ui::TComponent&, const std::string&, std::int64_t, telvix::TnvStream*) {
    ok = true;
    done = true;
  };
  http.OnAnyError = [&](ui::TComponent&) { done = true; };
  const auto start = Clock::now();
  http.Read();
  while (!done) s.waitAndProcess(std::chrono::milliseconds(50));
  const double seconds = Seconds(Clock::now() - start);
  if (!ok || fs::file_size(s.file) != s.size) {
    std::fprintf(stderr, "component download failed\n");
    std::exit(1);
  }
  return seconds;
}

double CurlRun(Setup& s) {
  const std::string command = "curl -s -o '" + s.file.string() + "' '" + s.url + "'";
  const auto start = Clock::now();
  if (std::system(command.c_str()) != 0 || fs::file_size(s.file) != s.size) {
    std::fprintf(stderr, "curl download failed\n");
    std::exit(1);
  }
  return Seconds(Clock::now() - start);
}

// Microseconds of each of `count` hand-offs from a worker, with the user-interface thread
// waiting in its event loop.
std::vector<double> HandOffRoundTrips(Setup& s, int count) {
  std::vector<double> micros;
  micros.reserve(static_cast<std::size_t>(count));
  bool done = false;
  telvix::TnvCustomThread worker(s.app);
  worker.SetOnExecute([&](telvix::TnvEventThread& thread) {
    for (int i = 0; i < count; ++i) {
      const auto start = Clock::now();
      thread.Synchronize([] {});
      micros.push_back(Seconds(Clock::now() - start) * 1e6);
    }
  });
  worker.SetOnFinish([&](ui::TComponent&) { done = true; });
  worker.Execute();
  while (!done) s.waitAndProcess(std::chrono::milliseconds(50));
  return micros;
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t mib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 256;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
#ifdef TELVIX_BENCH_QT
  const bool qt = argc <= 3 || std::string(argv[3]) != "loop";
#else
  const bool qt = false;
#endif
  const std::size_t size = mib << 20;

  std::vector<char> data(size);
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>(i * 7 % 251);
  httplib::Server server;
  server.Get("/big.bin", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(size, "application/octet-stream",
                             [&](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                               return sink.write(data.data() + offset,
                                                 std::min<std::size_t>(length, 1 << 20));
                             });
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { server.listen_after_bind(); });

  std::unique_ptr<ui::IToolkit> toolkit;
  std::function<void(std::chrono::milliseconds)> waitAndProcess;
#ifdef TELVIX_BENCH_QT
  if (std::getenv("DISPLAY") == nullptr && std::getenv("QT_QPA_PLATFORM") == nullptr) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  int qtArgc = 1;
  std::unique_ptr<QApplication> qtApp;
  if (qt) {
    qtApp = std::make_unique<QApplication>(qtArgc, argv);
    toolkit = std::make_unique<ui::qt::QtToolkit>(false);
    waitAndProcess = [](std::chrono::milliseconds) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
  }
#endif
  if (!qt) {
    auto loop = std::make_unique<LoopToolkit>();
    waitAndProcess = [&toolkit = *loop](std::chrono::milliseconds limit) {
      toolkit.WaitAndProcess(limit);
    };
    toolkit = std::move(loop);
  }
  std::printf("user-interface thread: %s\n",
              qt ? "the Qt toolkit's event loop" : "a plain event loop");
  ui::TApplication app(*toolkit);
  const fs::path file = fs::temp_directory_path() / ("telvix-bench-" + std::to_string(getpid()));
  Setup setup{waitAndProcess, app, "http://127.0.0.1:" + std::to_string(port) + "/big.bin", file,
              size};

  struct Row {
    const char* name;
    std::int32_t buffer;
    bool progress;
  };
  const Row rows[] = {{"component, 4,096-byte buffer", 4096, false},
                      {"component, 65,536-byte buffer", 65536, false},
                      {"component, 4,096, progress handler", 4096, true},
                      {"component, 65,536, progress handler", 65536, true}};
  std::vector<double> curlTimes;
  std::vector<std::vector<double>> times(std::size(rows));
  for (int run = 0; run < runs; ++run) {  // interleaved, so that drift hits every row alike
    curlTimes.push_back(CurlRun(setup));
    for (std::size_t r = 0; r < std::size(rows); ++r) {
      times[r].push_back(ComponentRun(setup, rows[r].buffer, rows[r].progress));
    }
  }
  const double curlMedian = Median(curlTimes);
  std::printf("download of %zu MiB into a file, median of %d runs\n", mib, runs);
  std::printf("%-38s %9s %9s %12s\n", "", "seconds", "MiB/s", "time / curl");
  std::printf("%-38s %9.3f %9.0f %12.2f\n", "curl command-line tool", curlMedian,
              static_cast<double>(mib) / curlMedian, 1.0);
  for (std::size_t r = 0; r < std::size(rows); ++r) {
    const double m = Median(times[r]);
    std::printf("%-38s %9.3f %9.0f %12.2f\n", rows[r].name, m, static_cast<double>(mib) / m,
                m / curlMedian);
  }

  const std::vector<double> trips = HandOffRoundTrips(setup, 20000);
  std::vector<double> sorted = trips;
  std::sort(sorted.begin(), sorted.end());
  std::printf("hand-off round trip over %zu calls: median %.1f us, 90th percentile %.1f us\n",
              trips.size(), Median(trips), sorted[sorted.size() * 9 / 10]);

  fs::remove(file);
  server.stop();
  serving.join();
  return 0;
}
