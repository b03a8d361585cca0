// A small HTTP/1.1 server over Winsock for the Windows test programs, with the part of
// cpp-httplib's server interface the transport tests use (routes by method and path pattern,
// fixed and streamed bodies, chunked bodies, a connection dropped part-way, keep-alive).
// Debian ships cpp-httplib as a Linux library, so its server cannot be built for Windows; the
// Linux tests use it, and LocalHttpServer.h names whichever server the platform has.
#pragma once

// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
// clang-format on

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace fake::mini {

// Orders header names without regard to case, so a lookup for "content-length" finds a header sent
// as "Content-Length". Each char goes through unsigned char before std::tolower, because passing a
// negative char to it is undefined.
struct NoCaseLess {
  bool operator()(const std::string& a, const std::string& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return std::tolower(static_cast<unsigned char>(x)) <
             std::tolower(static_cast<unsigned char>(y));
    });
  }
};
using Headers = std::multimap<std::string, std::string, NoCaseLess>;

// One parsed request, filled by ReadRequest. For the request line "GET /a?b=1 HTTP/1.1", target is
// "/a?b=1" and path is "/a". Header lookups ignore case, and get_header_value returns an empty
// string when the header is absent.
struct Request {
  std::string method;
  std::string target;  // as it came, the query included
  std::string path;    // the target without its query
  std::string body;
  Headers headers;
  bool has_header(const std::string& name) const { return headers.count(name) != 0; }
  std::string get_header_value(const std::string& name) const {
    const auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
  }
};

// Respond fills write and done to suit the body kind being sent. is_writable asks PeerOpen whether
// the client is still connected.
class DataSink {
 public:
  std::function<bool(const char*, std::size_t)> write;
  std::function<void()> done;
  std::function<bool()> is_writable;
};

// (offset, length, sink) for a body of known length; (offset, sink) for a chunked one. False
// drops the connection.
using ContentProvider = std::function<bool(std::size_t, std::size_t, DataSink&)>;
using ChunkedProvider = std::function<bool(std::size_t, DataSink&)>;

// Respond picks the body kind in this order: chunked if set, then provider, then body.
// providedLength is the Content-Length announced for a provider, and Respond keeps calling the
// provider until that many bytes have been written.
struct Response {
  int status = 200;
  Headers headers;
  std::string body;
  std::string contentType;
  std::size_t providedLength = 0;
  ContentProvider provider;
  ChunkedProvider chunked;

  // Uses emplace, so setting the same name twice sends two header lines.
  void set_header(const std::string& name, const std::string& value) {
    headers.emplace(name, value);
  }
  void set_content(const std::string& text, const std::string& type) {
    body = text;
    contentType = type;
  }
  // Adds to the headers rather than replacing, so a second call sends two Location lines.
  void set_redirect(const std::string& url) {
    status = 302;
    headers.emplace("Location", url);
  }
  void set_content_provider(std::size_t length, const std::string& type, ContentProvider p) {
    providedLength = length;
    contentType = type;
    provider = std::move(p);
  }
  void set_chunked_content_provider(const std::string& type, ChunkedProvider p) {
    contentType = type;
    chunked = std::move(p);
  }
};

using Handler = std::function<void(const Request&, Response&)>;

