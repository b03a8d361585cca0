/*
 * Probes stream and page addresses at the same time on one libcurl multi handle and classifies
 * each as alive, dead or timed out. ProbeAll initialises libcurl once and runs a TProbeLoop. Its
 * constructor parses every URL with ParseAddress, and Run then starts queued transfers within the
 * job and per-host limits, drives them with curl_multi_perform and collects the finished ones.
 * Each TTransfer owns its easy handle and the first body bytes, which OnBody fills. Classify turns
 * the curl code, status, content type and those bytes into a TProbeResult, stored at the request's
 * index.
 */
#include "tools/Prober.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

#include "os/HttpTransport.h"
#include "tools/CatalogueStats.h"

namespace telvix::tool {

namespace {

using TClock = std::chrono::steady_clock;

constexpr std::size_t kSniffBytes = 1024;  // enough to tell a page from a playlist or a stream
constexpr int kPollMilliseconds = 100;     // how soon a stop request is noticed
constexpr std::string_view kMmsPort = "1755";

// CURL and CURLM are the same type to the compiler: one deleter each.
struct TEasyDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct TMultiDeleter {
  void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};
struct TCurlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
  void operator()(char* s) const { curl_free(s); }
};
using TEasy = std::unique_ptr<CURL, TEasyDeleter>;
using TMulti = std::unique_ptr<CURLM, TMultiDeleter>;
using TUrl = std::unique_ptr<CURLU, TCurlDeleter>;
using TCurlString = std::unique_ptr<char, TCurlDeleter>;

struct TAddress {
  std::string host;  // lower case; IPv6 in brackets
  std::string port;  // empty when the address gives none
};

std::optional<TAddress> ParseAddress(const std::string& url) {
  TUrl u(curl_url());
  if (!u ||
      curl_url_set(u.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    return std::nullopt;
  }
  char* host = nullptr;
  if (curl_url_get(u.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK) return std::nullopt;
  TAddress address;
  address.host = TCurlString(host).get();
  // Lower-cased so that per-host counting treats Example.com and example.com as one host.
  std::transform(address.host.begin(), address.host.end(), address.host.begin(), [](char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  });
  char* port = nullptr;
  // When the URL gives no port, curl_url_get fails and port stays empty, so kConnect falls back to
  // the MMS port.
  if (curl_url_get(u.get(), CURLUPART_PORT, &port, 0) == CURLUE_OK) {
    address.port = TCurlString(port).get();
  }
  if (address.host.empty()) return std::nullopt;
  return address;
}

// Held through a unique_ptr, so its address, given to libcurl as the write callback's data, stays
// fixed while active_ changes.
struct TTransfer {
  std::size_t index = 0;
  TProbeMethod method = TProbeMethod::kConnect;
  std::string host;
  TEasy easy;
  std::string body;      // the first bytes of the answer
  bool sniffed = false;  // enough bytes arrived and the transfer was ended on purpose
  TClock::time_point start;
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<TTransfer*>(user);
  const std::size_t n = size * count;
  // Appends only what still fits. With 1000 bytes kept and 100 arriving, 24 are taken and the
  // transfer is ended.
  t->body.append(data, std::min(n, kSniffBytes - t->body.size()));
  if (t->body.size() < kSniffBytes) return n;
  // Returning less than n makes libcurl fail the transfer with CURLE_WRITE_ERROR; sniffed tells
  // Classify that this failure is an answer.
  t->sniffed = true;
  return 0;  // that is all we need: end the transfer
}

void InitCurlOnce() {
  static std::once_flag once;
  // call_once runs the global initialisation a single time, however often ProbeAll is called.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

TEasy NewTransfer(TTransfer& t, const std::string& url, const TAddress& address,
                  const TProbeLimits& limits) {
  TEasy easy(curl_easy_init());
  CURL* c = easy.get();
  // The same budget bounds the whole transfer and the connection phase: 5 seconds gives 5000 ms.
  const auto timeout = static_cast<long>(limits.timeoutSeconds * 1000);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, timeout);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, timeout);
  // Keeps libcurl from using signals for its timeouts.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // One request per connection, closed when done: no idle connections left open to a station.
  curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
  curl_easy_setopt(c, CURLOPT_PROXY, "");  // straight to the station, as a player goes
  curl_easy_setopt(c, CURLOPT_USERAGENT, "telvix-catalogue/" TELVIX_VERSION);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
  switch (t.method) {
    case TProbeMethod::kConnect: {
      // libcurl speaks no MMS; a connection-only HTTP transfer to the MMS port opens the TCP
      // connection, with the same bounded name lookup, and sends nothing.
      const std::string connectUrl = "http://" + address.host + ":" +
                                     (address.port.empty() ? std::string(kMmsPort) : address.port) +
                                     "/";
      curl_easy_setopt(c, CURLOPT_URL, connectUrl.c_str());
      // CONNECT_ONLY ends the transfer with CURLE_OK once the connection is up, which Classify
      // reads as alive.
      curl_easy_setopt(c, CURLOPT_CONNECT_ONLY, 1L);
      break;
    }
    case TProbeMethod::kRtsp:
      curl_easy_setopt(c, CURLOPT_URL, url.c_str());
      curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "rtsp");
      // An OPTIONS request naming the stream address.
      curl_easy_setopt(c, CURLOPT_RTSP_REQUEST, static_cast<long>(CURL_RTSPREQ_OPTIONS));
      curl_easy_setopt(c, CURLOPT_RTSP_STREAM_URI, url.c_str());
      break;
    case TProbeMethod::kHttpStream:
    case TProbeMethod::kHttpPage:
      curl_easy_setopt(c, CURLOPT_URL, url.c_str());
      curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
      // Redirects may only lead to http or https. A redirect elsewhere fails with
      // CURLE_UNSUPPORTED_PROTOCOL, which Failure reports as a redirect of another kind.
      curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
      curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
      curl_easy_setopt(c, CURLOPT_MAXREDIRS, limits.maxRedirects);
      break;
  }
  return easy;
}

// Only a timeout is kept apart. Every other code is dead, with its own detail for the common codes
// and libcurl's message otherwise.
TProbeResult Failure(CURLcode code, const TProbeLimits& limits) {
  TProbeResult r;
  r.outcome = TProbeOutcome::kDead;
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      r.outcome = TProbeOutcome::kTimeout;
      r.detail = "no answer within the timeout";
      break;
    case CURLE_COULDNT_RESOLVE_HOST:
      r.detail = "host not found";
      break;
    case CURLE_COULDNT_CONNECT:
      r.detail = "connection refused or host unreachable";
      break;
    case CURLE_TOO_MANY_REDIRECTS:
      r.detail = "more than " + std::to_string(limits.maxRedirects) + " redirects";
      break;
    case CURLE_UNSUPPORTED_PROTOCOL:
      r.detail = "redirected to an address of another kind";
      break;
    default:
      r.detail = curl_easy_strerror(code);
      break;
  }
  return r;
}

