/*
 * A fake HTTP transport for tests. Open records each request, looks up a scripted Reply by method
 * and exact URL, and returns a ScriptedExchange that plays that reply through Send, StatusCode,
 * Header and Read. The exchange can report progress stages and redirects, answer with a Basic-auth
 * challenge, fail, or stall until the test releases it. All exchanges and the transport share one
 * State under a single mutex. Each change there bumps a counter and wakes a condition variable, so
 * tests can wait for stalls, for any change, or for worker threads to end. Requests with no script
 * get the unscripted reply, or go to a forward transport when one is set.
 */
#include "support/ScriptedHttp.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

namespace fake {

// --- Reply ------------------------------------------------------------------------------------

Reply Reply::Body(std::string body) {
  // An empty body adds no pieces, so Read reports end of body at once.
  Reply r;
  if (!body.empty()) r.pieces.push_back(std::move(body));
  return r;
}

Reply Reply::Status(int status, std::string body) {
  Reply r = Body(std::move(body));
  r.status = status;
  return r;
}

// Send reports its first stage and then returns false.
Reply Reply::NoResponse() {
  Reply r;
  r.failure = Failure::NoResponse;
  return r;
}

// Open returns nullptr for this reply; no exchange is made and Opened() does not count it.
Reply Reply::NotOpened() {
  Reply r;
  r.failure = Failure::NotOpened;
  return r;
}

// failure holds only one kind, so whichever of StallsInSend, ReadFailsAfter or StallsInReadAfter
// is called last wins.
Reply& Reply::StallsInSend() {
  failure = Failure::StallsInSend;
  return *this;
}

Reply& Reply::Header(std::string name, std::string value) {
  headers.emplace_back(std::move(name), std::move(value));
  return *this;
}

// The split decides how much each Read returns. With {"ab", "cde"} and a large buffer, reads give
// "ab", then "cde", then 0.
Reply& Reply::Pieces(std::vector<std::string> parts) {
  pieces = std::move(parts);
  return *this;
}

// Stops Headers() from adding Content-Length; one given through Header() is still sent.
Reply& Reply::WithoutLength() {
  announceLength = false;
  return *this;
}

Reply& Reply::ReadFailsAfter(std::size_t bytes) {
  failure = Failure::ReadFails;
  failAfter = bytes;
  return *this;
}

// Once `bytes` have been delivered, Read waits for ReleaseStalls or Abort. After a release it goes
// on normally, with no further stall.
Reply& Reply::StallsInReadAfter(std::size_t bytes) {
  failure = Failure::StallsInRead;
  failAfter = bytes;
  return *this;
}

// Each URL is passed to the progress sink, in order, during Send. The status and body stay this
// reply's own.
Reply& Reply::RedirectedTo(std::string url) {
  redirects.push_back(std::move(url));
  return *this;
}

// Send must be given exactly this user and password; otherwise the exchange answers 401 with this
// realm and an empty body.
Reply& Reply::Protected(std::string user, std::string password, std::string challengeRealm) {
  required = os::HttpCredentials{std::move(user), std::move(password)};
  realm = std::move(challengeRealm);
  return *this;
}

std::string Reply::WholeBody() const {
  std::string body;
  for (const std::string& piece : pieces) body += piece;
  return body;
}

// --- shared state -----------------------------------------------------------------------------

struct ScriptedHttp::State {
  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  // Keyed by method and URL as exact strings; Serve replaces an earlier reply for the same key.
  std::map<std::pair<std::string, std::string>, Reply> replies;  // by method and address
  Reply unscripted = Reply::Status(404);
  std::shared_ptr<os::IHttpTransport> forward;  // where unscripted requests go, if anywhere
  std::vector<SeenRequest> requests;
  // An index into requests; entries stay in place so that open exchanges can keep writing to them
  // by index.
  std::size_t forgotten = 0;  // requests before this one are no longer reported
  int opened = 0;
  int closed = 0;
  int stalled = 0;
  int workersStarted = 0;
  int workersEnded = 0;
  // A generation number: a stall ends when it changes, so only a release made after the stall
  // began frees it.
  std::uint64_t releases = 0;
  std::uint64_t changes = 0;

