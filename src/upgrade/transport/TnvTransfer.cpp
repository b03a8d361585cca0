/*
 * Runs one HTTP or local-file transfer on a worker thread. Run resolves the URL, then either opens
 * a local file or connects (retrying with new credentials after 401 or 407). It then opens a file
 * or memory stream, reads the body in chunks and decides success. Events for the owner are handed
 * to the user-interface thread through Synchronize. Abort and ReleaseStream arrive from that
 * thread, and mutex_ with detached_ lets them cut the worker off from the stream, the exchange and
 * the status callbacks.
 */
#include "upgrade/transport/TnvTransfer.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "os/Files.h"

namespace telvix {

namespace {

// Header values as the classic library's 4096-byte query buffer gives them: longer ones count
// as absent.
constexpr std::size_t kHeaderBuffer = 4096;

std::string HeaderOrEmpty(const os::IHttpExchange& x, std::string_view name) {
  std::optional<std::string> value = x.Header(name);
  // An absent header and an overlong one both read as empty, so callers cannot tell them apart.
  return value && value->size() < kHeaderBuffer ? *value : std::string();
}

// A decimal number; `fallback` for anything else, including values beyond 64 bits.
std::int64_t ToInt64(std::string_view s, std::int64_t fallback) {
  if (s.empty()) return fallback;
  std::int64_t value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return fallback;
    // The overflow check comes before multiplying. For "9223372036854775808", the value before the
    // last digit is 922337203685477580, which is above (INT64_MAX - 8) / 10 = 922337203685477579,
    // so the fallback is returned. A final '7' still fits, giving INT64_MAX.
    if (value > (INT64_MAX - (c - '0')) / 10) return fallback;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

TnvTransfer::TnvTransfer(TnvCustomHTTP& owner, Settings settings, os::Platform platform)
    : owner_(&owner), settings_(std::move(settings)), platform_(std::move(platform)) {}

void TnvTransfer::Run(TnvEventThread& thread) {
  start_ = std::chrono::steady_clock::now();
  // An unparsable URL gives empty parts, so credentials fall back to the settings and the scheme
  // is not "file".
  const TUrlParts url = CrackURL(settings_.url).value_or(TUrlParts{});
  // Credentials embedded in the URL take precedence over the configured ones.
  const std::string user = url.user.empty() ? settings_.username : url.user;
  const std::string password = url.password.empty() ? settings_.password : url.password;
  // OpenLocalFile always proceeds. A missing file still reaches OpenStream with status 404, then
  // reads nothing and concludes as a failure.
  const bool proceed =
      url.scheme == "file" ? OpenLocalFile(url.path) : Connect(thread, user, password);
  if (proceed && OpenStream()) {
    ReadBody(thread);
    Conclude();
  }
  // The exchange and the local file belong to the worker; they close here, on every path.
  std::unique_ptr<os::IHttpExchange> exchange;
  {
    std::lock_guard lock(mutex_);
    // The exchange is taken out under the lock so that Abort, which also locks, never touches it
    // while it is destroyed at the end of Run.
    exchange = std::move(exchange_);
  }
  localFile_.close();
}

bool TnvTransfer::OpenLocalFile(const std::string& path) {
  isLocalFile_ = true;
  std::string local = path;
  // "file:///C:/dir/x" names C:/dir/x.
  if (local.size() >= 3 && local[0] == '/' && local[2] == ':') local.erase(0, 1);
  const std::filesystem::path p(std::u8string(local.begin(), local.end()));
  std::error_code error;
  if (std::filesystem::is_regular_file(p, error)) localFile_.open(p, std::ios::binary);
  success = localFile_.is_open();
  // The status mimics HTTP, so Conclude judges local and remote transfers alike.
  status = success ? 200 : 404;
  if (success) {
    const std::uintmax_t size = std::filesystem::file_size(p, error);
    contentLength = error ? 0 : static_cast<std::int64_t>(size);
    // The copy lets others do no more than its source does, so a private file stays private
    // beside the program; its owner can always read and write it, as the download needs.
    const std::filesystem::file_status source = std::filesystem::status(p, error);
    const std::filesystem::perms bits =
        error ? std::filesystem::perms::none : source.permissions() & std::filesystem::perms::all;
    localPermissions_ = static_cast<unsigned>(bits | std::filesystem::perms::owner_read |
                                              std::filesystem::perms::owner_write);
  }
  return true;
}

os::HttpRequest TnvTransfer::Request() const {
  const Settings& s = settings_;
  os::HttpRequest r;
  r.url = WithDefaultScheme(s.url);
  // rmAuto posts exactly when there is post data.
  const bool post = s.requestMethod == TnvHTTPRequestMethod::rmPost ||
                    (s.requestMethod == TnvHTTPRequestMethod::rmAuto && !s.postData.empty());
  r.method = post ? "POST" : "GET";
  if (post) r.postData = s.postData;
  r.referer = s.referer;
  r.accept = s.acceptTypes;
  r.userAgent = s.userAgent;
  for (const std::string& line : s.addHeaders) {
    if (!line.empty()) r.headerLines.push_back(line);
  }
  // StartRange 100 with EndRange 0 gives "bytes=100-", and 100 with 199 gives "bytes=100-199".
  // When both are 0, no range header is sent.
  if (s.range.StartRange != 0 || s.range.EndRange != 0) {
    std::string range = "RANGE: bytes=" + std::to_string(s.range.StartRange) + "-";
    if (s.range.EndRange != 0) range += std::to_string(s.range.EndRange);
    r.headerLines.push_back(range);
  }
  r.noCache = !s.useCache;
  r.cookies = s.acceptCookies;
  r.offline = s.workOffline;
  switch (s.proxy.AccessType) {
    case TnvHTTPAccessType::atPreconfig:
      r.proxyMode = os::HttpProxyMode::System;
      break;
    case TnvHTTPAccessType::atDirect:
      r.proxyMode = os::HttpProxyMode::Direct;
      break;
    case TnvHTTPAccessType::atUseProxy:
      r.proxyMode = os::HttpProxyMode::Proxy;
      r.proxy = s.proxy.ProxyServer + ":" + std::to_string(s.proxy.ProxyPort);
      r.proxyBypass = s.proxy.ProxyBypass;
      break;
  }
  r.connectTimeoutMs = s.timeouts.ConnectTimeout;
  r.receiveTimeoutMs = s.timeouts.ReceiveTimeout;
  r.sendTimeoutMs = s.timeouts.SendTimeout;
  return r;
}

bool TnvTransfer::Connect(TnvEventThread& thread, const std::string& user,
                          const std::string& password) {
  for (const std::string& line : settings_.addHeaders) {
    // One malformed extra header line stops the transfer before anything is opened.
    if (!line.empty() && !IsValidHeaderLine(line)) return false;  // the headers cannot be added
  }
  std::unique_ptr<os::IHttpExchange> opened = platform_.http->Open(Request(), this);
  if (!opened) return false;
  os::IHttpExchange* x = opened.get();
  {
    std::lock_guard lock(mutex_);
    // When Abort ran before this point, the freshly opened exchange is destroyed on return and
    // never published; otherwise Abort can reach it through exchange_.
    if (detached_) return false;
    exchange_ = std::move(opened);
  }
  os::HttpCredentials server{user, password};
  for (;;) {
    bool tryAgain = false;
    success = x->Send(server, proxyCredentials_);
    if (!success) return false;
    // A -1 status code leaves the previous status in place.
    if (x->StatusCode() != -1) status = x->StatusCode();
    if (status == 401 && settings_.authentication) {
      const std::string realm = ParseRealm(HeaderOrEmpty(*x, "WWW-Authenticate"));
      // When the hand-off does not run, tryAgain stays false and the loop ends. The server
      // credentials are re-read from the owner whether or not a handler is set.
      thread.Synchronize([&] {
        if (owner_->OnAuthenticationRequest)
          owner_->OnAuthenticationRequest(*owner_, realm, tryAgain);
        server = {owner_->HTTPUsername(), owner_->HTTPPassword()};
      });
    } else if (status == 407 && settings_.proxyAuthentication) {
      thread.Synchronize([&] {
        if (owner_->OnProxyAuthenticationRequest) {
          // The handler writes straight into proxyCredentials_, which the next Send uses.
          owner_->OnProxyAuthenticationRequest(*owner_, proxyCredentials_.user,
                                               proxyCredentials_.password, tryAgain);
        }
      });
    }
    if (!tryAgain) break;
  }
  contentType = HeaderOrEmpty(*x, "Content-Type");
  const std::optional<std::string> length = x->Header("Content-Length");
  // From here on, success records whether a usable Content-Length arrived; OpenStream presizes
  // memory only in that case. A non-numeric length counts as 0.
  success = length.has_value() && length->size() < kHeaderBuffer;
  contentLength = success ? ToInt64(*length, 0) : 0;
  // With header events off, the transfer simply goes on.
  return !settings_.headerInfo || RaiseHeaderInfo(thread);
}

bool TnvTransfer::RaiseHeaderInfo(TnvEventThread& thread) {
  // exchange_ is read without the lock; Abort only aborts it and never resets it, so the pointer
  // stays valid.
  std::unique_ptr<os::IHttpExchange>& x = exchange_;  // the worker's own; Abort only aborts it
  rawHeaders = x->RawHeaders();
  if (rawHeaders.size() >= kHeaderBuffer) rawHeaders.clear();
  contentLanguage = HeaderOrEmpty(*x, "Content-Language");
  contentEncoding = HeaderOrEmpty(*x, "Content-Encoding");
  location = HeaderOrEmpty(*x, "Location");
  date = ParseHTTPDate(*platform_.timeZone, HeaderOrEmpty(*x, "Date"));
  lastModified = ParseHTTPDate(*platform_.timeZone, HeaderOrEmpty(*x, "Last-Modified"));
  expires = ParseHTTPDate(*platform_.timeZone, HeaderOrEmpty(*x, "Expires"));
  thread.Synchronize([&] {
    if (owner_->OnHeaderInfo) {
      owner_->OnHeaderInfo(*owner_, rawHeaders, contentType, contentLanguage, contentEncoding,
                           location, contentLength, date, lastModified, expires, Continue);
    }
  });
  // Continue keeps its earlier value when the hand-off did not run or the handler left it
  // unchanged.
  return Continue;
}

bool TnvTransfer::OpenStream() {
  if (success && !settings_.outputFileName.empty()) {
    // Created under the lock: a transfer abandoned before creates no file, so none appears
    // after its owner cleaned up; one abandoned after has its file known to the owner.
    std::lock_guard lock(mutex_);
    if (detached_) return false;
    std::unique_ptr<TnvStream> file =
        isLocalFile_
            ? TnvFileStream::Create(settings_.outputFileName, localPermissions_, *platform_.files)
            : TnvFileStream::Create(settings_.outputFileName);
    if (!file) return false;  // no stream: the finish step reports OnAnyError only
    if (settings_.hideOutputFile) platform_.files->MarkHiddenTemporary(settings_.outputFileName);
    stream = std::move(file);
    return true;
  }
  // The memory path is taken when there is no output file name, or when the connect step reported
  // no success.
  auto memory = std::make_unique<TnvMemoryStream>(kMaxMemoryBody);
  // Presized to the announced length, but never beyond what a transfer may hold in memory:
  // a larger announcement fails the transfer before anything is read.
  if (success && (contentLength > static_cast<std::int64_t>(kMaxMemoryBody) ||
                  !memory->SetSize(static_cast<std::size_t>(contentLength)))) {
    // tooLarge_ makes ReadBody skip the body entirely, and Conclude then fails the transfer.
    tooLarge_ = true;
  }
  std::lock_guard lock(mutex_);
  if (detached_) return false;
  stream = std::move(memory);
  return true;
}

std::int64_t TnvTransfer::ReadChunk(std::vector<char>& buffer) {
  if (isLocalFile_) {
    if (!localFile_.is_open()) return 0;
    localFile_.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    // End of file sets the fail flag but not bad, so a clean end returns the final count and then
    // 0.
    if (localFile_.bad()) return -1;
    return localFile_.gcount();
  }
  return exchange_ ? exchange_->Read(buffer.data(), buffer.size()) : 0;
}

void TnvTransfer::ReadBody(TnvEventThread& thread) {
  bytesRead = 0;
  if (tooLarge_) return;
  // The chunk size comes from the settings and is allocated once for the whole body.
  std::vector<char> buffer(static_cast<std::size_t>(settings_.transferBufferSize));
  for (;;) {
    const std::int64_t n = ReadChunk(buffer);
    if (n <= 0) {
      readFailed_ = n < 0;
      break;
    }
    {
      std::lock_guard lock(mutex_);
      // The write happens under the lock, so ReleaseStream cannot free the stream mid-write. Once
      // detached, the worker returns at once without flushing.
      if (detached_) return;
      if (!stream->Write(buffer.data(), static_cast<std::size_t>(n))) {
        writeFailed_ = true;  // the disk is full, or the body outgrew the memory limit
        // storeFailed is set only for a file stream; a failed memory write means the memory limit
        // was passed.
        storeFailed = stream->IsFile();
        break;
      }
    }
    bytesRead += n;
    if (settings_.progress) RaiseProgress(thread);
  }
  std::lock_guard lock(mutex_);
  // The flush is skipped after a failed write, which has already set the flags.
  if (!detached_ && !writeFailed_ && !stream->Flush()) {
    writeFailed_ = true;
    storeFailed = stream->IsFile();
  }
}

void TnvTransfer::RaiseProgress(TnvEventThread& thread) {
  const auto elapsed = static_cast<std::int64_t>(
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start_)
          .count());
  // bytesRead is above 0 here, because progress is raised only after a non-empty chunk. With
  // contentLength 1000, bytesRead 250 and 2 seconds elapsed, total is 8 and left is 6. An unknown
  // length of 0 gives left = -elapsed.
  const auto total = static_cast<double>(contentLength) / static_cast<double>(bytesRead) *
                     static_cast<double>(elapsed);
  const std::int64_t left = static_cast<std::int64_t>(std::nearbyint(total)) - elapsed;
  const std::uint8_t percent =
      Percent(static_cast<double>(bytesRead), static_cast<double>(contentLength));
  // The rate is in KiB per second and is undivided during the first whole second.
  float rate = static_cast<float>(bytesRead) / 1024.0f;
  if (elapsed != 0) rate /= static_cast<float>(elapsed);
  thread.Synchronize([&] {
    if (owner_->OnTransferProgress) {
      owner_->OnTransferProgress(*owner_, contentType, contentLength, bytesRead, elapsed, left,
                                 percent, rate, stream.get());
    }
  });
}

void TnvTransfer::Conclude() {
  success = status == 200;
  // An announced length of 1000 with 900 bytes read fails; a length of 0 (unknown) skips this
  // check.
  if (success && contentLength != 0) success = contentLength == bytesRead;
  // A body that broke off, did not fit or could not be stored is no success, announced
  // length or not.
  if (readFailed_ || writeFailed_ || tooLarge_) success = false;
}

void TnvTransfer::Abort() {
  std::lock_guard lock(mutex_);
  detached_ = true;
  // Aborting makes a Send or Read blocked in the exchange return, so the worker can reach its
  // detached_ checks.
  if (exchange_) exchange_->Abort();
}

void TnvTransfer::ReleaseStream() {
  std::lock_guard lock(mutex_);
  // The lock waits out any write or flush in progress.
  stream.reset();
}

void TnvTransfer::Status(int stage) {
  if (!settings_.onStatus) return;
  // The lock is held across the callback, so Abort waits until it returns. The callback is the
  // copy taken when the transfer started.
  std::lock_guard lock(mutex_);
  if (detached_) return;
  try {
    settings_.onStatus(*owner_, stage, StatusText(stage));
  } catch (...) {  // NOLINT(bugprone-empty-catch): the transport must go on
  }
}

void TnvTransfer::Redirect(const std::string& url) {
  if (!settings_.onRedirect) return;
  std::lock_guard lock(mutex_);
  if (detached_) return;
  // Exceptions are swallowed, so an error in an owner's handler never breaks the exchange that
  // called in.
  try {
    settings_.onRedirect(*owner_, url);
  } catch (...) {  // NOLINT(bugprone-empty-catch): the transport must go on
  }
}

}  // namespace telvix