// Failures that only happen once the server has accepted the connection.
bool AfterConnecting(CURLcode code) {
  return code == CURLE_GOT_NOTHING || code == CURLE_RECV_ERROR || code == CURLE_SEND_ERROR ||
         code == CURLE_WEIRD_SERVER_REPLY || code == CURLE_RTSP_CSEQ_ERROR ||
         code == CURLE_RTSP_SESSION_ERROR;
}

TProbeResult Classify(const TTransfer& t, CURLcode code, const TProbeLimits& limits) {
  CURL* c = t.easy.get();
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  const char* type = nullptr;
  curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &type);
  curl_off_t connected = 0;
  // A connect time above zero shows that the TCP connection was made, even if the RTSP exchange
  // then failed.
  curl_easy_getinfo(c, CURLINFO_CONNECT_TIME_T, &connected);

  TProbeResult r;
  r.status = status;
  r.contentType = type != nullptr ? type : "";
  // Sets outcome and detail on r and returns a copy, with status and content type already filled
  // in.
  const auto as = [&](TProbeOutcome outcome, std::string detail) {
    r.outcome = outcome;
    r.detail = std::move(detail);
    return r;
  };
  const std::string statusText = std::to_string(status);
  switch (t.method) {
    case TProbeMethod::kConnect:
      return code == CURLE_OK ? as(TProbeOutcome::kAlive, "connected") : Failure(code, limits);
    case TProbeMethod::kRtsp:
      if (code == CURLE_OK && status >= 400) return as(TProbeOutcome::kDead, "RTSP " + statusText);
      if (code == CURLE_OK) return as(TProbeOutcome::kAlive, "RTSP " + statusText);
      // The connection is what counts; a server need not answer OPTIONS, or answer it well.
      if (connected > 0 || AfterConnecting(code)) {
        return as(TProbeOutcome::kAlive, "connected; no RTSP answer to OPTIONS");
      }
      return Failure(code, limits);
    case TProbeMethod::kHttpStream:
    case TProbeMethod::kHttpPage:
      break;
  }
  // Answered means the transfer finished, or OnBody ended it after the sniff bytes, or it timed
  // out during a 2xx body, as a stream sending fewer than kSniffBytes within the timeout does.
  const bool answered = code == CURLE_OK || (code == CURLE_WRITE_ERROR && t.sniffed) ||
                        (code == CURLE_OPERATION_TIMEDOUT && status >= 200 && status < 300);
  if (!answered) {
    TProbeResult failed = Failure(code, limits);
    // The failure keeps the status, so a transfer that failed after its headers still reports the
    // code.
    failed.status = r.status;
    return failed;
  }
  const std::string http =
      "HTTP " + statusText + (r.contentType.empty() ? "" : ", " + r.contentType);
  // The final status after redirects decides: outside 200 to 299 the address is dead.
  if (status < 200 || status >= 300) return as(TProbeOutcome::kDead, http);
  if (t.method == TProbeMethod::kHttpPage) return as(TProbeOutcome::kAlive, http);
  // A completed stream with no body is dead, while one that timed out with no bytes goes on to the
  // HTML check.
  if (t.body.empty() && code == CURLE_OK) return as(TProbeOutcome::kDead, http + ", empty");
  if (LooksLikeHtml(t.body, r.contentType)) {
    return as(TProbeOutcome::kDead, http + ": an HTML page, not a playlist or stream");
  }
  return as(TProbeOutcome::kAlive, http);
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The probes in flight on one multi handle: at most `jobs` at once and `perHost` to one host;
// the others wait in request order.
class TProbeLoop {
 public:
  // Results are sized to the requests, so each keeps its request's index. An address that does not
  // parse is dead at once and counted as done, never queued.
  TProbeLoop(const std::vector<TProbeRequest>& requests, const TProbeLimits& limits)
      : requests_(requests), limits_(limits), multi_(curl_multi_init()) {
    run_.results.resize(requests.size());
    for (std::size_t i = 0; i < requests.size(); ++i) {
      // Targets are stored as the user's browser took them: Chinese characters and blanks are
      // sent percent-encoded, as every transport of the program sends them.
      std::optional<TAddress> address =
          ParseAddress(os::EscapeUnsafeUrlCharacters(requests[i].url));
      if (address) {
        pending_.emplace_back(i, std::move(*address));
      } else {
        run_.results[i] = {TProbeOutcome::kDead, "not a valid address", 0, "", 0};
        ++done_;
      }
    }
  }