  // Under `mutex`.
  void Changed() {
    // Every waiter re-checks its own condition on this notification, and WaitForChange compares
    // against the changes count.
    ++changes;
    changed.notify_all();
  }
};

namespace {

using State = ScriptedHttp::State;

// ASCII-only case-insensitive equality; names of different lengths never match.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

std::string Reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 206:
      return "Partial Content";
    case 401:
      return "Unauthorized";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

// Which transport's state each worker thread counts for, until it ends.
struct Workers {
  std::mutex mutex;
  // weak_ptr, so a thread that outlives its ScriptedHttp does not keep the State alive; when it
  // has expired, the thread's end is not counted.
  std::map<std::thread::id, std::weak_ptr<State>> running;
};

Workers& AllWorkers() {
  static Workers workers;
  return workers;
}

// Counts a worker thread as ended when the thread itself ends, whatever it did last. The object
// holds nothing: on some targets a thread's own storage is already gone when the destructors of
// its thread_local objects run, so the thread is looked up by its id instead.
class WorkerExit {
 public:
  WorkerExit() = default;
  WorkerExit(const WorkerExit&) = delete;
  WorkerExit& operator=(const WorkerExit&) = delete;
  // The Workers lock is released before the state's mutex is taken. Watch takes the two locks in
  // the other order, so holding both here could deadlock.
  ~WorkerExit() {
    std::shared_ptr<State> state;
    {
      Workers& workers = AllWorkers();
      const std::lock_guard lock(workers.mutex);
      const auto found = workers.running.find(std::this_thread::get_id());
      if (found == workers.running.end()) return;
      state = found->second.lock();
      workers.running.erase(found);
    }
    if (!state) return;
    const std::lock_guard lock(state->mutex);
    ++state->workersEnded;
    state->Changed();
  }
  // Under the state's mutex; once per thread.
  static void Watch(const std::shared_ptr<State>& state) {
    Workers& workers = AllWorkers();
    const std::lock_guard lock(workers.mutex);
    // Keyed only by thread id, so a thread counts for the first transport it opened on and is
    // counted once.
    if (!workers.running.emplace(std::this_thread::get_id(), state).second) return;
    ++state->workersStarted;
  }
};

class ScriptedExchange : public os::IHttpExchange {
 public:
  ScriptedExchange(std::shared_ptr<State> state, Reply reply, std::size_t request,
                   os::IHttpProgress* progress)
      : state_(std::move(state)),
        reply_(std::move(reply)),
        body_(reply_.WholeBody()),
        request_(request),
        progress_(progress) {}

  ~ScriptedExchange() override {
    std::lock_guard lock(state_->mutex);
    ++state_->closed;
    state_->Changed();
  }

  // Each call appends the credentials it was given, so a retry after a 401 shows both attempts in
  // the request's record.
  bool Send(const os::HttpCredentials& server, const os::HttpCredentials& proxy) override {
    {
      std::lock_guard lock(state_->mutex);
      SeenRequest& seen = state_->requests[request_];
      seen.serverCredentials.push_back(server);
      seen.proxyCredentials.push_back(proxy);
      state_->Changed();
      if (aborted_) return false;
    }
    Report(10);
    if (reply_.failure == Reply::Failure::NoResponse) return false;
    // The stages are reported in a fixed order before any redirects; each redirect reports 110
    // before calling Redirect.
    for (int stage : {11, 20, 21, 30, 31}) Report(stage);
    for (const std::string& url : reply_.redirects) {
      Report(110);
      if (progress_ != nullptr) progress_->Redirect(url);
    }
    if (reply_.failure == Reply::Failure::StallsInSend && !Stall()) return false;
    Report(40);
    Report(41);
    std::lock_guard lock(state_->mutex);
    if (aborted_) return false;
    // Worked out again on every Send, so a retry with the right credentials clears the challenge.
    // delivered_ is reset, so the body starts again from its first byte.
    challenged_ = reply_.required && (server.user != reply_.required->user ||
                                      server.password != reply_.required->password);
    sent_ = true;
    delivered_ = 0;
    state_->Changed();
    return true;
  }

  int StatusCode() const override {
    std::lock_guard lock(state_->mutex);
    if (!sent_) return -1;
    // -1 until a Send has succeeded.
    return challenged_ ? 401 : reply_.status;
  }

  // Uses the same header list as RawHeaders, so a challenged exchange shows only WWW-Authenticate
  // and Content-Length. The first name matching without regard to case wins.
  std::optional<std::string> Header(std::string_view name) const override {
    std::lock_guard lock(state_->mutex);
    for (const auto& [key, value] : Headers()) {
      if (SameName(key, name)) return value;
    }
    return std::nullopt;
  }

