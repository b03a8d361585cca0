/*
 * Runs one transfer at a time for TnvCustomHTTP. Read copies the component's settings and
 * credentials into a new TnvTransfer, makes it current_ and hands its Run to the worker. The
 * worker's finish handler calls Finish on the user-interface thread. Finish sorts the outcome into
 * OnDone, FinishFailed's error events or OnSkipped, then releases the stream and may remove the
 * output file. Handlers may destroy the component, so a copy of alive_ lets Finish stop at once;
 * the result accessors read current_ until the next Read replaces it.
 */
#include "upgrade/transport/TnvCustomHTTP.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "upgrade/transport/TnvTransfer.h"

namespace telvix {

// Unlisted numbers fall to the default: 40 gives "Receiving response", 99 gives "Unknown status".
std::string StatusText(int status) {
  switch (status) {
    case 10:
      return "Resolving name";
    case 11:
      return "Name resolved";
    case 20:
      return "Connecting to server";
    case 21:
      return "Connected";
    case 30:
      return "Sending Request";
    case 31:
      return "Request sent";
    case 40:
      return "Receiving response";
    case 41:
      return "Response received";
    case 42:
      return "CTL Response received";
    case 43:
      return "Prefetch";
    case 50:
      return "Closing connection";
    case 51:
      return "Connection closed";
    case 60:
      return "Handle created";
    case 70:
      return "Handle closing";
    case 100:
      return "Request complete";
    case 110:
      return "Redirect";
    case 120:
      return "Intermediate response";
    case 200:
      return "State change";
    default:
      return "Unknown status";
  }
}

// The last character is dropped as the closing quote: `Basic realm="Upgrade"` gives `Upgrade`, and
// a value ending right after `="` gives empty text.
std::string ParseRealm(const std::string& challenge) {
  const std::size_t at = challenge.find("=\"");
  if (at == std::string::npos) return challenge;
  std::string realm = challenge.substr(at + 2);
  if (!realm.empty()) realm.pop_back();
  return realm;
}

bool IsValidHeaderLine(const std::string& line) {
  const std::size_t colon = line.find(':');
  // A colon at position 0 or no colon at all rejects the line; "X-Id: 7" passes, but " X: 1" fails
  // on the space in its name.
  if (colon == 0 || colon == std::string::npos) return false;
  for (std::size_t i = 0; i < colon; ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    if (c <= ' ' || c >= 0x7F) return false;  // a header name is a token
  }
  return line.find_first_of("\r\n") == std::string::npos;  // no second line smuggled in
}

TnvCustomHTTP::TnvCustomHTTP(ui::TApplication& app, os::Platform platform, std::string name)
    : TnvLoginComponent(std::move(name)),
      app_(app),
      platform_(std::move(platform)),
      worker_(app, platform_.threads),
      alive_(std::make_shared<bool>(true)) {
  // An exception in the worker's body reaches users as OnAnyError of this component, not of the
  // worker.
  worker_.SetOnException([this](ui::TComponent&) {
    if (OnAnyError) OnAnyError(*this);
  });
  worker_.OnWaitTimeout = [this](ui::TComponent&) { WaitTimedOut(); };
}

TnvCustomHTTP::~TnvCustomHTTP() {
  // Clearing the shared flag makes any Finish or FinishFailed still on the stack return without
  // touching members. The hard terminate then abandons the worker, so its pending hand-offs do
  // nothing.
  destroying_ = true;
  *alive_ = false;
  if (current_) current_->Abort();
  worker_.Terminate(true);
}

bool TnvCustomHTTP::Read() {
  if (Busy()) return false;
  TnvTransfer::Settings s;
  // Slices the settings base out of settings_, so the transfer works on its own copy.
  static_cast<TnvHTTPSettings&>(s) = settings_;
  s.username = HTTPUsername();
  s.password = HTTPPassword();
  // The transfer only learns whether these handlers exist. OnStatus and OnRedirect are copied
  // because they run on the worker.
  s.headerInfo = static_cast<bool>(OnHeaderInfo);
  s.progress = static_cast<bool>(OnTransferProgress);
  s.authentication = static_cast<bool>(OnAuthenticationRequest);
  s.proxyAuthentication = static_cast<bool>(OnProxyAuthenticationRequest);
  s.onStatus = OnStatus;
  s.onRedirect = OnRedirect;

  auto transfer = std::make_shared<TnvTransfer>(*this, std::move(s), platform_);
  current_ = transfer;
  // Both lambdas hold the transfer by shared_ptr, so it outlives a later Read that replaces
  // current_.
  worker_.SetOnExecute([transfer](TnvEventThread& thread) { transfer->Run(thread); });
  worker_.SetOnFinish([this, transfer](ui::TComponent&) { Finish(*transfer); });
  return worker_.Execute();
}

void TnvCustomHTTP::Abort() {
  // Busy is taken first: aborting the exchange lets the worker's body end at once, and a
  // transfer that was running must still end here, without its finish events.
  const bool busy = Busy();
  const std::shared_ptr<TnvTransfer> transfer = current_;
  if (transfer) transfer->Abort();
  if (busy) {
    worker_.Terminate(true);
    if (OnAbort && !destroying_) OnAbort(*this);
  }
  if (transfer) transfer->ReleaseStream();
}

void TnvCustomHTTP::WaitTimedOut() {
  if (current_) {
    current_->Abort();
    current_->ReleaseStream();
  }
  if (OnWaitTimeout) OnWaitTimeout(*this);
}

void TnvCustomHTTP::Finish(TnvTransfer& t) {
  // A handler may start the next transfer (this one's resources stay this one's) or destroy
  // the component (then nothing more happens here).
  const std::shared_ptr<bool> alive = alive_;
  // Rewinds so handlers read the body from its start.
  if (t.stream) t.stream->SetPosition(0);
  if (t.Continue && t.success) {
    if (!t.stream) {
      if (OnAnyError) OnAnyError(*this);
      return;
    }
    if (t.stream->IsFile()) {
      t.ReleaseStream();  // closes the file before anyone looks at it
    }
    if (OnDone) OnDone(*this, t.contentType, t.bytesRead, t.stream.get());
    if (!*alive) return;
  } else if (t.Continue) {
    FinishFailed(t);
    if (!*alive) return;
  }
  // A handler that released the stream (Abort) keeps the file it was writing.
  const bool deleteFile = t.Continue && !t.success && t.stream && t.stream->IsFile();
  t.ReleaseStream();
  if (deleteFile) {
    const std::string& name = t.settings().outputFileName;
    std::error_code error;
    std::filesystem::remove(std::filesystem::path(std::u8string(name.begin(), name.end())), error);
  }
  // Only when OnHeaderInfo cleared Continue; then neither the success nor the failure events ran.
  if (!t.Continue && OnSkipped) OnSkipped(*this);
}

void TnvCustomHTTP::FinishFailed(TnvTransfer& t) {
  const std::shared_ptr<bool> alive = alive_;
  if (OnAnyError) OnAnyError(*this);
  if (!*alive) return;
  // A failed transfer with status 200 had its body broken or cut short; -1 means no response
  // arrived.
  if (t.status == 200) {
    if (OnConnectionLost) {
      OnConnectionLost(*this, t.contentType, t.contentLength, t.bytesRead, t.stream.get());
    }
  } else if (t.status == -1) {
    if (OnNoResponse) OnNoResponse(*this);
  } else if (OnHTTPError) {
    OnHTTPError(*this, t.status, t.stream.get());
  }
}

int TnvCustomHTTP::StatusCode() const { return current_ ? current_->status : -1; }
std::int64_t TnvCustomHTTP::ContentLength() const { return current_ ? current_->contentLength : 0; }
std::int64_t TnvCustomHTTP::BytesRead() const { return current_ ? current_->bytesRead : 0; }
bool TnvCustomHTTP::StoreFailed() const { return current_ && current_->storeFailed; }

const std::string& TnvCustomHTTP::ContentType() const {
  // A static empty string gives a valid reference to return when there is no transfer.
  static const std::string kNone;
  return current_ ? current_->contentType : kNone;
}

const std::string& TnvCustomHTTP::RawHeaders() const {
  static const std::string kNone;
  return current_ ? current_->rawHeaders : kNone;
}

}  // namespace telvix
