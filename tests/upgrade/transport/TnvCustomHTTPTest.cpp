// The HTTP component against a real server in the test process, through libcurl.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "os/posix/CurlHttpTransport.h"
#include "os/posix/PosixPlatform.h"
#include "support/FakeToolkit.h"
#include "support/LocalHttpServer.h"
#include "support/Pump.h"
#include "support/ReadFile.h"
#include "ui/Application.h"
#include "upgrade/transport/TnvCustomHTTP.h"

namespace {

namespace fs = std::filesystem;
using telvix::TnvCustomHTTP;
using telvix::TnvStream;
using Events = std::vector<std::string>;

std::string Pattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i * 7 % 26);
  return s;
}

std::string ReadFile(const fs::path& p) { return fake::ReadWholeFile(p); }

class Http : public ::testing::Test {
 protected:
  void SetUp() override {
    Routes();
    server.Start();
    dir = fs::temp_directory_path() /
          ("telvix-http-" + std::to_string(getpid()) + "-" +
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
    s.Get("/file.bin", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(Pattern(1000), "application/octet-stream");
    });
    s.Get("/big.bin", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(Pattern(10000), "application/octet-stream");
    });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("not here", "text/plain");
    });
    s.Get("/nolength", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain",
                                       [](std::size_t offset, httplib::DataSink& sink) {
                                         if (offset == 0) sink.write("streamed body", 13);
                                         if (offset != 0) sink.done();
                                         return true;
                                       });
    });
    s.Get("/truncated", [](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(1000, "application/octet-stream",
                               [](std::size_t, std::size_t, httplib::DataSink& sink) {
                                 sink.write(Pattern(500).data(), 500);
                                 return false;  // the connection is dropped
                               });
    });
    s.Get("/range", [this](const httplib::Request& req, httplib::Response& res) {
      Remember(req.get_header_value("Range"));
      res.set_content(Pattern(1000), "application/octet-stream");
    });
    s.Get("/auth", [](const httplib::Request& req, httplib::Response& res) {
      if (req.get_header_value("Authorization") == "Basic dXBkYXRlcjpzZWNyZXQ=") {
        res.set_content("welcome", "text/plain");
        return;
      }
      res.status = 401;
      res.set_header("WWW-Authenticate", "Basic realm=\"updates\"");
      res.set_content("denied", "text/plain");
    });
    s.Get("/redirect",
          [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/file.bin"); });
    auto echo = [this](const httplib::Request& req, httplib::Response& res) {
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
    s.Get("/cookie", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("Set-Cookie", "session=42; Path=/");
      res.set_redirect("/echo");
    });
    s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(1000, "application/octet-stream",
                               [this](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                 if (offset == 0) sink.write("0123456789", 10);
                                 while (!stopping && sink.is_writable()) {
                                   std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                 }
                                 return false;
                               });
    });
    s.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(std::size_t{200} << 20, "application/octet-stream",
                               [](std::size_t, std::size_t, httplib::DataSink& sink) {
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
  std::unique_ptr<TnvCustomHTTP> http =
      std::make_unique<TnvCustomHTTP>(app, os::posix::MakePlatform());
  fs::path dir;
  Events events;
  std::string body;
  std::int64_t bytes = -1;
  bool finished = false;
  std::mutex seenMutex;
  std::vector<std::string> seen;
};

TEST_F(Http, FailureTable) {
  struct Row {
    std::string url;
    std::function<void(TnvCustomHTTP&)> setup;
    Events expected;
    std::string body;
  };
  const std::string file = (dir / "out.bin").string();
  const Row rows[] = {
      {"http://127.0.0.1:1/refused", nullptr, {"AnyError", "NoResponse"}, ""},
      {server.Url("/file.bin"),
       [](TnvCustomHTTP& h) { h.AddHeaders() = {"no colon here"}; },
       {"AnyError", "NoResponse"},
       ""},
      {server.Url("/file.bin"),
       [](TnvCustomHTTP& h) { h.AddHeaders() = {"X-A: 1\r\nX-B: 2"}; },
       {"AnyError", "NoResponse"},
       ""},
      {server.Url("/file.bin"),
       [](TnvCustomHTTP& h) { h.SetWorkOffline(true); },
       {"AnyError", "NoResponse"},
       ""},
      {server.Url("/file.bin"), nullptr, {"Done"}, Pattern(1000)},
      {server.Url("/truncated"),
       nullptr,
       {"AnyError", "ConnectionLost 1000 500"},
       Pattern(500) + std::string(500, '\0')},
      {server.Url("/missing"), nullptr, {"AnyError", "HTTPError 404"}, "not here"},
      {server.Url("/auth"), nullptr, {"AnyError", "HTTPError 401"}, "denied"},
      {server.Url("/huge"), nullptr, {"AnyError", "ConnectionLost 209715200 0"}, ""},
      {server.Url("/file.bin"),
       [](TnvCustomHTTP& h) {
         h.OnHeaderInfo = [](ui::TComponent&, const std::string&, const std::string&,
                             const std::string&, const std::string&, const std::string&,
                             std::int64_t, telvix::TDateTime, telvix::TDateTime, telvix::TDateTime,
                             bool& go) { go = false; };
       },
       {"Skipped"},
       ""},
      {server.Url("/file.bin"),  // a handler's exception during the transfer is swallowed
       [](TnvCustomHTTP& h) {
         h.OnHeaderInfo = [](ui::TComponent&, const std::string&, const std::string&,
                             const std::string&, const std::string&, const std::string&,
                             std::int64_t, telvix::TDateTime, telvix::TDateTime, telvix::TDateTime,
                             bool&) { throw std::runtime_error("handler"); };
       },
       {"Done"},
       Pattern(1000)},
      {"file://" + (dir / "no-such-file").string(), nullptr, {"AnyError", "HTTPError 404"}, ""},
  };
  for (const Row& row : rows) {
    auto fresh = std::make_unique<TnvCustomHTTP>(app, os::posix::MakePlatform());
    http.swap(fresh);
    fresh.reset();
    Record();
    if (row.setup) row.setup(*http);
    Fetch(row.url);
    EXPECT_EQ(events, row.expected) << row.url;
    EXPECT_EQ(body, row.body) << row.url;
  }
}

TEST_F(Http, OutputFileDownloadsAndFailures) {
  const fs::path out = dir / "download.bin";
  http->SetOutputFileName(out.string());
  http->SetHideOutputFile(true);  // no such attributes on Linux: the file is there as it is

  Fetch(server.Url("/file.bin"));
  EXPECT_EQ(events, Events{"Done"});
  EXPECT_EQ(body, "<no stream>");  // the file is closed before OnDone
  EXPECT_EQ(ReadFile(out), Pattern(1000));

  Fetch(server.Url("/truncated"));  // fails part-way: no file left behind
  EXPECT_EQ(events, (Events{"AnyError", "ConnectionLost 1000 500"}));
  EXPECT_EQ(body, Pattern(500));
  EXPECT_FALSE(fs::exists(out));

  Fetch(server.Url("/missing"));  // an error status with a length: the body went to the file
  EXPECT_EQ(events, (Events{"AnyError", "HTTPError 404"}));
  EXPECT_EQ(body, "not here");
  EXPECT_FALSE(fs::exists(out));

  // No Content-Length: delivered from memory even with an output file, length 0 in events.
  std::vector<std::int64_t> lengths;
  http->OnHeaderInfo = [&](ui::TComponent&, const std::string&, const std::string&,
                           const std::string&, const std::string&, const std::string&,
                           std::int64_t length, telvix::TDateTime, telvix::TDateTime,
                           telvix::TDateTime, bool&) { lengths.push_back(length); };
  http->OnTransferProgress = [&](ui::TComponent&, const std::string&, std::int64_t length,
                                 std::int64_t, std::int64_t, std::int64_t, std::uint8_t percent,
                                 float, TnvStream*) {
    lengths.push_back(length);
    EXPECT_EQ(percent, 0);
  };
  Fetch(server.Url("/nolength"));
  EXPECT_EQ(events, Events{"Done"});
  EXPECT_EQ(body, "streamed body");
  EXPECT_EQ(http->ContentLength(), 0);
  EXPECT_FALSE(lengths.empty());
  EXPECT_EQ(lengths, std::vector<std::int64_t>(lengths.size(), 0));
  EXPECT_FALSE(fs::exists(out));

  // An output file that cannot be created: OnAnyError only.
  http->SetOutputFileName((dir / "no-such-dir" / "x.bin").string());
  http->SetURL(server.Url("/file.bin"));
  events.clear();
  ASSERT_TRUE(http->Read());
  ASSERT_TRUE(fake::PumpUntil(app, [&] { return !events.empty() && !http->Busy(); }));
  fake::PumpUntil(
      app, [] { return false; }, std::chrono::milliseconds(50));
  EXPECT_EQ(events, Events{"AnyError"});
}

TEST_F(Http, AuthenticationRealmAndResendWithNewCredentials) {
  std::vector<std::string> realms;
  http->OnAuthenticationRequest = [&](ui::TComponent&, const std::string& realm, bool& tryAgain) {
    realms.push_back(realm);
    if (realms.size() == 1) {  // a wrong answer first, then the right one
      http->SetHTTPUsername("updater");
      http->SetHTTPPassword("wrong");
    } else {
      http->SetHTTPPassword("secret");
    }
    tryAgain = realms.size() < 3;
  };
  Fetch(server.Url("/auth"));
  EXPECT_EQ(realms, (std::vector<std::string>{"updates", "updates"}));
  EXPECT_EQ(events, Events{"Done"});
  EXPECT_EQ(body, "welcome");

  // Credentials in the URL need no question.
  realms.clear();
  Fetch("http://updater:secret@127.0.0.1:" + std::to_string(server.Port()) + "/auth");
  EXPECT_TRUE(realms.empty());
  EXPECT_EQ(body, "welcome");

  // Giving up ends with the 401 and its body.
  http->SetHTTPUsername("");
  http->SetHTTPPassword("");
  http->OnAuthenticationRequest = [&](ui::TComponent&, const std::string& realm, bool&) {
    realms.push_back(realm);
  };
  Fetch(server.Url("/auth"));
  EXPECT_EQ(realms, std::vector<std::string>{"updates"});
  EXPECT_EQ(events, (Events{"AnyError", "HTTPError 401"}));
  EXPECT_EQ(body, "denied");
}

TEST_F(Http, ProxyAuthenticationLoopAndBypass) {
  proxy.server.Get(".*", [](const httplib::Request& req, httplib::Response& res) {
    if (req.get_header_value("Proxy-Authorization") == "Basic cHU6cHA=") {
      res.set_content("via proxy " + req.target, "text/plain");
      return;
    }
    res.status = 407;
    res.set_header("Proxy-Authenticate", "Basic realm=\"proxy\"");
    res.set_content("who are you", "text/plain");
  });
  proxy.Start();
  http->Proxy().AccessType = telvix::TnvHTTPAccessType::atUseProxy;
  http->Proxy().ProxyServer = "127.0.0.1";
  http->Proxy().ProxyPort = proxy.Port();

  std::vector<std::string> asked;
  http->OnProxyAuthenticationRequest = [&](ui::TComponent&, std::string& user,
                                           std::string& password, bool& tryAgain) {
    asked.push_back(user + ":" + password);
    user = "pu";
    password = asked.size() == 1 ? "nope" : "pp";
    tryAgain = true;
  };
  Fetch("http://updates.example/telvix2005.inf");
  EXPECT_EQ(asked, (std::vector<std::string>{":", "pu:nope"}));
  EXPECT_EQ(events, Events{"Done"});
  EXPECT_EQ(body, "via proxy http://updates.example/telvix2005.inf");

  // The default bypass list sends 127.0.0.1 past the proxy.
  asked.clear();
  Fetch(server.Url("/file.bin"));
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(body, Pattern(1000));
}

TEST_F(Http, RangeRequestsEndInHttpError206) {
  const struct {
    std::int64_t start, end;
    const char* header;
    std::size_t size;
  } rows[] = {{100, 0, "bytes=100-", 900}, {100, 199, "bytes=100-199", 100}};
  for (const auto& row : rows) {
    http->Range() = {row.start, row.end};
    Fetch(server.Url("/range"));
    EXPECT_EQ(Seen().back(), row.header);
    EXPECT_EQ(events, (Events{"AnyError", "HTTPError 206"}));
    EXPECT_EQ(body, Pattern(1000).substr(100, row.size));
  }
}

TEST_F(Http, RequestCarriesEveryProperty) {
  http->SetPostData("a=1&b=%C3%A9");
  http->SetReferer("http://ref.example/page");
  http->SetUserAgent("TelvixTest/1");
  http->AddHeaders() = {"X-Extra: yes"};
  http->SetUseCache(false);
  Fetch(server.Url("/echo?q=1"));
  EXPECT_EQ(body,
            "POST /echo?q=1\n"
            "Accept: text/html, */*\n"
            "Referer: http://ref.example/page\n"
            "User-Agent: TelvixTest/1\n"
            "Pragma: no-cache\n"
            "Cache-Control: no-cache\n"
            "Content-Type: application/x-www-form-urlencoded\n"
            "X-Extra: yes\n"
            "body: a=1&b=%C3%A9");

  // A GET forced despite the data; cookies set on the way come back within the transfer.
  http->SetRequestMethod(telvix::TnvHTTPRequestMethod::rmGet);
  http->SetUseCache(true);
  http->AddHeaders().clear();
  http->SetAcceptTypes("");
  Fetch(server.Url("/cookie"));
  EXPECT_EQ(body,
            "GET /echo\n"
            "Referer: http://ref.example/page\n"
            "User-Agent: TelvixTest/1\n"
            "Cookie: session=42\n"
            "body: ");
  http->SetAcceptCookies(false);
  Fetch(server.Url("/cookie"));
  EXPECT_EQ(body.find("Cookie"), std::string::npos);

  // No "://": "http://" in front.
  Fetch("127.0.0.1:" + std::to_string(server.Port()) + "/file.bin");
  EXPECT_EQ(events, Events{"Done"});
}

TEST_F(Http, RedirectIsReportedOnTheWorkerWithStatusTexts) {
  std::mutex mutex;
  std::vector<std::string> redirects;
  std::vector<std::string> statuses;
  http->OnRedirect = [&](ui::TComponent&, const std::string& url) {
    std::lock_guard lock(mutex);
    redirects.push_back(url);
  };
  http->OnStatus = [&](ui::TComponent&, int code, const std::string& text) {
    std::lock_guard lock(mutex);
    statuses.push_back(std::to_string(code) + " " + text);
  };
  Fetch(server.Url("/redirect"));
  EXPECT_EQ(events, Events{"Done"});
  EXPECT_EQ(body, Pattern(1000));
  std::lock_guard lock(mutex);
  EXPECT_EQ(redirects, std::vector<std::string>{server.Url("/file.bin")});
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), "110 Redirect"), 1);
  EXPECT_EQ(statuses.front(), "10 Resolving name");
  for (const char* s : {"20 Connecting to server", "21 Connected", "30 Sending Request",
                        "31 Request sent", "40 Receiving response", "41 Response received"}) {
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), s), statuses.end()) << s;
  }
}