  TProbeRun Run(const std::atomic<bool>* stop,
                const std::function<void(std::size_t, std::size_t)>& progress) {
    const TClock::time_point started = TClock::now();
    if (progress) progress(done_, requests_.size());
    while (!pending_.empty() || !active_.empty()) {
      // The flag is checked once per round and a round waits at most kPollMilliseconds, so Ctrl-C
      // is noticed soon after the current perform.
      if (stop != nullptr && stop->load()) {
        run_.interrupted = true;
        break;
      }
      StartSome();
      int running = 0;
      curl_multi_perform(multi_.get(), &running);
      const bool finished = CollectFinished();
      if (progress) progress(done_, requests_.size());
      // A finished probe frees a place: start the next one before waiting.
      if (!finished) curl_multi_poll(multi_.get(), nullptr, 0, kPollMilliseconds, nullptr);
    }
    // Transfers still running after a stop are detached from the multi handle before active_
    // destroys their easy handles. Their results stay as initialised.
    for (auto& [easy, t] : active_) curl_multi_remove_handle(multi_.get(), easy);
    active_.clear();
    run_.seconds = std::chrono::duration<double>(TClock::now() - started).count();
    // run_ is moved out, so a loop is run only once.
    return std::move(run_);
  }

 private:
  // Walks the queue in request order, leaving in place each request whose host is at its limit,
  // until jobs transfers are active. With jobs 8, per-host 2 and a queue a, a, a, b, the first two
  // a requests and b start, and the third a waits.
  void StartSome() {
    for (auto it = pending_.begin();
         it != pending_.end() && active_.size() < static_cast<std::size_t>(limits_.jobs);) {
      int& onHost = perHost_[it->second.host];
      if (onHost >= limits_.perHost) {
        ++it;
        continue;
      }
      auto t = std::make_unique<TTransfer>();
      t->index = it->first;
      t->method = requests_[t->index].method;
      t->host = it->second.host;
      t->start = TClock::now();
      // Escaped as in the constructor, so the transfer goes to the host that was counted.
      t->easy = NewTransfer(*t, os::EscapeUnsafeUrlCharacters(requests_[t->index].url), it->second,
                            limits_);
      curl_multi_add_handle(multi_.get(), t->easy.get());
      ++onHost;
      active_.emplace(t->easy.get(), std::move(t));
      it = pending_.erase(it);
    }
  }

