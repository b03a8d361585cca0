/*
 * Runs HTTP exchanges on libcurl's multi interface, driven by the thread that calls Send and Read.
 * Send adds the easy handle and pumps until the final response's headers are in or the transfer
 * ends; Read pumps again whenever its body buffer is empty. libcurl's callbacks run inside
 * curl_multi_perform on that thread and fill in header lines, buffered body bytes, activity times
 * and progress stages. Abort reaches the loop through an atomic flag and curl_multi_wakeup. Body
 * buffering pauses libcurl above a fixed size and resumes once Read drains it, and interim and
 * followed redirect responses are skipped, so Header and StatusCode describe the final response.
 */
#include "os/posix/CurlHttpTransport.h"

#include <curl/curl.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>

namespace os::posix {

namespace {

using Clock = std::chrono::steady_clock;

// These deleters let unique_ptr release each libcurl object with its own cleanup function.
struct EasyDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct MultiDeleter {
  void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};
struct SlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
struct CurlFreeDeleter {
  void operator()(char* p) const { curl_free(p); }
};
using EasyPtr = std::unique_ptr<CURL, EasyDeleter>;
using MultiPtr = std::unique_ptr<CURLM, MultiDeleter>;
using SlistPtr = std::unique_ptr<curl_slist, SlistDeleter>;

// Body bytes kept between two reads before libcurl is asked to hold back (CURL_WRITEFUNC_PAUSE).
constexpr std::size_t kPauseAbove = std::size_t{256} * 1024;
// The longest a wait sleeps before it looks at its time limits again; Abort wakes it at once.
constexpr int kPollMs = 100;
// Passed as CURLOPT_MAXREDIRS; once more redirects than this would be needed, libcurl ends the
// transfer with an error.
constexpr long kMaxRedirects = 30;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

// Strips blanks and tabs in front and CR, LF, blanks and tabs at the end, so a header value of "
// /x\r\n" becomes "/x".
std::string_view TrimLine(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() &&
         (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '\t')) {
    s.remove_suffix(1);
  }
  return s;
}

// Returns the first matching header's value. The character right after the name must be the colon,
// so "Location" does not match "Locations:". A bare "Location:" gives an empty string, not
// nullopt.
std::optional<std::string> FindHeader(const std::vector<std::string>& lines,
                                      std::string_view name) {
  for (std::size_t i = 1; i < lines.size(); ++i) {  // line 0 is the status line
    const std::string_view line = lines[i];
    if (line.size() > name.size() && line[name.size()] == ':' && StartsWithNoCase(line, name)) {
      return std::string(TrimLine(line.substr(name.size() + 1)));
    }
  }
  return std::nullopt;
}

// "HTTP/1.1 404 Not Found" → 404; 0 when there is no number.
int StatusOf(std::string_view statusLine) {
  // Reads at most three digits after the first blank. "HTTP/2 200" gives 200, any non-digit among
  // them gives 0, and a short number gives what was read, so "HTTP/1.1 4" gives 4.
  const std::size_t blank = statusLine.find(' ');
  if (blank == std::string_view::npos) return 0;
  int code = 0;
  for (std::size_t i = blank + 1; i < statusLine.size() && i < blank + 4; ++i) {
    if (statusLine[i] < '0' || statusLine[i] > '9') return 0;
    code = code * 10 + (statusLine[i] - '0');
  }
  return code;
}

// Only these statuses, and only with a Location header, are skipped as redirects; a 300 or 304
// block stays the final response.
bool IsFollowedRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

class CurlExchange final : public IHttpExchange {
 public:
  // The request is copied, so the caller's HttpRequest may go away after Open. progress is not
  // owned and may be null.
  CurlExchange(const HttpRequest& request, IHttpProgress* progress)
      : request_(request), progress_(progress) {}
  // The handle must leave the multi handle before the deleters run; members are destroyed in
  // reverse order, so headers_ and easy_ go before multi_.
  ~CurlExchange() override {
    if (added_) curl_multi_remove_handle(multi_.get(), easy_.get());
  }
  CurlExchange(const CurlExchange&) = delete;
  CurlExchange& operator=(const CurlExchange&) = delete;

  bool Init();
  bool Send(const HttpCredentials& server, const HttpCredentials& proxy) override;
  int StatusCode() const override { return status_; }
  std::optional<std::string> Header(std::string_view name) const override {
    return FindHeader(final_, name);
  }
  std::string RawHeaders() const override;
  std::int64_t Read(char* buffer, std::size_t size) override;
  // Sets the flag that the callbacks and Pump check, then wakes a waiting curl_multi_poll so the
  // abort is seen without waiting out kPollMs.
  void Abort() override {
    aborted_ = true;
    curl_multi_wakeup(multi_.get());
  }

