#include "os/win32/WinInetTransport.h"

#include "os/win32/WindowsApi.h"
// clang-format off
#include <wininet.h>
// clang-format on

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "os/win32/WideText.h"

namespace os::win32 {

namespace {

constexpr int kMaxRedirects = 30;
// The most one read asks of the library; the caller's buffer is usually far smaller.
constexpr DWORD kMaxRead = DWORD{1} << 20;

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// The parts of an absolute address the library's calls take.
struct Target {
  bool secure = false;
  std::wstring host;
  INTERNET_PORT port = 0;
  std::wstring object;  // path and query
};

// Only http and https addresses with a host; anything else is no target.
std::optional<Target> TargetOf(const std::wstring& url) {
  URL_COMPONENTSW parts{};
  parts.dwStructSize = sizeof parts;
  parts.dwSchemeLength = 1;
  parts.dwHostNameLength = 1;
  parts.dwUrlPathLength = 1;
  parts.dwExtraInfoLength = 1;
  if (InternetCrackUrlW(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts) == FALSE) {
    return std::nullopt;
  }
  if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) {
    return std::nullopt;
  }
  if (parts.lpszHostName == nullptr || parts.dwHostNameLength == 0) return std::nullopt;
  Target t;
  t.secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
  t.host.assign(parts.lpszHostName, parts.dwHostNameLength);
  t.port = parts.nPort;
  if (parts.lpszUrlPath != nullptr) t.object.assign(parts.lpszUrlPath, parts.dwUrlPathLength);
  if (t.object.empty()) t.object = L"/";
  if (parts.lpszExtraInfo != nullptr) t.object.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  return t;
}

// `relative` (a Location) resolved against the address that was answered.
std::optional<std::wstring> Combine(const std::wstring& base, const std::wstring& relative) {
  std::wstring out(INTERNET_MAX_URL_LENGTH, L'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    DWORD size = static_cast<DWORD>(out.size());
    if (InternetCombineUrlW(base.c_str(), relative.c_str(), out.data(), &size, ICU_NO_ENCODE) !=
        FALSE) {
      out.resize(size);
      return out;
    }
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return std::nullopt;
    out.assign(size + 1, L'\0');
  }
  return std::nullopt;
}

bool SameOrigin(const Target& a, const Target& b) {
  return a.secure == b.secure && a.port == b.port && EqualNoCase(Narrow(a.host), Narrow(b.host));
}

bool IsFollowedRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The query numbers of the headers the component asks for; others are asked for by name.
DWORD QueryOf(std::string_view name) {
  static constexpr struct {
    std::string_view name;
    DWORD query;
  } kKnown[] = {
      {"Content-Type", HTTP_QUERY_CONTENT_TYPE},
      {"Content-Length", HTTP_QUERY_CONTENT_LENGTH},
      {"Content-Language", HTTP_QUERY_CONTENT_LANGUAGE},
      {"Content-Encoding", HTTP_QUERY_CONTENT_ENCODING},
      {"Location", HTTP_QUERY_LOCATION},
      {"Date", HTTP_QUERY_DATE},
      {"Last-Modified", HTTP_QUERY_LAST_MODIFIED},
      {"Expires", HTTP_QUERY_EXPIRES},
      {"WWW-Authenticate", HTTP_QUERY_WWW_AUTHENTICATE},
      {"Proxy-Authenticate", HTTP_QUERY_PROXY_AUTHENTICATE},
      {"Transfer-Encoding", HTTP_QUERY_TRANSFER_ENCODING},
  };
  for (const auto& k : kKnown) {
    if (EqualNoCase(k.name, name)) return k.query;
  }
  return HTTP_QUERY_CUSTOM;
}

class WinInetExchange final : public IHttpExchange {
 public:
  WinInetExchange(const HttpRequest& request, IHttpProgress* progress)
      : request_(request), progress_(progress) {}
  ~WinInetExchange() override {
    std::lock_guard lock(mutex_);
    CloseAll();
  }
  WinInetExchange(const WinInetExchange&) = delete;
  WinInetExchange& operator=(const WinInetExchange&) = delete;

  bool Init();
  bool Send(const HttpCredentials& server, const HttpCredentials& proxy) override;
  int StatusCode() const override { return status_; }
  std::optional<std::string> Header(std::string_view name) const override;
  std::string RawHeaders() const override { return raw_; }
  std::int64_t Read(char* buffer, std::size_t size) override;
  void Abort() override {
    aborted_ = true;
    std::lock_guard lock(mutex_);
    CloseAll();  // a call blocked in the library on these handles returns with failure
  }