  std::string RawHeaders() const override {
    std::lock_guard lock(state_->mutex);
    if (!sent_) return {};
    const int status = challenged_ ? 401 : reply_.status;
    std::string raw = "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\n";
    for (const auto& [key, value] : Headers()) {
      raw.append(key).append(": ").append(value).append("\r\n");
    }
    return raw + "\r\n";
  }

  // Returns -1 after Abort or before a successful Send, and 0 once the whole body has been
  // delivered.
  std::int64_t Read(char* buffer, std::size_t size) override {
    std::unique_lock lock(state_->mutex);
    if (aborted_ || !sent_) return -1;
    if (challenged_) return 0;  // the challenge has no body
    const bool stops = reply_.failure == Reply::Failure::ReadFails ||
                       (reply_.failure == Reply::Failure::StallsInRead && !stallPassed_);
    // With ReadFailsAfter(3) and body "abcdef": the first Read gives min(6, 3) = 3 bytes, "abc";
    // the next finds delivered_ = 3 ≥ 3 and returns -1.
    if (stops && delivered_ >= reply_.failAfter) {
      if (reply_.failure == Reply::Failure::ReadFails) return -1;
      // Stall takes the mutex itself, and unlocking lets Abort or ReleaseStalls reach the waiting
      // thread.
      lock.unlock();
      if (!Stall()) return -1;
      lock.lock();
      stallPassed_ = true;
    }
    // At most the rest of the current piece, and never beyond a failure point.
    std::size_t end = 0;
    std::size_t pieceEnd = body_.size();
    for (const std::string& piece : reply_.pieces) {
      end += piece.size();
      if (end > delivered_) {
        pieceEnd = end;
        break;
      }
    }
    std::size_t n = std::min(size, pieceEnd - delivered_);
    if (stops) n = std::min(n, reply_.failAfter - delivered_);
    std::memcpy(buffer, body_.data() + delivered_, n);
    delivered_ += n;
    state_->Changed();
    return static_cast<std::int64_t>(n);
  }

  // Changed wakes a Stall on this exchange, which then returns false. The request's record is
  // marked aborted.
  void Abort() override {
    std::lock_guard lock(state_->mutex);
    aborted_ = true;
    state_->requests[request_].aborted = true;
    state_->Changed();
  }

 private:
  // Under the state's mutex.
  std::vector<std::pair<std::string, std::string>> Headers() const {
    if (challenged_) {
      return {{"WWW-Authenticate", "Basic realm=\"" + reply_.realm + "\""},
              {"Content-Length", "0"}};
    }
    std::vector<std::pair<std::string, std::string>> headers = reply_.headers;
    const bool given = std::any_of(headers.begin(), headers.end(), [](const auto& h) {
      return SameName(h.first, "Content-Length");
    });
    // Content-Length is added from the whole body unless WithoutLength was used or the script gave
    // one.
    if (reply_.announceLength && !given) {
      headers.emplace_back("Content-Length", std::to_string(body_.size()));
    }
    return headers;
  }

  void Report(int stage) {
    if (progress_ != nullptr) progress_->Status(stage);
  }

  // Waits until Abort (false) or the test lets stalled exchanges go on (true).
  bool Stall() {
    // Records the current release count so that only a later ReleaseStalls frees this wait.
    // stalled lets WaitUntilStalled see the waiting thread.
    std::unique_lock lock(state_->mutex);
    const std::uint64_t releases = state_->releases;
    ++state_->stalled;
    state_->Changed();
    state_->changed.wait(lock, [&] { return aborted_ || state_->releases != releases; });
    --state_->stalled;
    state_->Changed();
    return !aborted_;
  }