TEST_F(Http, ReadWhileBusyAndAbort) {
  http->Abort();  // nothing running: no event
  EXPECT_TRUE(events.empty());

  const fs::path out = dir / "slow.bin";
  http->SetOutputFileName(out.string());
  std::atomic<int> progress{0};
  http->OnTransferProgress = [&](ui::TComponent&, const std::string&, std::int64_t, std::int64_t,
                                 std::int64_t, std::int64_t, std::uint8_t, float,
                                 TnvStream*) { ++progress; };
  http->SetURL(server.Url("/slow"));
  ASSERT_TRUE(http->Read());
  ASSERT_TRUE(fake::PumpUntil(app, [&] { return progress > 0; }));
  http->SetURL(server.Url("/file.bin"));
  EXPECT_FALSE(http->Read());  // busy: refused, nothing changes
  EXPECT_TRUE(http->Busy());

  const auto start = std::chrono::steady_clock::now();
  http->Abort();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_FALSE(http->Busy());
  fake::PumpUntil(
      app, [] { return false; }, std::chrono::milliseconds(100));
  EXPECT_EQ(events, Events{"Abort"});  // no finish events
  EXPECT_TRUE(fs::exists(out));        // the file already created stays

  // The next transfer starts afresh; Abort from inside an event stops it there.
  http->OnTransferProgress = [&](ui::TComponent&, const std::string&, std::int64_t, std::int64_t,
                                 std::int64_t, std::int64_t, std::uint8_t, float,
                                 TnvStream*) { http->Abort(); };
  events.clear();
  http->SetURL(server.Url("/big.bin"));
  ASSERT_TRUE(http->Read());
  ASSERT_TRUE(fake::PumpUntil(app, [&] { return !http->Busy(); }));
  fake::PumpUntil(
      app, [] { return false; }, std::chrono::milliseconds(50));
  EXPECT_EQ(events, Events{"Abort"});
}