 private:
  static void CALLBACK OnStatus(HINTERNET handle, DWORD_PTR context, DWORD status, LPVOID info,
                                DWORD length);

  bool SendOnce(const std::wstring& url, const std::wstring& method, bool withBody,
                const Target& first, const HttpCredentials& server, const HttpCredentials& proxy);
  bool OpenRequest(const Target& target, const std::wstring& method);
  // The request handle, or null once aborted; the worker's calls go through it.
  HINTERNET RequestHandle() {
    std::lock_guard lock(mutex_);
    return aborted_ ? nullptr : request_h_;
  }
  void CloseRequest();
  void CloseAll();
  std::optional<std::wstring> QueryWide(DWORD query, const wchar_t* name) const;
  void Report(int stage) {
    if (progress_ != nullptr && !aborted_ && !closing_) progress_->Status(stage);
  }

  const HttpRequest request_;
  IHttpProgress* const progress_;
  std::wstring url_;      // the address as it goes out, escaped
  std::wstring headers_;  // the extra request header lines, each ending in CR LF

  std::mutex mutex_;  // the handles, against Abort from another thread
  HINTERNET internet_ = nullptr;
  HINTERNET connection_ = nullptr;
  HINTERNET request_h_ = nullptr;
  std::atomic<bool> aborted_{false};
  std::atomic<bool> closing_{false};  // the worker closes handles of its own: no reports

