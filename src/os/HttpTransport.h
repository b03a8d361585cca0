// HTTP and HTTPS requests, one exchange at a time, for the upgrade's transfer component. The
// component runs every exchange on its own worker thread; only Abort comes from elsewhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace os {

enum class HttpProxyMode {
  System,  // what the system is configured with (Linux: the *_proxy environment variables)
  Direct,  // no proxy, whatever is configured
  Proxy,   // HttpRequest::proxy, except for the hosts in HttpRequest::proxyBypass
};

struct HttpRequest {
  std::string url;     // absolute, with its scheme (http or https)
  std::string method;  // "GET" or "POST"
  // POST only: sent unchanged as the body, under application/x-www-form-urlencoded.
  std::string postData;
  std::string referer;  // none when empty
  std::string accept;   // the one Accept value; none when empty
  std::string userAgent;
  std::vector<std::string> headerLines;  // further "Name: value" lines, checked by the caller
  bool noCache = false;                  // every cache on the way is asked for a fresh copy
  bool cookies = true;   // cookies the server sets are kept and sent back within the exchange
  bool offline = false;  // no network at all: Send fails
  HttpProxyMode proxyMode = HttpProxyMode::System;
  std::string proxy;        // "host:port"
  std::string proxyBypass;  // hosts reached without the proxy, separated by ";" or blanks
  // Milliseconds; 0 keeps the library's own behaviour. Receive: the longest silence while the
  // response is awaited or read. Send: the longest stall while the request body goes out.
  std::uint32_t connectTimeoutMs = 0;
  std::uint32_t receiveTimeoutMs = 0;
  std::uint32_t sendTimeoutMs = 0;
};

struct HttpCredentials {
  std::string user;
  std::string password;
  bool empty() const { return user.empty() && password.empty(); }
};

// Reports from inside Send and Read, on the worker thread. Implementations must not throw.
class IHttpProgress {
 public:
  IHttpProgress() = default;
  IHttpProgress(const IHttpProgress&) = delete;
  IHttpProgress& operator=(const IHttpProgress&) = delete;
  virtual ~IHttpProgress() = default;
  // A stage, numbered as the classic Internet library numbers them: 10 resolving the name,
  // 11 resolved, 20 connecting, 21 connected, 30 sending the request, 31 sent, 40 receiving
  // the response, 41 received, 110 redirected; a transport may pass on the library's other
  // stages too (60 handle created, 50 closing the connection …).
  virtual void Status(int stage) = 0;
  // The address the exchange is redirected to (reported with stage 110).
  virtual void Redirect(const std::string& url) = 0;
};

class IHttpExchange {
 public:
  IHttpExchange() = default;
  IHttpExchange(const IHttpExchange&) = delete;
  IHttpExchange& operator=(const IHttpExchange&) = delete;
  virtual ~IHttpExchange() = default;

  // Sends the request (again, after an authentication answer) and returns once the headers of
  // the final response are in: redirects are followed, and an authentication challenge is
  // answered with the credentials given (none when empty). False when no response came.
  virtual bool Send(const HttpCredentials& server, const HttpCredentials& proxy) = 0;
  // The final response's status; -1 while none is known.
  virtual int StatusCode() const = 0;
  // The first value of a header of the final response; empty when absent.
  virtual std::optional<std::string> Header(std::string_view name) const = 0;
  // The final response's status line and header lines, each ending in CR LF, and an empty line.
  virtual std::string RawHeaders() const = 0;
  // Up to `size` bytes of the body: 0 at its end, -1 on failure (the connection broke, fewer
  // bytes than announced, a time limit, Abort).
  virtual std::int64_t Read(char* buffer, std::size_t size) = 0;
  // Any thread, any moment: a blocked Send or Read returns failure promptly, later ones at once.
  virtual void Abort() = 0;
};

class IHttpTransport {
 public:
  IHttpTransport() = default;
  IHttpTransport(const IHttpTransport&) = delete;
  IHttpTransport& operator=(const IHttpTransport&) = delete;
  virtual ~IHttpTransport() = default;
  // Worker thread. Null when the request cannot be set up at all. `progress` may be null and
  // outlives the exchange.
  virtual std::unique_ptr<IHttpExchange> Open(const HttpRequest& request,
                                              IHttpProgress* progress) = 0;
};

// `url` with blanks, control characters, bytes above 127 and "<>\^`{|} percent-encoded, as every
// transport sends it; existing escapes stay.
inline std::string EscapeUnsafeUrlCharacters(const std::string& url) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(url.size());
  for (char c : url) {
    const auto b = static_cast<unsigned char>(c);
    if (b <= 0x20 || b >= 0x7F || std::strchr("\"<>\\^`{|}", c) != nullptr) {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 0x0F];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace os