 private:
  static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);
  static std::size_t OnWrite(char* data, std::size_t size, std::size_t count, void* self);
  static int OnTransferInfo(void* self, curl_off_t, curl_off_t, curl_off_t ultotal,
                            curl_off_t ulnow);
  static curl_socket_t OnOpenSocket(void* self, curlsocktype, curl_sockaddr* address);
  static int OnPrerequest(void* self, char*, char*, int, int);

  void HeaderLine(std::string line);
  void ReportRedirect();
  bool Pump(const std::function<bool()>& done);
  bool TimedOut() const;
  void Report(int stage) {
    if (progress_ != nullptr) progress_->Status(stage);
  }
  void SetCredentials(CURLoption user, CURLoption password, CURLoption auth,
                      const HttpCredentials& credentials);

  // CURLOPT_POSTFIELDS points into this copy's postData, so it must live as long as the transfer.
  const HttpRequest request_;
  IHttpProgress* const progress_;
  MultiPtr multi_;
  EasyPtr easy_;
  SlistPtr headers_;
  // Atomic because Abort may run while another thread is inside Pump or a callback.
  std::atomic<bool> aborted_{false};

  bool added_ = false;
  bool done_ = false;
  CURLcode result_ = CURLE_OK;
  bool timedOut_ = false;
  // Set when OnWrite refused a chunk with CURL_WRITEFUNC_PAUSE; libcurl holds that chunk until
  // Read resumes the transfer.
  bool paused_ = false;
  bool bodyStarted_ = false;
  bool connected_ = false;
  // Chooses between the send and receive timeouts. It is true for a POST from the start until its
  // body is out or the first status line arrives.
  bool uploading_ = false;
  Clock::time_point lastActivity_;
  curl_off_t uploaded_ = 0;
  // Stays -1 until a final response's headers are complete.
  int status_ = -1;
  std::vector<std::string> lines_;  // the response being received
  std::vector<std::string> final_;  // the last response whose headers are complete
  std::string pending_;             // body bytes not yet read
  // Read offset into pending_; both are reset once every byte has been handed out.
  std::size_t pendingPos_ = 0;
};

// Configures the easy handle once, and Send may then run more than once on it. Returns false when
// a handle, the URL or a header list entry cannot be set up.
bool CurlExchange::Init() {
  multi_.reset(curl_multi_init());
  easy_.reset(curl_easy_init());
  if (!multi_ || !easy_) return false;
  CURL* e = easy_.get();
  const std::string url = EscapeUnsafeUrlCharacters(request_.url);
  bool ok = curl_easy_setopt(e, CURLOPT_URL, url.c_str()) == CURLE_OK;
  // Only the web: neither the address nor a redirect may reach files or other protocols.
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // Keeps libcurl from using signals for its timeouts, which transfers on threads other than the
  // main one need.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &CurlExchange::OnHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &CurlExchange::OnWrite);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &CurlExchange::OnTransferInfo);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, this);
  // Without this, libcurl never calls OnTransferInfo, which tracks upload activity and carries
  // aborts.
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  // With its own socket opener each socket gets SOCK_CLOEXEC, and the connect stages can be
  // reported.
  curl_easy_setopt(e, CURLOPT_OPENSOCKETFUNCTION, &CurlExchange::OnOpenSocket);
  curl_easy_setopt(e, CURLOPT_OPENSOCKETDATA, this);
  // libcurl calls this once the connection is up, just before the request goes out; it marks
  // connected_ and starts the inactivity clock.
  curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &CurlExchange::OnPrerequest);
  curl_easy_setopt(e, CURLOPT_PREREQDATA, this);
  curl_easy_setopt(e, CURLOPT_USERAGENT, request_.userAgent.c_str());
  if (!request_.referer.empty()) curl_easy_setopt(e, CURLOPT_REFERER, request_.referer.c_str());

  curl_slist* list = nullptr;
  // When an append fails libcurl leaves the old list intact, so it is kept (headers_ frees it
  // later) and only ok records the failure.
  auto add = [&](const std::string& line) {
    curl_slist* grown = curl_slist_append(list, line.c_str());
    if (grown == nullptr) ok = false;
    list = grown != nullptr ? grown : list;
  };
  // An empty Accept sends "Accept:", which makes libcurl drop its own Accept header.
  add(request_.accept.empty() ? "Accept:" : "Accept: " + request_.accept);
  for (const std::string& line : request_.headerLines) add(line);
  if (request_.noCache) {
    add("Pragma: no-cache");
    add("Cache-Control: no-cache");
  }
  // Only "POST" sends a body; any other method string is sent as a GET.
  if (request_.method == "POST") {
    add("Content-Type: application/x-www-form-urlencoded");
    add("Expect:");  // the body goes with the request, as the classic library sends it
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(request_.postData.size()));
    // The size is set first, so libcurl takes exactly that many bytes instead of measuring up to a
    // zero byte; the body is read in place from request_.
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, request_.postData.data());
    uploading_ = true;
  } else {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  }
  headers_.reset(list);
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers_.get());
  // An empty file name turns libcurl's cookie engine on without reading a file, so cookies set by
  // one response, redirects included, go back within this exchange.
  if (request_.cookies) curl_easy_setopt(e, CURLOPT_COOKIEFILE, "");

  switch (request_.proxyMode) {
    case HttpProxyMode::System:
      break;  // libcurl reads http_proxy, https_proxy, all_proxy and no_proxy itself
    case HttpProxyMode::Direct:
      // An empty proxy string turns off every proxy, including one named in the environment.
      curl_easy_setopt(e, CURLOPT_PROXY, "");
      break;
    case HttpProxyMode::Proxy:
      curl_easy_setopt(e, CURLOPT_PROXY, request_.proxy.c_str());
      curl_easy_setopt(e, CURLOPT_NOPROXY, CurlNoProxyList(request_.proxyBypass).c_str());
      break;
  }
  // Zero leaves libcurl's own connect limit in force.
  if (request_.connectTimeoutMs != 0) {
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request_.connectTimeoutMs));
  }
  return ok;
}