TEST_F(Http, ReceiveTimeoutEndsAStalledTransfer) {
  http->Timeouts().ReceiveTimeout = 200;
  const auto start = std::chrono::steady_clock::now();
  Fetch(server.Url("/slow"));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  EXPECT_EQ(events, (Events{"AnyError", "ConnectionLost 1000 10"}));
}

TEST_F(Http, FileUrlsReadInChunksOfTheBufferSize) {
  const fs::path file = dir / "local file.bin";
  std::ofstream(file, std::ios::binary) << Pattern(1000);
  http->SetTransferBufferSize(300);
  std::vector<std::int64_t> reads;
  std::vector<int> percents;
  http->OnTransferProgress = [&](ui::TComponent&, const std::string&, std::int64_t length,
                                 std::int64_t read, std::int64_t, std::int64_t,
                                 std::uint8_t percent, float, TnvStream*) {
    EXPECT_EQ(length, 1000);
    reads.push_back(read);
    percents.push_back(percent);
  };
  Fetch("file://" + file.string());
  EXPECT_EQ(events, Events{"Done"});
  EXPECT_EQ(body, Pattern(1000));
  EXPECT_EQ(reads, (std::vector<std::int64_t>{300, 600, 900, 1000}));
  EXPECT_EQ(percents, (std::vector<int>{30, 60, 90, 100}));

  http->SetTransferBufferSize(1);  // below the smallest size
  EXPECT_EQ(http->TransferBufferSize(), 255);
}