// Usage: register routes with Get or Post, call bind_to_any_port, run listen_after_bind on its own
// thread, then call stop from another thread. Each accepted connection gets a thread running
// Serve.
class Server {
 public:
  // Each Server starts Winsock once, and the destructor's WSACleanup undoes that start.
  Server() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
  }
  ~Server() {
    // Sockets are closed before WSACleanup, while Winsock is still started.
    stop();
    WSACleanup();
  }
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  void Get(const std::string& pattern, Handler h) { Add("GET", pattern, std::move(h)); }
  void Post(const std::string& pattern, Handler h) { Add("POST", pattern, std::move(h)); }

  // Port 0 lets the system choose a port, and getsockname then reads which one it chose. Returns
  // -1 when bind or listen fails.
  int bind_to_any_port(const std::string& host) {
    listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    inet_pton(AF_INET, host.c_str(), &address.sin_addr);
    address.sin_port = 0;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, SOMAXCONN) != 0) {
      return -1;
    }
    int size = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    return ntohs(address.sin_port);
  }
  // Setting running_ here is what is_running reports. LocalHttpServer::Start waits for it, so a
  // stop() cannot come before this line and then be overwritten.
  bool listen_after_bind() {
    running_ = true;
    while (running_) {
      fd_set set;
      FD_ZERO(&set);
      FD_SET(listener_, &set);
      timeval wait{0, 20000};
      // select waits at most 20 ms, so a stop() that clears running_ is seen within one step. A
      // timeout or an error just loops back to check running_ again.
      if (select(0, &set, nullptr, nullptr, &wait) <= 0) continue;
      const SOCKET client = accept(listener_, nullptr, nullptr);
      if (client == INVALID_SOCKET) continue;
      // The lock makes the running_ check and the push_back a single step against stop(). Without
      // it, a thread added after stop() swapped out threads_ would never be joined.
      std::lock_guard lock(mutex_);
      if (!running_) {  // stopping: its threads are already being joined
        closesocket(client);
        break;
      }
      clients_.push_back(client);
      threads_.emplace_back([this, client] { Serve(client); });
    }
    return true;
  }
  bool is_running() const { return running_; }
  // Under the lock, stop clears running_ and shuts down every client socket, which ends their
  // Serve loops. The threads are joined outside the lock because the accept loop takes the same
  // mutex. Handles are closed only after the joins, so no Serve thread uses a closed socket. A
  // second call finds nothing left to join or close.
  void stop() {
    std::list<std::thread> threads;
    {
      std::lock_guard lock(mutex_);
      running_ = false;
      for (SOCKET c : clients_) shutdown(c, SD_BOTH);
      threads.swap(threads_);
    }
    for (std::thread& t : threads) t.join();
    std::lock_guard lock(mutex_);
    for (SOCKET c : clients_) closesocket(c);
    clients_.clear();
    if (listener_ != INVALID_SOCKET) closesocket(listener_);
    listener_ = INVALID_SOCKET;
  }

 private:
  // The pattern must match the whole path (std::regex_match), and the first registered route that
  // matches wins.
  struct Route {
    std::string method;
    std::regex pattern;
    Handler handler;
  };

  // The pattern is compiled once, here; an invalid pattern throws std::regex_error. Serve threads
  // read routes_ without the mutex, so routes are added before listening starts.
  void Add(const char* method, const std::string& pattern, Handler h) {
    routes_.push_back({method, std::regex(pattern), std::move(h)});
  }

  // send takes an int length, so data goes out in steps of at most 64 KiB. A return of 0 or less
  // ends the attempt and yields false.
  static bool SendAll(SOCKET s, const char* data, std::size_t size) {
    while (size > 0) {
      const int n = send(s, data, static_cast<int>(std::min<std::size_t>(size, 65536)), 0);
      if (n <= 0) return false;
      data += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }
  static bool SendAll(SOCKET s, const std::string& text) {
    return SendAll(s, text.data(), text.size());
  }
  // Whether the peer is still there: nothing to read means it is; an orderly end means not.
  bool PeerOpen(SOCKET s) const {
    // Once the server is stopping, the peer counts as gone, so a provider that polls is_writable
    // gives up.
    if (!running_) return false;
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    timeval none{0, 0};
    if (select(0, &set, nullptr, nullptr, &none) <= 0) return true;
    char c;
    // MSG_PEEK leaves the byte in place for the next ReadRequest. A result of 0 (orderly close) or
    // a negative one (error) both mean the peer is gone.
    return recv(s, &c, 1, MSG_PEEK) > 0;
  }

  // Some bytes from the peer; 0 when it closed or the server stops. Waits in short steps: under
  // Wine a blocking recv does not end when another thread shuts the socket down.
  int Receive(SOCKET s, char* buffer, int size) const {
    while (running_) {
      fd_set set;
      FD_ZERO(&set);
      FD_SET(s, &set);
      timeval wait{0, 20000};
      const int ready = select(0, &set, nullptr, nullptr, &wait);
      if (ready < 0) return 0;
      // A negative recv is clamped to 0, so callers treat an error the same way as a close.
      if (ready > 0) return std::max(recv(s, buffer, size, 0), 0);
    }
    return 0;
  }

  // Reads one request; false when the connection ended.
  bool ReadRequest(SOCKET s, std::string& pending, Request& req) const {
    // pending holds bytes read beyond the previous request on this keep-alive connection, and any
    // bytes beyond this request stay in it for the next call.
    std::size_t end;
    while ((end = pending.find("\r\n\r\n")) == std::string::npos) {
      char buffer[4096];
      const int n = Receive(s, buffer, sizeof buffer);
      if (n <= 0) return false;
      pending.append(buffer, static_cast<std::size_t>(n));
    }
    const std::string head = pending.substr(0, end);
    // Adding 4 drops the blank line (CRLF CRLF) that ends the head.
    pending.erase(0, end + 4);
    std::size_t lineEnd = head.find("\r\n");
    const std::string first = head.substr(0, lineEnd);
    const std::size_t a = first.find(' ');
    const std::size_t b = first.find(' ', a + 1);
    // A request line without two spaces ends the connection.
    if (a == std::string::npos || b == std::string::npos) return false;
    req.method = first.substr(0, a);
    req.target = first.substr(a + 1, b - a - 1);
    req.path = req.target.substr(0, req.target.find('?'));
    // Each line starts two bytes past the previous CRLF. Lines without a colon are skipped.
    // Leading spaces are trimmed from the value, but trailing ones are kept.
    while (lineEnd != std::string::npos) {
      const std::size_t start = lineEnd + 2;
      lineEnd = head.find("\r\n", start);
      const std::string line =
          head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
      const std::size_t colon = line.find(':');
      if (colon == std::string::npos) continue;
      std::size_t value = colon + 1;
      while (value < line.size() && line[value] == ' ') ++value;
      req.headers.emplace(line.substr(0, colon), line.substr(value));
    }
    const std::string length = req.get_header_value("Content-Length");
    // The body's size comes only from Content-Length; without that header the body is taken as
    // empty.
    const std::size_t size = length.empty() ? 0 : std::stoul(length);
    while (pending.size() < size) {
      char buffer[4096];
      const int n = Receive(s, buffer, sizeof buffer);
      if (n <= 0) return false;
      pending.append(buffer, static_cast<std::size_t>(n));
    }
    req.body = pending.substr(0, size);
    pending.erase(0, size);
    return true;
  }

  // The reason phrase for the status line. Codes not listed get the word "Status", and clients go
  // by the number.
  static const char* Reason(int status) {
    switch (status) {
      case 200:
        return "OK";
      case 206:
        return "Partial Content";
      case 302:
        return "Found";
      case 401:
        return "Unauthorized";
      case 404:
        return "Not Found";
      case 407:
        return "Proxy Authentication Required";
      default:
        return "Status";
    }
  }

  // Runs every request of one connection in turn until the connection ends, fails to parse, or
  // Respond reports a failed send.
  void Serve(SOCKET s) {
    std::string pending;
    for (;;) {
      Request req;
      if (!running_ || !ReadRequest(s, pending, req)) break;
      Response res;
      // Starts at -1, so a handler that sets no status still gets 200, while a path no route
      // matches gets 404 without any handler running.
      res.status = -1;
      const Route* route = nullptr;
      for (const Route& r : routes_) {
        if (r.method == req.method && std::regex_match(req.path, r.pattern)) {
          route = &r;
          break;
        }
      }
      if (route == nullptr) {
        res.status = 404;
      } else {
        route->handler(req, res);
      }
      if (res.status == -1) res.status = 200;
      ApplyRange(req, res);
      if (!Respond(s, res)) break;
    }
    // Only shuts the socket down. stop() closes the handle after joining this thread, which is why
    // clients_ keeps it.
    shutdown(s, SD_BOTH);
  }

  // A plain body asked for in part ("Range: bytes=a-" or "bytes=a-b") is answered with 206.
  static void ApplyRange(const Request& req, Response& res) {
    const std::string range = req.get_header_value("Range");
    // Applies only to a 200 answer with a fixed body. Provider and chunked bodies are always sent
    // whole.
    if (res.status != 200 || res.provider || res.chunked || range.rfind("bytes=", 0) != 0) return;
    const std::size_t dash = range.find('-');
    if (dash == std::string::npos) return;
    // With body "abcdefgh" and "bytes=2-5": first = 2, last = min(7, 5) = 5, so the header is
    // "Content-Range: bytes 2-5/8" and the body becomes "cdef". With "bytes=2-", last stays 7.
    const std::size_t first = std::stoul(range.substr(6, dash - 6));
    std::size_t last = res.body.size() - 1;
    if (dash + 1 < range.size()) {
      last = std::min<std::size_t>(last, std::stoul(range.substr(dash + 1)));
    }
    // A start past the end leaves the full 200 answer unchanged.
    if (first > last) return;
    res.headers.emplace("Content-Range", "bytes " + std::to_string(first) + "-" +
                                             std::to_string(last) + "/" +
                                             std::to_string(res.body.size()));
    res.body = res.body.substr(first, last - first + 1);
    res.status = 206;
  }

  // False when the connection is to be dropped.
  bool Respond(SOCKET s, Response& res) {
    std::string head = "HTTP/1.1 " + std::to_string(res.status) + " " + Reason(res.status) + "\r\n";
    // Handler headers are written in the map's case-insensitive order, followed by Content-Type
    // when one was set.
    for (const auto& [name, value] : res.headers) head += name + ": " + value + "\r\n";
    if (!res.contentType.empty()) head += "Content-Type: " + res.contentType + "\r\n";
    DataSink sink;
    sink.is_writable = [this, s] { return PeerOpen(s); };
    if (res.chunked) {
      head += "Transfer-Encoding: chunked\r\n\r\n";
      if (!SendAll(s, head)) return false;
      bool finished = false;
      std::size_t offset = 0;
      // Each write sends the size in hex on its own line, then the data, then CRLF; a 26-byte
      // write starts with "1a\r\n".
      sink.write = [&](const char* data, std::size_t size) {
        char length[32];
        std::snprintf(length, sizeof length, "%zx\r\n", size);
        offset += size;
        return SendAll(s, length) && SendAll(s, data, size) && SendAll(s, "\r\n");
      };
      // Sends the final zero-length chunk and lets the loop below end.
      sink.done = [&] {
        SendAll(s, "0\r\n\r\n");
        finished = true;
      };
      // The provider is called again and again with the running offset until it calls done.
      // Returning false drops the connection.
      while (!finished) {
        if (!res.chunked(offset, sink)) return false;
      }
      return true;
    }
    if (res.provider) {
      head += "Content-Length: " + std::to_string(res.providedLength) + "\r\n\r\n";
      if (!SendAll(s, head)) return false;
      std::size_t offset = 0;
      sink.write = [&](const char* data, std::size_t size) {
        offset += size;
        return SendAll(s, data, size);
      };
      sink.done = [] {};
      // The provider is offered the bytes still owed each time, until the announced Content-Length
      // has been written.
      while (offset < res.providedLength) {
        if (!res.provider(offset, res.providedLength - offset, sink)) return false;
      }
      return true;
    }
    head += "Content-Length: " + std::to_string(res.body.size()) + "\r\n\r\n";
    return SendAll(s, head) && SendAll(s, res.body);
  }

  std::vector<Route> routes_;
  // Atomic because Serve, PeerOpen and Receive read it on connection threads without the mutex.
  std::atomic<bool> running_{false};
  SOCKET listener_ = INVALID_SOCKET;
  std::mutex mutex_;
  // Handles stay here until stop() closes them, after their threads have ended.
  std::vector<SOCKET> clients_;
  std::list<std::thread> threads_;
};

}  // namespace fake::mini