// Empty credentials clear both options, so a later Send without them does not reuse the earlier
// ones.
void CurlExchange::SetCredentials(CURLoption user, CURLoption password, CURLoption auth,
                                  const HttpCredentials& credentials) {
  CURL* e = easy_.get();
  if (credentials.empty()) {
    curl_easy_setopt(e, user, nullptr);
    curl_easy_setopt(e, password, nullptr);
    return;
  }
  curl_easy_setopt(e, user, credentials.user.c_str());
  curl_easy_setopt(e, password, credentials.password.c_str());
  // libcurl asks first and answers the challenge with the best scheme offered.
  curl_easy_setopt(e, auth, static_cast<long>(CURLAUTH_ANY));
}

// Resets every per-response field so one exchange can be sent again, for example with credentials
// after a 401. Removing and re-adding the easy handle restarts the transfer from the beginning.
bool CurlExchange::Send(const HttpCredentials& server, const HttpCredentials& proxy) {
  if (aborted_) return false;
  if (added_) curl_multi_remove_handle(multi_.get(), easy_.get());
  added_ = false;
  done_ = false;
  result_ = CURLE_OK;
  timedOut_ = paused_ = bodyStarted_ = connected_ = false;
  uploaded_ = 0;
  status_ = -1;
  lines_.clear();
  final_.clear();
  pending_.clear();
  pendingPos_ = 0;
  lastActivity_ = Clock::now();
  SetCredentials(CURLOPT_USERNAME, CURLOPT_PASSWORD, CURLOPT_HTTPAUTH, server);
  SetCredentials(CURLOPT_PROXYUSERNAME, CURLOPT_PROXYPASSWORD, CURLOPT_PROXYAUTH, proxy);
  // Stages are reported in rising order: 10 here, 11 and 20 when a socket opens, 21 and 30 as the
  // request goes out, 31, 40 and 41 as headers arrive, and 110 for each followed redirect.
  Report(10);
  if (curl_multi_add_handle(multi_.get(), easy_.get()) != CURLM_OK) return false;
  added_ = true;
  // The final response is the one whose body starts, or the last one when there is no body:
  // libcurl passes no body of a redirect it follows or of a challenge it answers.
  Pump([this] { return bodyStarted_ || done_; });
  // True only when a final response's headers arrived; a transfer that failed or timed out before
  // that gives false.
  return status_ != -1 && !aborted_;
}

// Each stored line is rejoined with CRLF after its own line end is trimmed. The stored blank line
// that ended the block becomes a last bare CRLF, so the text ends in an empty line.
std::string CurlExchange::RawHeaders() const {
  std::string raw;
  for (const std::string& line : final_) {
    raw.append(TrimLine(line));
    raw += "\r\n";
  }
  return raw;
}