std::string Octal(fs::perms p) {
  std::ostringstream s;
  s << std::oct << std::setw(4) << std::setfill('0') << static_cast<unsigned>(p);
  return s.str();
}

// A copy from a file: address allows others no more than its source does, so a private file
// does not become readable beside the program; the file-creation mask applies as to any new
// file, and the owner can always write the copy. A download over HTTP is created as any new
// file is.
TEST_F(Http, AFileCopyKeepsItsSourcesPermissions) {
  const mode_t mask = ::umask(022);
  const fs::path source = dir / "source.bin";
  const fs::path out = dir / "copy.uTMP";
  http->SetOutputFileName(out.string());
  for (auto [from, to] :
       {std::pair{"0600", "0600"}, std::pair{"0640", "0640"}, std::pair{"0755", "0755"},
        std::pair{"0666", "0644"}, std::pair{"0400", "0600"}}) {
    SCOPED_TRACE(from);
    fs::remove(source);
    std::ofstream(source, std::ios::binary) << Pattern(100);
    fs::permissions(source, static_cast<fs::perms>(std::stoi(from, nullptr, 8)));
    Fetch("file://" + source.string());
    EXPECT_EQ(events, Events{"Done"});
    EXPECT_EQ(Octal(fs::status(out).permissions()), to);
    EXPECT_EQ(ReadFile(out), Pattern(100));
  }
  Fetch(server.Url("/file.bin"));
  EXPECT_EQ(events, Events{"Done"});
  EXPECT_EQ(Octal(fs::status(out).permissions()), "0644");
  ::umask(mask);
}