  int status_ = -1;
  std::string raw_;
  std::int64_t length_ = -1;  // announced, -1 when not
  std::int64_t received_ = 0;
};

void CALLBACK WinInetExchange::OnStatus(HINTERNET /*handle*/, DWORD_PTR context, DWORD status,
                                        LPVOID /*info*/, DWORD /*length*/) {
  if (context == 0) return;
  // Redirects are followed by the exchange itself, which reports them; the library reports
  // none (INTERNET_FLAG_NO_AUTO_REDIRECT).
  reinterpret_cast<WinInetExchange*>(context)->Report(static_cast<int>(status));
}

bool WinInetExchange::Init() {
  url_ = Widen(EscapeUnsafeUrlCharacters(request_.url));
  if (!TargetOf(url_)) return false;
  for (const std::string& line : request_.headerLines) {
    // One "Name: value" line each: a line break would smuggle in further headers.
    if (line.find_first_of("\r\n") != std::string::npos || line.find(':') == std::string::npos) {
      return false;
    }
    headers_ += Widen(line) + L"\r\n";
  }
  DWORD access = INTERNET_OPEN_TYPE_PRECONFIG;
  std::wstring proxy;
  std::wstring bypass;
  switch (request_.proxyMode) {
    case HttpProxyMode::System:
      break;
    case HttpProxyMode::Direct:
      access = INTERNET_OPEN_TYPE_DIRECT;
      break;
    case HttpProxyMode::Proxy:
      access = INTERNET_OPEN_TYPE_PROXY;
      proxy = Widen(request_.proxy);
      bypass = Widen(request_.proxyBypass);
      break;
  }
  const std::wstring agent = Widen(request_.userAgent);
  internet_ = InternetOpenW(agent.c_str(), access, proxy.empty() ? nullptr : proxy.c_str(),
                            bypass.empty() ? nullptr : bypass.c_str(), 0);
  if (internet_ == nullptr) return false;
  // Handles opened under this one take the callback over; their context is this exchange.
  InternetSetStatusCallbackW(internet_, &WinInetExchange::OnStatus);
  return true;
}

bool WinInetExchange::OpenRequest(const Target& target, const std::wstring& method) {
  std::lock_guard lock(mutex_);
  if (aborted_ || internet_ == nullptr) return false;
  const auto context = reinterpret_cast<DWORD_PTR>(this);
  connection_ = InternetConnectW(internet_, target.host.c_str(), target.port, nullptr, nullptr,
                                 INTERNET_SERVICE_HTTP, 0, context);
  if (connection_ == nullptr) return false;
  DWORD flags =
      INTERNET_FLAG_KEEP_CONNECTION | INTERNET_FLAG_NO_AUTO_REDIRECT | INTERNET_FLAG_NO_UI;
  if (target.secure) flags |= INTERNET_FLAG_SECURE;
  if (request_.noCache) {
    flags |= INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE;
  }
  if (!request_.cookies) flags |= INTERNET_FLAG_NO_COOKIES;
  const std::wstring accept = Widen(request_.accept);
  const wchar_t* acceptTypes[] = {accept.c_str(), nullptr};
  const std::wstring referer = Widen(request_.referer);
  request_h_ = HttpOpenRequestW(connection_, method.c_str(), target.object.c_str(), nullptr,
                                referer.empty() ? nullptr : referer.c_str(),
                                accept.empty() ? nullptr : acceptTypes, flags, context);
  if (request_h_ == nullptr) return false;
  const struct {
    DWORD option;
    std::uint32_t value;
  } timeouts[] = {{INTERNET_OPTION_CONNECT_TIMEOUT, request_.connectTimeoutMs},
                  {INTERNET_OPTION_RECEIVE_TIMEOUT, request_.receiveTimeoutMs},
                  {INTERNET_OPTION_SEND_TIMEOUT, request_.sendTimeoutMs}};
  for (const auto& t : timeouts) {
    DWORD value = t.value;
    if (value != 0) InternetSetOptionW(request_h_, t.option, &value, sizeof value);
  }
  std::wstring headers = headers_;
  // Every cache on the way, not only the old ones that read Pragma, is asked for a fresh copy.
  if (request_.noCache) headers += L"Cache-Control: no-cache\r\n";
  return headers.empty() ||
         HttpAddRequestHeadersW(request_h_, headers.c_str(), static_cast<DWORD>(headers.size()),
                                HTTP_ADDREQ_FLAG_ADD) != FALSE;
}

void WinInetExchange::CloseRequest() {
  std::lock_guard lock(mutex_);
  closing_ = true;
  if (request_h_ != nullptr) InternetCloseHandle(request_h_);
  if (connection_ != nullptr) InternetCloseHandle(connection_);
  request_h_ = connection_ = nullptr;
  closing_ = false;
}

void WinInetExchange::CloseAll() {
  closing_ = true;
  for (HINTERNET* h : {&request_h_, &connection_, &internet_}) {
    if (*h != nullptr) InternetCloseHandle(*h);
    *h = nullptr;
  }
}

bool WinInetExchange::Send(const HttpCredentials& server, const HttpCredentials& proxy) {
  status_ = -1;
  raw_.clear();
  length_ = -1;
  received_ = 0;
  const std::optional<Target> first = TargetOf(url_);
  if (!first) return false;
  std::wstring url = url_;
  std::wstring method = Widen(request_.method);
  bool withBody = request_.method == "POST";
  // Redirects are followed here: only to http and https, the credentials only to where they
  // were given for, a POST answered with 301, 302 or 303 going on as a GET.
  for (int hop = 0;; ++hop) {
    if (!SendOnce(url, method, withBody, *first, server, proxy)) return false;
    const std::optional<std::wstring> location = QueryWide(HTTP_QUERY_LOCATION, nullptr);
    if (!IsFollowedRedirect(status_) || !location) break;
    if (hop == kMaxRedirects) return false;
    const std::optional<std::wstring> combined =
        Combine(url, Widen(EscapeUnsafeUrlCharacters(Narrow(*location))));
    if (!combined) return false;
    std::wstring next = *combined;
    if (!TargetOf(next)) return false;  // not the web: a file, another protocol
    Report(INTERNET_STATUS_REDIRECT);
    if (progress_ != nullptr && !aborted_) progress_->Redirect(Narrow(next));
    if (status_ != 307 && status_ != 308 && method == L"POST") {
      method = L"GET";
      withBody = false;
    }
    url = std::move(next);
  }
  const std::optional<std::wstring> raw = QueryWide(HTTP_QUERY_RAW_HEADERS_CRLF, nullptr);
  if (raw) {
    // Each line ends in CR LF, and an empty line closes them, whatever the library gave.
    std::string text = Narrow(*raw);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
    raw_ = text + "\r\n\r\n";
  }
  const std::optional<std::string> length = Header("Content-Length");
  if (length && !length->empty() &&
      std::all_of(length->begin(), length->end(), [](char c) { return c >= '0' && c <= '9'; }) &&
      length->size() < 19) {
    length_ = std::stoll(*length);
  }
  return !aborted_;
}

bool WinInetExchange::SendOnce(const std::wstring& url, const std::wstring& method, bool withBody,
                               const Target& first, const HttpCredentials& server,
                               const HttpCredentials& proxy) {
  CloseRequest();
  status_ = -1;
  const std::optional<Target> target = TargetOf(url);
  if (!target || !OpenRequest(*target, method)) return false;
  HINTERNET h = RequestHandle();
  if (h == nullptr) return false;
  // The library answers a challenge with these itself; nothing goes out before one.
  auto set = [h](DWORD option, const std::string& value) {
    const std::wstring wide = Widen(value);
    InternetSetOptionW(h, option, const_cast<wchar_t*>(wide.c_str()),
                       static_cast<DWORD>(wide.size()));
  };
  if (!server.empty() && SameOrigin(*target, first)) {
    set(INTERNET_OPTION_USERNAME, server.user);
    set(INTERNET_OPTION_PASSWORD, server.password);
  }
  if (!proxy.empty()) {
    set(INTERNET_OPTION_PROXY_USERNAME, proxy.user);
    set(INTERNET_OPTION_PROXY_PASSWORD, proxy.password);
  }
  static constexpr wchar_t kFormType[] = L"Content-Type: application/x-www-form-urlencoded";
  const BOOL sent = withBody
                        ? HttpSendRequestW(h, kFormType, static_cast<DWORD>(std::wcslen(kFormType)),
                                           const_cast<char*>(request_.postData.data()),
                                           static_cast<DWORD>(request_.postData.size()))
                        : HttpSendRequestW(h, nullptr, 0, nullptr, 0);
  if (sent == FALSE || aborted_) return false;
  DWORD code = 0;
  DWORD size = sizeof code;
  if (HttpQueryInfoW(h, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &code, &size, nullptr) ==
      FALSE) {
    return false;
  }
  status_ = static_cast<int>(code);
  return true;
}

std::optional<std::wstring> WinInetExchange::QueryWide(DWORD query, const wchar_t* name) const {
  HINTERNET h = const_cast<WinInetExchange*>(this)->RequestHandle();
  if (h == nullptr) return std::nullopt;
  std::vector<wchar_t> buffer(1024);
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (name != nullptr) std::wcsncpy(buffer.data(), name, buffer.size() - 1);
    DWORD bytes = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
    DWORD index = 0;  // the first value of a header that occurs more than once
    if (HttpQueryInfoW(h, query, buffer.data(), &bytes, &index) != FALSE) {
      return std::wstring(buffer.data(), bytes / sizeof(wchar_t));
    }
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return std::nullopt;
    buffer.assign(bytes / sizeof(wchar_t) + 2, L'\0');
  }
  return std::nullopt;
}