  const std::shared_ptr<State> state_;
  const Reply reply_;
  const std::string body_;
  const std::size_t request_;
  os::IHttpProgress* const progress_;
  // Under the state's mutex.
  bool aborted_ = false;
  bool sent_ = false;
  bool challenged_ = false;
  bool stallPassed_ = false;
  std::size_t delivered_ = 0;
};

}  // namespace

// --- ScriptedHttp -----------------------------------------------------------------------------

ScriptedHttp::ScriptedHttp() : state_(std::make_shared<State>()) {}

ScriptedHttp::~ScriptedHttp() = default;

void ScriptedHttp::Serve(const std::string& url, Reply reply, const std::string& method) {
  std::lock_guard lock(state_->mutex);
  state_->replies.insert_or_assign({method, url}, std::move(reply));
}

void ScriptedHttp::ServeUnscripted(Reply reply) {
  std::lock_guard lock(state_->mutex);
  state_->unscripted = std::move(reply);
}

void ScriptedHttp::ForwardUnscripted(std::shared_ptr<os::IHttpTransport> transport) {
  std::lock_guard lock(state_->mutex);
  state_->forward = std::move(transport);
}

// The request is recorded before the lookup, so requests that are not opened and requests that are
// forwarded also appear in Requests().
std::unique_ptr<os::IHttpExchange> ScriptedHttp::Open(const os::HttpRequest& request,
                                                      os::IHttpProgress* progress) {
  // Made (and so destroyed at the thread's end) on each worker's first request.
  static thread_local const WorkerExit exit;
  static_cast<void>(exit);
  std::shared_ptr<os::IHttpTransport> forward;
  {
    std::lock_guard lock(state_->mutex);
    WorkerExit::Watch(state_);
    state_->requests.push_back({request, {}, {}, false});
    state_->Changed();
    const auto found = state_->replies.find({request.method, request.url});
    // Forwarding happens only when no reply is scripted and a forward transport is set.
    // forward->Open runs after the lock is released.
    if (found != state_->replies.end() || !state_->forward) {
      // The reply is copied, so every Open of the same URL starts from a fresh script.
      Reply reply = found != state_->replies.end() ? found->second : state_->unscripted;
      if (reply.failure == Reply::Failure::NotOpened) return nullptr;
      ++state_->opened;
      return std::make_unique<ScriptedExchange>(state_, std::move(reply),
                                                state_->requests.size() - 1, progress);
    }
    forward = state_->forward;
  }
  return forward->Open(request, progress);
}

std::vector<SeenRequest> ScriptedHttp::Requests() const {
  std::lock_guard lock(state_->mutex);
  // Only requests since the last ForgetRequests are returned.
  return {state_->requests.begin() + static_cast<std::ptrdiff_t>(state_->forgotten),
          state_->requests.end()};
}

std::vector<std::string> ScriptedHttp::Urls() const {
  std::lock_guard lock(state_->mutex);
  std::vector<std::string> urls;
  for (std::size_t i = state_->forgotten; i < state_->requests.size(); ++i) {
    urls.push_back(state_->requests[i].request.url);
  }
  return urls;
}

void ScriptedHttp::ForgetRequests() {
  // Open exchanges keep writing to their own entries: the earlier ones are only hidden.
  std::lock_guard lock(state_->mutex);
  state_->forgotten = state_->requests.size();
}

int ScriptedHttp::Opened() const {
  std::lock_guard lock(state_->mutex);
  return state_->opened;
}

int ScriptedHttp::Closed() const {
  std::lock_guard lock(state_->mutex);
  return state_->closed;
}

int ScriptedHttp::Stalled() const {
  std::lock_guard lock(state_->mutex);
  return state_->stalled;
}

// False when `limit` passes before `count` exchanges are stalled at once.
bool ScriptedHttp::WaitUntilStalled(int count, std::chrono::milliseconds limit) {
  std::unique_lock lock(state_->mutex);
  return state_->changed.wait_for(lock, limit, [&] { return state_->stalled >= count; });
}

// Frees every exchange stalled right now; a stall that begins later needs another release.
void ScriptedHttp::ReleaseStalls() {
  std::lock_guard lock(state_->mutex);
  ++state_->releases;
  state_->Changed();
}

bool ScriptedHttp::WorkersEnded() const {
  std::lock_guard lock(state_->mutex);
  // Also true when no worker has ever opened a request.
  return state_->workersEnded == state_->workersStarted;
}

std::uint64_t ScriptedHttp::Changes() const {
  std::lock_guard lock(state_->mutex);
  return state_->changes;
}

void ScriptedHttp::Poke() {
  std::lock_guard lock(state_->mutex);
  state_->Changed();
}

// Read Changes() first, act, then call this with that count. A change made in between returns at
// once instead of being missed.
bool ScriptedHttp::WaitForChange(std::uint64_t seen,
                                 std::chrono::steady_clock::time_point deadline) const {
  std::unique_lock lock(state_->mutex);
  return state_->changed.wait_until(lock, deadline, [&] { return state_->changes != seen; });
}

}  // namespace fake