// Returns the number of bytes copied (at most size), 0 at a clean end, and -1 on abort, timeout or
// a failed transfer. Buffered bytes come out before a pause is lifted or the end is reported. For
// example, with 300 KiB pending and size 64 KiB, it returns 64 KiB and advances pendingPos_.
std::int64_t CurlExchange::Read(char* buffer, std::size_t size) {
  for (;;) {
    if (aborted_ || timedOut_) return -1;
    if (pendingPos_ < pending_.size()) {
      const std::size_t n = std::min(size, pending_.size() - pendingPos_);
      std::memcpy(buffer, pending_.data() + pendingPos_, n);
      pendingPos_ += n;
      // Once drained, the buffer starts over instead of growing for the whole body.
      if (pendingPos_ == pending_.size()) {
        pending_.clear();
        pendingPos_ = 0;
      }
      return static_cast<std::int64_t>(n);
    }
    if (paused_) {
      paused_ = false;
      curl_easy_pause(easy_.get(), CURLPAUSE_CONT);  // may deliver the held bytes at once
      continue;
    }
    // Returns 0 only for a transfer that ended with CURLE_OK and has nothing left to read.
    if (done_) return result_ == CURLE_OK ? 0 : -1;
    if (!Pump([this] { return !pending_.empty() || paused_; })) return -1;
  }
}

// Runs libcurl until `done` holds or the transfer ends, and returns true in those cases unless
// aborted. It returns false on an abort or on silence beyond the timeout.
bool CurlExchange::Pump(const std::function<bool()>& done) {
  while (!aborted_) {
    int running = 0;
    curl_multi_perform(multi_.get(), &running);
    int left = 0;
    // Drains every message; a DONE message records the CURLcode that Read later turns into 0 or
    // -1.
    while (CURLMsg* msg = curl_multi_info_read(multi_.get(), &left)) {
      if (msg->msg == CURLMSG_DONE) {
        done_ = true;
        result_ = msg->data.result;
      }
    }
    if (done() || done_) return !aborted_;
    if (TimedOut()) {
      timedOut_ = true;
      return false;
    }
    // Sleeps until socket activity, Abort's wakeup or kPollMs, so the time limits are looked at
    // again after 100 ms at the latest.
    curl_multi_poll(multi_.get(), nullptr, 0, kPollMs, nullptr);
  }
  return false;
}

// Measures silence, not total time: header lines, body chunks, upload progress and the connection
// becoming ready all reset lastActivity_. With receiveTimeoutMs at 30000, a response that sends a
// byte every 20 s never times out.
bool CurlExchange::TimedOut() const {
  if (!connected_) return false;  // the connect phase has libcurl's own limit
  const std::uint32_t limit = uploading_ ? request_.sendTimeoutMs : request_.receiveTimeoutMs;
  return limit != 0 && Clock::now() - lastActivity_ > std::chrono::milliseconds(limit);
}

// Collects one response's lines, starting from its status line; lines before any status line are
// dropped. A status line also means the server has answered, so from here on the receive timeout
// applies.
void CurlExchange::HeaderLine(std::string line) {
  lastActivity_ = Clock::now();
  if (StartsWithNoCase(line, "HTTP/")) {
    Report(31);
    Report(40);
    uploading_ = false;
    lines_.clear();
    lines_.push_back(std::move(line));
    return;
  }
  if (lines_.empty()) return;
  const bool end = TrimLine(line).empty();
  lines_.push_back(std::move(line));
  if (!end) return;
  Report(41);
  const int status = StatusOf(lines_.front());
  if (status >= 100 && status < 200) return;  // an interim response: the real one follows
  // A redirect status without Location is not skipped, so its headers become the final ones.
  if (IsFollowedRedirect(status) && FindHeader(lines_, "Location")) {
    ReportRedirect();
    return;
  }
  final_ = lines_;
  status_ = status;
}

void CurlExchange::ReportRedirect() {
  char* effective = nullptr;
  curl_easy_getinfo(easy_.get(), CURLINFO_EFFECTIVE_URL, &effective);
  const std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
  const std::optional<std::string> location = FindHeader(lines_, "Location");
  if (!url || effective == nullptr || !location) return;
  curl_url_set(url.get(), CURLUPART_URL, effective, 0);
  if (curl_url_set(url.get(), CURLUPART_URL, location->c_str(), 0) != CURLUE_OK) return;
  char* resolved = nullptr;
  if (curl_url_get(url.get(), CURLUPART_URL, &resolved, 0) != CURLUE_OK) return;
  const std::unique_ptr<char, CurlFreeDeleter> owned(resolved);
  Report(110);
  if (progress_ != nullptr) progress_->Redirect(resolved);
}

