// An HTTP server inside the test process, on 127.0.0.1 and a port the system picks: cpp-httplib
// on Linux, MiniHttpServer.h on Windows, with the same interface (web::Server, web::Request …).
#pragma once

#include <chrono>
#include <string>
#include <thread>

#ifdef _WIN32
#include "support/MiniHttpServer.h"
namespace fake {
namespace web = fake::mini;
}
#else
#include <httplib.h>
namespace fake {
namespace web = httplib;
}
#endif

namespace fake {

class LocalHttpServer {
 public:
  LocalHttpServer() = default;
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;
  ~LocalHttpServer() { Stop(); }

  // Starts serving what was registered on `server`; connections made before the accept loop
  // runs wait in the listen queue.
  void Start() {
    port_ = server.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server.listen_after_bind(); });
    // A stop() that comes before the accept loop runs would be lost, and Stop() would wait for
    // ever: return only once it runs.
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void Stop() {
    if (!thread_.joinable()) return;
    server.stop();
    thread_.join();
  }
  int Port() const { return port_; }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  web::Server server;

 private:
  int port_ = 0;
  std::thread thread_;
};

}  // namespace fake
