// The HTTP component against a real server in the test process, over the platform's own HTTP
// transport: the fixture every platform's transport tests share (HttpCases.cpp holds the cases
// they share; each platform's test file adds its own and names its platform).
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "os/Platform.h"
#include "support/FakeToolkit.h"
#include "support/Pump.h"
#include "support/ReadFile.h"
#include "ui/Application.h"
#include "upgrade/transport/TnvCustomHTTP.h"

// Last: on Windows the server's header brings in the system's, whose macros (MessageBox, IDOK)
// would rename the component layer's names above.
#include "support/LocalHttpServer.h"

namespace http_test {

// The platform whose transport is tested, defined by each platform's test file.
os::Platform PlatformUnderTest();
// The "file" address of a local file as the component reads it on this platform.
std::string FileUrl(const std::filesystem::path& path);
long ProcessId();
// Whether Abort from another thread ends a Send or Read blocked in the system (not under Wine,
// whose Internet library ends it only when the connection does).
bool AbortEndsABlockedCall();

namespace fs = std::filesystem;
namespace web = fake::web;
using telvix::TnvCustomHTTP;
using telvix::TnvStream;
using Events = std::vector<std::string>;

inline std::string Pattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i * 7 % 26);
  return s;
}

inline std::string ReadFile(const fs::path& p) { return fake::ReadWholeFile(p); }