// libcurl hands over one header line per call; returning 0, fewer bytes than given, makes libcurl
// fail the transfer, which is how an abort stops header reception.
std::size_t CurlExchange::OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
  auto* x = static_cast<CurlExchange*>(self);
  if (x->aborted_) return 0;
  x->HeaderLine(std::string(data, size * count));
  return size * count;
}

std::size_t CurlExchange::OnWrite(char* data, std::size_t size, std::size_t count, void* self) {
  auto* x = static_cast<CurlExchange*>(self);
  if (x->aborted_) return 0;  // ends the transfer with an error
  const std::size_t n = size * count;
  x->lastActivity_ = Clock::now();
  x->bodyStarted_ = true;
  // The check is on bytes unread before this chunk, so the buffer can exceed the limit by one
  // chunk. With 250 KiB unread, a 16 KiB chunk is appended (266 KiB), and the next chunk is
  // refused and held by libcurl.
  if (x->pending_.size() - x->pendingPos_ >= kPauseAbove) {
    x->paused_ = true;
    return CURL_WRITEFUNC_PAUSE;
  }
  x->pending_.append(data, n);
  return n;
}

// Only a change in uploaded bytes counts as activity, and once the whole POST body is out the
// receive timeout takes over. A nonzero return makes libcurl abort the transfer.
int CurlExchange::OnTransferInfo(void* self, curl_off_t, curl_off_t, curl_off_t ultotal,
                                 curl_off_t ulnow) {
  auto* x = static_cast<CurlExchange*>(self);
  if (ulnow != x->uploaded_) {
    x->uploaded_ = ulnow;
    x->lastActivity_ = Clock::now();
  }
  if (x->uploading_ && ultotal > 0 && ulnow >= ultotal) {
    x->uploading_ = false;
    x->lastActivity_ = Clock::now();
  }
  return x->aborted_ ? 1 : 0;
}

curl_socket_t CurlExchange::OnOpenSocket(void* self, curlsocktype, curl_sockaddr* address) {
  auto* x = static_cast<CurlExchange*>(self);
  x->Report(11);
  x->Report(20);
  // SOCK_CLOEXEC keeps programs started later from inheriting the socket. A failed socket()
  // returns -1, which libcurl takes as a failed connect.
  return socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

int CurlExchange::OnPrerequest(void* self, char*, char*, int, int) {
  auto* x = static_cast<CurlExchange*>(self);
  x->connected_ = true;
  x->lastActivity_ = Clock::now();
  x->Report(21);
  x->Report(30);
  return CURL_PREREQFUNC_OK;
}

}  // namespace

// curl_global_init must run once before any handle exists and is not thread-safe; call_once runs
// it for the first transport built.
CurlHttpTransport::CurlHttpTransport() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::unique_ptr<IHttpExchange> CurlHttpTransport::Open(const HttpRequest& request,
                                                       IHttpProgress* progress) {
  if (request.offline) return nullptr;  // no cache to answer from
  auto exchange = std::make_unique<CurlExchange>(request, progress);
  // A failed Init also yields null, just as an offline request does.
  if (!exchange->Init()) return nullptr;
  return exchange;
}

// Turns a bypass list separated by semicolons, blanks, commas or tabs into libcurl's comma list.
// For example, "<local>; *.example.com;intra:8080" gives ".example.com,intra".
std::string CurlNoProxyList(const std::string& bypass) {
  std::string list;
  std::size_t i = 0;
  while (i < bypass.size()) {
    const std::size_t end = bypass.find_first_of("; ,\t", i);
    std::string host = bypass.substr(i, end == std::string::npos ? std::string::npos : end - i);
    i = end == std::string::npos ? bypass.size() : end + 1;
    if (host.empty() || host == "<local>") continue;  // libcurl has no "names without a dot"
    if (host == "*") return "*";                      // every host, and libcurl's only wildcard
    // "*.example.com" becomes ".example.com", libcurl's form of a domain and its hosts.
    if (host.size() > 1 && host.front() == '*') host.erase(0, 1);
    // A bracketed address, or one with several colons such as bare IPv6, is kept whole; exactly
    // one colon is read as host:port.
    if (host.front() != '[' && std::count(host.begin(), host.end(), ':') == 1) {
      host.resize(host.find(':'));  // a port: libcurl matches hosts only
    }
    // A bare ":80" leaves nothing once the port is cut off.
    if (host.empty()) continue;
    if (!list.empty()) list += ',';
    list += host;
  }
  return list;
}

}  // namespace os::posix