std::optional<std::string> WinInetExchange::Header(std::string_view name) const {
  if (status_ == -1) return std::nullopt;
  const DWORD query = QueryOf(name);
  const std::wstring wide = Widen(name);
  const std::optional<std::wstring> value =
      QueryWide(query, query == HTTP_QUERY_CUSTOM ? wide.c_str() : nullptr);
  if (!value) return std::nullopt;
  return Narrow(*value);
}

std::int64_t WinInetExchange::Read(char* buffer, std::size_t size) {
  HINTERNET h = RequestHandle();
  if (h == nullptr || size == 0) return -1;
  // Waits for what the server sends next and takes no more than that, so a slow body arrives
  // piece by piece instead of only when the buffer is full.
  DWORD available = 0;
  if (InternetQueryDataAvailable(h, &available, 0, 0) == FALSE || aborted_) return -1;
  DWORD got = 0;
  if (available != 0) {
    const DWORD want = static_cast<DWORD>(
        std::min<std::size_t>({size, static_cast<std::size_t>(available), kMaxRead}));
    if (InternetReadFile(h, buffer, want, &got) == FALSE || aborted_) return -1;
  }
  if (got == 0) {
    // The end: fewer bytes than announced is a connection that broke off.
    return length_ >= 0 && received_ < length_ ? -1 : 0;
  }
  received_ += got;
  return got;
}

}  // namespace

std::unique_ptr<IHttpExchange> WinInetTransport::Open(const HttpRequest& request,
                                                      IHttpProgress* progress) {
  // Offline is no network at all, as on every platform; the library's offline mode would answer
  // from its cache instead, where it keeps one.
  if (request.offline) return nullptr;
  auto exchange = std::make_unique<WinInetExchange>(request, progress);
  if (!exchange->Init()) return nullptr;
  return exchange;
}

}  // namespace os::win32