  // Records the probes that ended; whether there were any.
  bool CollectFinished() {
    bool any = false;
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_.get(), &queued)) {
      if (msg->msg != CURLMSG_DONE) continue;
      auto it = active_.find(msg->easy_handle);
      if (it == active_.end()) continue;
      const TTransfer& t = *it->second;
      TProbeResult& r = run_.results[t.index];
      // Classify reads info from the easy handle, so it runs before the handle is removed and then
      // destroyed by erase.
      r = Classify(t, msg->data.result, limits_);
      r.seconds = std::chrono::duration<double>(TClock::now() - t.start).count();
      curl_multi_remove_handle(multi_.get(), msg->easy_handle);
      // Freeing the host's place lets StartSome start a waiting request to that host in the next
      // round.
      --perHost_[t.host];
      active_.erase(it);
      ++done_;
      any = true;
    }
    return any;
  }

  // References: the requests and limits must outlive the loop, as they do during ProbeAll.
  const std::vector<TProbeRequest>& requests_;
  const TProbeLimits& limits_;
  TMulti multi_;  // declared before the transfers, so that it outlives them
  std::deque<std::pair<std::size_t, TAddress>> pending_;
  std::map<CURL*, std::unique_ptr<TTransfer>> active_;
  std::map<std::string, int> perHost_;
  std::size_t done_ = 0;
  TProbeRun run_;
};

}  // namespace

std::optional<TProbeMethod> ProbeMethodFor(TLaunchKind kind, std::string_view target) {
  const std::string scheme = SchemeOf(target);
  const bool web = scheme == "http" || scheme == "https";
  // Navigate entries are probed as streams, by scheme. Shell-opened http and https targets are
  // probed as pages. Any other kind or scheme gets no method, and Select counts such entries as
  // unprobed.
  if (kind == TLaunchKind::lkNavigate) {
    if (scheme == "mms" || scheme == "mmst") return TProbeMethod::kConnect;
    if (scheme == "rtsp") return TProbeMethod::kRtsp;
    if (web) return TProbeMethod::kHttpStream;
  }
  if ((kind == TLaunchKind::lkShellOpen || kind == TLaunchKind::lkShellOpenThenBlank) && web) {
    return TProbeMethod::kHttpPage;
  }
  return std::nullopt;
}

bool LooksLikeHtml(std::string_view firstBytes, std::string_view contentType) {
  std::string_view body = firstBytes;
  // A UTF-8 byte order mark and leading whitespace are skipped, and the text is lower-cased so
  // that tags match in any case.
  if (body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);
  const std::size_t start = body.find_first_not_of(" \t\r\n");
  const std::string text = Lower(start == std::string_view::npos ? "" : body.substr(start));
  // Playlists that are markup or text of their own.
  for (std::string_view playlist : {"<asx", "[reference]", "[playlist]", "#extm3u", "<smil"}) {
    if (text.starts_with(playlist)) return false;
  }
  // An XML declaration with an ASX or SMIL element in it is a playlist too.
  if (text.starts_with("<?xml") &&
      (text.find("<asx") != std::string::npos || text.find("<smil") != std::string::npos)) {
    return false;
  }
  // An HTML tag anywhere in the sniffed bytes makes it a page, even after other text.
  for (std::string_view mark : {"<!doctype html", "<html", "<head", "<body"}) {
    if (text.starts_with(mark) || text.find(mark) != std::string::npos) return true;
  }
  // A page by its type, unless the bytes are media data (binary) that a server mislabelled.
  const bool binary = firstBytes.find('\0') != std::string_view::npos;
  return Lower(contentType).starts_with("text/html") && !binary;
}

TProbeRun ProbeAll(const std::vector<TProbeRequest>& requests, const TProbeLimits& limits,
                   const std::atomic<bool>* stop,
                   const std::function<void(std::size_t, std::size_t)>& progress) {
  InitCurlOnce();
  // The loop is built and run in one expression, so its references to requests and limits stay
  // valid throughout.
  return TProbeLoop(requests, limits).Run(stop, progress);
}

}  // namespace telvix::tool