class Http : public ::testing::Test {
 protected:
  void SetUp() override {
    Routes();
    server.Start();
    dir = fs::temp_directory_path() /
          ("telvix-http-" + std::to_string(ProcessId()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    Record();
  }
  void TearDown() override {
    stopping = true;
    http.reset();
    server.Stop();
    proxy.Stop();
    fs::remove_all(dir);
  }

  void Routes() {
    auto& s = server.server;
    s.Get("/file.bin", [](const web::Request&, web::Response& res) {
      res.set_content(Pattern(1000), "application/octet-stream");
    });
    s.Get("/big.bin", [](const web::Request&, web::Response& res) {
      res.set_content(Pattern(10000), "application/octet-stream");
    });
    s.Get("/missing", [](const web::Request&, web::Response& res) {
      res.status = 404;
      res.set_content("not here", "text/plain");
    });
    s.Get("/nolength", [](const web::Request&, web::Response& res) {
      res.set_chunked_content_provider("text/plain", [](std::size_t offset, web::DataSink& sink) {
        if (offset == 0) sink.write("streamed body", 13);
        if (offset != 0) sink.done();
        return true;
      });
    });
    s.Get("/truncated", [](const web::Request&, web::Response& res) {
      res.set_content_provider(1000, "application/octet-stream",
                               [](std::size_t, std::size_t, web::DataSink& sink) {
                                 sink.write(Pattern(500).data(), 500);
                                 return false;  // the connection is dropped
                               });
    });
    s.Get("/range", [this](const web::Request& req, web::Response& res) {
      Remember(req.get_header_value("Range"));
      res.set_content(Pattern(1000), "application/octet-stream");
    });
    s.Get("/auth", [](const web::Request& req, web::Response& res) {
      if (req.get_header_value("Authorization") == "Basic dXBkYXRlcjpzZWNyZXQ=") {
        res.set_content("welcome", "text/plain");
        return;
      }
      res.status = 401;
      res.set_header("WWW-Authenticate", "Basic realm=\"updates\"");
      res.set_content("denied", "text/plain");
    });
    s.Get("/redirect",
          [](const web::Request&, web::Response& res) { res.set_redirect("/file.bin"); });
    // Redirects that are not followed: out of the web, and round in a circle.
    s.Get("/to-file",
          [](const web::Request&, web::Response& res) { res.set_redirect("file:///etc/hosts"); });
    s.Get("/to-ftp", [this](const web::Request&, web::Response& res) {
      res.set_redirect("ftp://127.0.0.1:" + std::to_string(server.Port()) + "/file.bin");
    });
    s.Get("/loop", [](const web::Request&, web::Response& res) { res.set_redirect("/loop"); });
    s.Get("/chunked-broken", [](const web::Request&, web::Response& res) {
      res.set_chunked_content_provider("text/plain", [](std::size_t, web::DataSink& sink) {
        sink.write("partial", 7);
        return false;  // the connection is dropped before the last chunk
      });
    });
    auto echo = [this](const web::Request& req, web::Response& res) {
      std::string out = req.method + " " + req.target + "\n";
      for (const char* h : {"Accept", "Referer", "User-Agent", "Pragma", "Cache-Control",
                            "Content-Type", "Cookie", "X-Extra", "Range", "Authorization"}) {
        if (req.has_header(h)) out += std::string(h) + ": " + req.get_header_value(h) + "\n";
      }
      out += "body: " + req.body;
      Remember(out);
      res.set_content(out, "text/plain");
    };
    s.Get("/echo", echo);
    s.Post("/echo", echo);
    s.Get("/cookie", [](const web::Request&, web::Response& res) {
      res.set_header("Set-Cookie", "session=42; Path=/");
      res.set_redirect("/echo");
    });
    s.Get("/slow", [this](const web::Request&, web::Response& res) {
      res.set_content_provider(1000, "application/octet-stream",
                               [this](std::size_t offset, std::size_t, web::DataSink& sink) {
                                 if (offset == 0) sink.write("0123456789", 10);
                                 while (!stopping && sink.is_writable()) {
                                   std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                 }
                                 return false;
                               });
    });
    s.Get("/huge", [](const web::Request&, web::Response& res) {
      res.set_content_provider(std::size_t{200} << 20, "application/octet-stream",
                               [](std::size_t, std::size_t, web::DataSink& sink) {
                                 sink.write("x", 1);
                                 return false;
                               });
    });
  }

  void Remember(const std::string& text) {
    std::lock_guard lock(seenMutex);
    seen.push_back(text);
  }
  std::vector<std::string> Seen() {
    std::lock_guard lock(seenMutex);
    return seen;
  }

  void Record() {
    TnvCustomHTTP& h = *http;
    h.OnDone = [this](ui::TComponent&, const std::string&, std::int64_t read, TnvStream* data) {
      events.push_back("Done");
      bytes = read;
      body = data != nullptr ? data->ReadAll() : "<no stream>";
      finished = true;
    };
    h.OnAnyError = [this](ui::TComponent&) { events.push_back("AnyError"); };
    h.OnConnectionLost = [this](ui::TComponent&, const std::string&, std::int64_t length,
                                std::int64_t read, TnvStream* data) {
      events.push_back("ConnectionLost " + std::to_string(length) + " " + std::to_string(read));
      body = data != nullptr ? data->ReadAll() : "<no stream>";
      finished = true;
    };
    h.OnNoResponse = [this](ui::TComponent&) {
      events.push_back("NoResponse");
      finished = true;
    };
    h.OnHTTPError = [this](ui::TComponent&, int code, TnvStream* data) {
      events.push_back("HTTPError " + std::to_string(code));
      body = data != nullptr ? data->ReadAll() : "<no stream>";
      finished = true;
    };
    h.OnSkipped = [this](ui::TComponent&) {
      events.push_back("Skipped");
      finished = true;
    };
    h.OnAbort = [this](ui::TComponent&) { events.push_back("Abort"); };
  }

  // Starts a transfer of `url` and pumps until it has ended.
  void Fetch(const std::string& url) {
    events.clear();
    body.clear();
    finished = false;
    http->SetURL(url);
    ASSERT_TRUE(http->Read());
    ASSERT_TRUE(fake::PumpUntil(app, [this] { return finished; })) << url;
  }

  fake::LocalHttpServer server;
  fake::LocalHttpServer proxy;
  std::atomic<bool> stopping{false};
  fake::FakeToolkit toolkit;
  ui::TApplication app{toolkit};
  std::unique_ptr<TnvCustomHTTP> http = std::make_unique<TnvCustomHTTP>(app, PlatformUnderTest());
  fs::path dir;
  Events events;
  std::string body;
  std::int64_t bytes = -1;
  bool finished = false;
  std::mutex seenMutex;
  std::vector<std::string> seen;
};

}  // namespace http_test
