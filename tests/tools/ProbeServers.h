// Local servers for the probe tests: an HTTP server with the answers stations give (cpp-httplib)
// and a TCP listener that plays an RTSP server, or one that accepts and never answers.
#pragma once

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tooltest {

// 127.0.0.1, an ephemeral port. Routes:
//   /live.asx, /<anything>/live.asx   an ASX playlist;       /stream   MP3 bytes
//   /error.html  an HTML page with status 200;                /missing  404
//   /slow        answers only when the fixture ends;          /page.html  a web page
//   /moved       redirects to /live.asx;                      /loop     redirects to itself
//   /count       a playlist after 150 ms, counting requests in progress
class THttpStations {
 public:
  THttpStations() {
    constexpr const char* kAsx =
        "<ASX version=\"3.0\"><TITLE>Radio</TITLE><ENTRY><REF HREF=\"mms://192.0.2.1/a\"/>"
        "</ENTRY></ASX>";
    server_.Get(R"(/(.+/)?live\.asx)", [=](const httplib::Request&, httplib::Response& res) {
      res.set_content(kAsx, "video/x-ms-asf");
    });
    server_.Get("/stream", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(
          std::string("ID3\x03\0\0\0\0\0\0\xFF\xFB\x90\x64", 14) + std::string(4000, '\x55'),
          "audio/mpeg");
    });
    server_.Get("/error.html", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(
          "<!DOCTYPE html>\n<html><head><title>服务暂停</title></head>"
          "<body>本台已停播</body></html>",
          "text/html; charset=utf-8");
    });
    server_.Get("/page.html", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<html><body>节目表</body></html>", "text/html");
    });
    server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("<html><body>Not Found</body></html>", "text/html");
    });
    server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      ++slowRequests;
      Wait(std::chrono::minutes(1));
      res.set_content(kAsx, "video/x-ms-asf");
    });
    server_.Get("/moved", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("/live.asx");
    });
    server_.Get("/loop",
                [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    server_.Get("/count", [=, this](const httplib::Request&, httplib::Response& res) {
      const int now = ++inProgress;
      int seen = mostAtOnce.load();
      while (now > seen && !mostAtOnce.compare_exchange_weak(seen, now)) {
      }
      Wait(std::chrono::milliseconds(150));
      --inProgress;
      res.set_content(kAsx, "video/x-ms-asf");
    });
    // Room for the probes of a test at once, the slow ones included: threads, and a longer
    // queue of connections than the backlog of 5 cpp-httplib listens with (a second listen()
    // on the socket only changes the backlog).
    server_.new_task_queue = [] { return new httplib::ThreadPool(16); };
    int listening = -1;
    server_.set_socket_options([&listening](int sock) {
      httplib::default_socket_options(sock);
      listening = sock;
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    ::listen(listening, 256);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  THttpStations(const THttpStations&) = delete;
  THttpStations& operator=(const THttpStations&) = delete;
  ~THttpStations() {
    {
      std::lock_guard lock(mutex_);
      ending_ = true;
    }
    ended_.notify_all();
    server_.stop();
    thread_.join();
  }

  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  std::atomic<int> slowRequests{0};
  std::atomic<int> inProgress{0};
  std::atomic<int> mostAtOnce{0};

 private:
  template <typename TDuration>
  void Wait(TDuration d) {
    std::unique_lock lock(mutex_);
    ended_.wait_for(lock, d, [this] { return ending_; });
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable ended_;
  bool ending_ = false;
};

// A listening socket on 127.0.0.1 that answers RTSP OPTIONS with the given status (echoing the
// request's CSeq), or with 0 accepts connections and never answers.
class TTcpListener {
 public:
  explicit TTcpListener(int rtspStatus) : status_(rtspStatus) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(fd_, 64) != 0) {
      throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    if (::pipe(stop_) != 0) throw std::runtime_error("no pipe");
    thread_ = std::thread([this] { Serve(); });
  }
  TTcpListener(const TTcpListener&) = delete;
  TTcpListener& operator=(const TTcpListener&) = delete;
  ~TTcpListener() {
    [[maybe_unused]] const auto n = ::write(stop_[1], "x", 1);
    thread_.join();
    for (int c : held_) ::close(c);
    ::close(fd_);
    ::close(stop_[0]);
    ::close(stop_[1]);
  }

  int port() const { return port_; }

 private:
  // Waits for the fd to be readable; false when the fixture ends first.
  bool Readable(int fd, int timeoutMs) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    return ::poll(fds, 2, timeoutMs) > 0 && (fds[1].revents & POLLIN) == 0 &&
           (fds[0].revents & POLLIN) != 0;
  }

  void Serve() {
    while (Readable(fd_, -1)) {
      const int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      held_.push_back(c);
      if (status_ == 0) continue;
      std::string request;
      char buffer[1024];
      while (request.find("\r\n\r\n") == std::string::npos && Readable(c, 2000)) {
        const ssize_t n = ::read(c, buffer, sizeof buffer);
        if (n <= 0) break;
        request.append(buffer, static_cast<std::size_t>(n));
      }
      std::string cseq = "0";
      const std::size_t at = request.find("CSeq:");
      if (at != std::string::npos) {
        const std::size_t end = request.find("\r\n", at);
        cseq = request.substr(at + 5, end - at - 5);
        cseq.erase(0, cseq.find_first_not_of(' '));
      }
      const std::string answer = "RTSP/1.0 " + std::to_string(status_) +
                                 (status_ == 200 ? " OK" : " Not Found") + "\r\nCSeq: " + cseq +
                                 "\r\nPublic: OPTIONS, DESCRIBE, SETUP, PLAY\r\n\r\n";
      [[maybe_unused]] const auto n = ::write(c, answer.data(), answer.size());
    }
  }

  int status_;
  int fd_ = -1;
  int port_ = 0;
  int stop_[2] = {-1, -1};
  std::vector<int> held_;
  std::thread thread_;
};

// A port on 127.0.0.1 where nothing listens.
inline int ClosedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    throw std::runtime_error("cannot bind on 127.0.0.1");
  }
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

}  // namespace tooltest