class ThrowingTransport : public os::IHttpTransport {
 public:
  std::unique_ptr<os::IHttpExchange> Open(const os::HttpRequest&, os::IHttpProgress*) override {
    throw std::runtime_error("transport broke");
  }
};

// The Linux platform with another HTTP transport.
os::Platform WithTransport(std::shared_ptr<os::IHttpTransport> transport) {
  os::Platform platform = os::posix::MakePlatform();
  platform.http = std::move(transport);
  return platform;
}

TEST_F(Http, AnExceptionInTheTransferIsReportedThenTheFinishStepRuns) {
  http = std::make_unique<TnvCustomHTTP>(app, WithTransport(std::make_shared<ThrowingTransport>()));
  Record();
  Fetch(server.Url("/file.bin"));
  EXPECT_EQ(events, (Events{"AnyError", "AnyError", "NoResponse"}));
}

TEST(HttpHelpers, RealmHeaderLinesAndStatusTexts) {
  EXPECT_EQ(telvix::ParseRealm("Basic realm=\"updates\""), "updates");
  EXPECT_EQ(telvix::ParseRealm("Digest realm=\"a b\", nonce=\"x\""), "a b\", nonce=\"x");
  EXPECT_EQ(telvix::ParseRealm("Negotiate"), "Negotiate");
  EXPECT_EQ(telvix::ParseRealm(""), "");
  EXPECT_TRUE(telvix::IsValidHeaderLine("X-A: 1"));
  for (const char* bad : {"X-A 1", ": 1", "X A: 1", "X-A: 1\r\nX-B: 2", "X-A: 1\n"}) {
    EXPECT_FALSE(telvix::IsValidHeaderLine(bad)) << bad;
  }
  EXPECT_EQ(telvix::StatusText(10), "Resolving name");
  EXPECT_EQ(telvix::StatusText(110), "Redirect");
  EXPECT_EQ(telvix::StatusText(999), "Unknown status");
  EXPECT_EQ(os::posix::CurlNoProxyList("127.0.0.1;*.example.com <local>;host:8080,,"),
            "127.0.0.1,.example.com,host");
  EXPECT_EQ(os::posix::CurlNoProxyList("a.example;*"), "*");
  EXPECT_EQ(os::posix::CurlNoProxyList(""), "");
  EXPECT_EQ(os::posix::EscapeUnsafeUrlCharacters("http://h/a b/\xE4%41?x=\"1\""),
            "http://h/a%20b/%E4%41?x=%221%22");
}

TEST(MemoryStream, RefusesToGrowBeyondItsLimit) {
  telvix::TnvMemoryStream stream(10);
  EXPECT_FALSE(stream.SetSize(11));
  EXPECT_TRUE(stream.SetSize(4));
  EXPECT_TRUE(stream.Write("abcdefgh", 8));
  EXPECT_FALSE(stream.Write("xyz", 3));
  EXPECT_EQ(stream.Bytes(), "abcdefgh");
  stream.SetPosition(6);
  EXPECT_TRUE(stream.Write("1234", 4));
  EXPECT_EQ(stream.Size(), 10);
}

}  // namespace
