// The HTTP component against a real server in the test process: the cases every platform's
// transport passes alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "upgrade/transport/HttpFixture.h"

namespace http_test {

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
      {FileUrl(dir / "no-such-file"), nullptr, {"AnyError", "HTTPError 404"}, ""},
      // Redirects lead only to the web, and not for ever.
      {server.Url("/to-file"), nullptr, {"AnyError", "NoResponse"}, ""},
      {server.Url("/to-ftp"), nullptr, {"AnyError", "NoResponse"}, ""},
      {server.Url("/loop"), nullptr, {"AnyError", "NoResponse"}, ""},
  };
  for (const Row& row : rows) {
    auto fresh = std::make_unique<TnvCustomHTTP>(app, PlatformUnderTest());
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
  // Giving up ends with the 401 and its body. First: the Windows library keeps credentials that
  // worked for a host and answers its later challenges with them by itself.
  std::vector<std::string> realms;
  http->OnAuthenticationRequest = [&](ui::TComponent&, const std::string& realm, bool&) {
    realms.push_back(realm);
  };
  Fetch(server.Url("/auth"));
  EXPECT_EQ(realms, std::vector<std::string>{"updates"});
  EXPECT_EQ(events, (Events{"AnyError", "HTTPError 401"}));
  EXPECT_EQ(body, "denied");

  realms.clear();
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
  http->SetHTTPUsername("");
  http->SetHTTPPassword("");
  Fetch("http://updater:secret@127.0.0.1:" + std::to_string(server.Port()) + "/auth");
  EXPECT_TRUE(realms.empty());
  EXPECT_EQ(body, "welcome");
}

TEST_F(Http, ProxyAuthenticationLoopAndBypass) {
  proxy.server.Get(".*", [](const web::Request& req, web::Response& res) {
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
  // The Windows library names the default port in the address it gives the proxy.
  const std::size_t port = body.find(":80/");
  if (port != std::string::npos) body.erase(port, 3);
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

  // Blanks and bytes beyond ASCII go out escaped; escapes already there stay.
  http->SetAcceptCookies(true);
  Fetch(server.Url("/echo?x=a b&y=\xE7\xBD\x91%41"));
  EXPECT_EQ(body.substr(0, body.find('\n')), "GET /echo?x=a%20b&y=%E7%BD%91%41");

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
  // The stages of the first request come in their order (a library may report others, such
  // as its handles being created, in between).
  std::ptrdiff_t previous = -1;
  for (const char* s :
       {"10 Resolving name", "20 Connecting to server", "21 Connected", "30 Sending Request",
        "31 Request sent", "40 Receiving response", "41 Response received", "110 Redirect"}) {
    const auto at = std::find(statuses.begin(), statuses.end(), s);
    ASSERT_NE(at, statuses.end()) << s;
    EXPECT_GT(at - statuses.begin(), previous) << s;
    previous = at - statuses.begin();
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

// The transport alone: Abort from another thread ends a read that waits for a silent server.
TEST_F(Http, AbortFromAnotherThreadEndsABlockedRead) {
  const os::Platform platform = PlatformUnderTest();
  os::HttpRequest request;
  request.url = server.Url("/slow");
  request.method = "GET";
  std::unique_ptr<os::IHttpExchange> exchange = platform.http->Open(request, nullptr);
  ASSERT_TRUE(exchange);
  ASSERT_TRUE(exchange->Send({}, {}));
  EXPECT_EQ(exchange->StatusCode(), 200);
  EXPECT_EQ(exchange->Header("content-length"), "1000");
  char buffer[100];
  ASSERT_EQ(exchange->Read(buffer, sizeof buffer), 10);
  std::atomic<bool> readEnded{false};
  std::thread aborter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    exchange->Abort();
    // Where the system cannot end the read, the server ending the body does, so the test ends.
    for (int i = 0; i < 200 && !readEnded; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    stopping = true;
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(exchange->Read(buffer, sizeof buffer), -1);
  readEnded = true;
  if (AbortEndsABlockedCall()) {
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  }
  aborter.join();
  EXPECT_EQ(exchange->Read(buffer, sizeof buffer), -1);  // and every later call at once
  EXPECT_FALSE(exchange->Send({}, {}));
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
  Fetch(FileUrl(file));
  EXPECT_EQ(events, Events{"Done"});
  EXPECT_EQ(body, Pattern(1000));
  EXPECT_EQ(reads, (std::vector<std::int64_t>{300, 600, 900, 1000}));
  EXPECT_EQ(percents, (std::vector<int>{30, 60, 90, 100}));

  http->SetTransferBufferSize(1);  // below the smallest size
  EXPECT_EQ(http->TransferBufferSize(), 255);
}

class ThrowingTransport : public os::IHttpTransport {
 public:
  std::unique_ptr<os::IHttpExchange> Open(const os::HttpRequest&, os::IHttpProgress*) override {
    throw std::runtime_error("transport broke");
  }
};

// The platform with another HTTP transport.
os::Platform WithTransport(std::shared_ptr<os::IHttpTransport> transport) {
  os::Platform platform = PlatformUnderTest();
  platform.http = std::move(transport);
  return platform;
}

TEST_F(Http, AnExceptionInTheTransferIsReportedThenTheFinishStepRuns) {
  http = std::make_unique<TnvCustomHTTP>(app, WithTransport(std::make_shared<ThrowingTransport>()));
  Record();
  Fetch(server.Url("/file.bin"));
  EXPECT_EQ(events, (Events{"AnyError", "AnyError", "NoResponse"}));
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

}  // namespace http_test
