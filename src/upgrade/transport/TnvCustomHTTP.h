// TnvCustomHTTP fetches one URL at a time over HTTP or HTTPS (through an os::IHttpTransport),
// or reads a local file for a "file" URL. Each transfer runs on a worker thread
// (TnvCustomThread); its outcome, its progress and every decision that needs the caller
// (credentials, whether to go on after the headers) arrive as events on the user-interface
// thread, except OnStatus and OnRedirect, which run on the worker. The body goes into memory
// (at most kMaxMemoryBody bytes) or straight into OutputFileName.
//
// Outcomes, in the order of their events:
//   no connection, request or response          OnAnyError, OnNoResponse
//   status 200, body complete (or no length)    OnDone
//   status 200, body broken, short or too big   OnAnyError, OnConnectionLost
//     (or not written to the output file: StoreFailed)
//   any other status (404, 206, 401 given up)   OnAnyError, OnHTTPError with the body
//   the output file cannot be created           OnAnyError
//   OnHeaderInfo set Continue to false          OnSkipped
//   an exception in the transfer                OnAnyError, then the events above
//   Abort while busy                            OnAbort
// A failed transfer into OutputFileName leaves no file behind.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "os/HttpTransport.h"
#include "os/Platform.h"
#include "ui/Controls.h"
#include "upgrade/transport/TnvCustomThread.h"
#include "upgrade/transport/TnvStream.h"
#include "upgrade/utils/nvUtils.h"

namespace ui {
class TApplication;
}

namespace telvix {

// The most a transfer keeps in memory. A server that announces or sends more makes the
// transfer fail instead of exhausting the program.
inline constexpr std::size_t kMaxMemoryBody = std::size_t{64} * 1024 * 1024;

enum class TnvHTTPAccessType { atPreconfig, atDirect, atUseProxy };
enum class TnvHTTPRequestMethod { rmAuto, rmGet, rmPost };

struct TnvHTTPProxy {
  TnvHTTPAccessType AccessType = TnvHTTPAccessType::atPreconfig;
  int ProxyPort = 8080;
  std::string ProxyServer;
  std::string ProxyBypass = "127.0.0.1;";
};

struct TnvHTTPRange {
  std::int64_t StartRange = 0;
  std::int64_t EndRange = 0;
};

// Milliseconds; 0 keeps the transport's own behaviour.
struct TnvHTTPTimeouts {
  std::uint32_t ConnectTimeout = 0;
  std::uint32_t ReceiveTimeout = 0;
  std::uint32_t SendTimeout = 0;
};

using TnvHeaderInfoEvent = std::function<void(
    ui::TComponent& sender, const std::string& rawHeaders, const std::string& contentType,
    const std::string& contentLanguage, const std::string& contentEncoding,
    const std::string& location, std::int64_t contentLength, TDateTime date, TDateTime lastModified,
    TDateTime expires, bool& Continue)>;
using TnvDoneEvent = std::function<void(ui::TComponent& sender, const std::string& contentType,
                                        std::int64_t bytesRead, TnvStream* data)>;
using TnvTransferProgressEvent = std::function<void(
    ui::TComponent& sender, const std::string& contentType, std::int64_t contentLength,
    std::int64_t bytesRead, std::int64_t elapsedTime, std::int64_t estimatedTimeLeft,
    std::uint8_t percentsDone, float transferRate, TnvStream* data)>;
using TnvStatusEvent =
    std::function<void(ui::TComponent& sender, int statusCode, const std::string& statusText)>;
using TnvRedirectEvent = std::function<void(ui::TComponent& sender, const std::string& newURL)>;
using TnvConnectionLostEvent =
    std::function<void(ui::TComponent& sender, const std::string& contentType,
                       std::int64_t contentLength, std::int64_t bytesRead, TnvStream* data)>;
using TnvHTTPErrorEvent =
    std::function<void(ui::TComponent& sender, int errorCode, TnvStream* data)>;
using TnvHTTPPasswordRequestEvent =
    std::function<void(ui::TComponent& sender, const std::string& realm, bool& tryAgain)>;
using TnvHTTPProxyAuthenticationEvent =
    std::function<void(ui::TComponent& sender, std::string& proxyUsername,
                       std::string& proxyPassword, bool& tryAgain)>;

// The text of a transport stage number ("Resolving name" … "Unknown status").
std::string StatusText(int status);
// The realm of a WWW-Authenticate value: what follows the first `="`, less its last
// character; the whole value when there is no `="`.
std::string ParseRealm(const std::string& challenge);
// Whether `line` can go out as an extra request header: "Name: value", no line breaks.
bool IsValidHeaderLine(const std::string& line);

// The credentials the HTTP component uses when the URL carries none, and answers to an
// authentication request with.
class TnvLoginComponent : public ui::TComponent {
 public:
  using ui::TComponent::TComponent;
  const std::string& HTTPUsername() const { return username_; }
  void SetHTTPUsername(std::string user) { username_ = std::move(user); }
  const std::string& HTTPPassword() const { return password_; }
  void SetHTTPPassword(std::string password) { password_ = std::move(password); }

 private:
  std::string username_;
  std::string password_;
};

// What a transfer is asked to do. TnvCustomHTTP holds these once and its properties read and
// write them; each transfer starts with a copy, so changing a property never touches a transfer
// that is already running.
struct TnvHTTPSettings {
  std::string url;
  std::string outputFileName;
  bool hideOutputFile = false;
  std::string postData;
  std::string referer;
  std::string acceptTypes = "text/html, */*";
  std::string userAgent = "Telvix-Upgrade/2010";
  std::vector<std::string> addHeaders;
  TnvHTTPRange range;
  TnvHTTPTimeouts timeouts;
  TnvHTTPProxy proxy;
  std::int32_t transferBufferSize = 4096;  // bytes read at a time, at least 255
  TnvHTTPRequestMethod requestMethod = TnvHTTPRequestMethod::rmAuto;
  bool useCache = true;
  bool acceptCookies = true;
  bool workOffline = false;
};

class TnvTransfer;

class TnvCustomHTTP : public TnvLoginComponent {
 public:
  // The platform's services (its HTTP transport, thread scheduler, files and time zone) are
  // shared with every worker, which may outlive this component when it is abandoned.
  TnvCustomHTTP(ui::TApplication& app, os::Platform platform, std::string name = "nvHTTP");
  ~TnvCustomHTTP() override;

  // Starts a transfer and returns at once (true); false, doing nothing, while Busy (and false
  // after OnAnyError when the system has no thread for the transfer).
  bool Read();
  // Stops the transfer: a running one is abandoned and OnAbort raised; no finish events
  // follow, and an output file already created stays. Without a transfer: nothing happens.
  void Abort();
  bool Busy() const { return worker_.Running(); }
  std::string FileName() const { return ExtractURLFileName(settings_.url); }
  std::string HostName() const { return ExtractURLHost(settings_.url); }

  const std::string& URL() const { return settings_.url; }
  void SetURL(std::string url) { settings_.url = std::move(url); }
  const std::string& OutputFileName() const { return settings_.outputFileName; }
  void SetOutputFileName(std::string name) { settings_.outputFileName = std::move(name); }
  bool HideOutputFile() const { return settings_.hideOutputFile; }
  void SetHideOutputFile(bool hide) { settings_.hideOutputFile = hide; }
  const std::string& PostData() const { return settings_.postData; }
  void SetPostData(std::string data) { settings_.postData = std::move(data); }
  const std::string& Referer() const { return settings_.referer; }
  void SetReferer(std::string referer) { settings_.referer = std::move(referer); }
  const std::string& AcceptTypes() const { return settings_.acceptTypes; }
  void SetAcceptTypes(std::string types) { settings_.acceptTypes = std::move(types); }
  const std::string& UserAgent() const { return settings_.userAgent; }
  void SetUserAgent(std::string agent) { settings_.userAgent = std::move(agent); }
  std::vector<std::string>& AddHeaders() { return settings_.addHeaders; }
  TnvHTTPRange& Range() { return settings_.range; }
  TnvHTTPTimeouts& Timeouts() { return settings_.timeouts; }
  TnvHTTPProxy& Proxy() { return settings_.proxy; }
  std::int32_t TransferBufferSize() const { return settings_.transferBufferSize; }
  // At least 255 bytes.
  void SetTransferBufferSize(std::int32_t size) {
    settings_.transferBufferSize = size < 255 ? 255 : size;
  }
  TnvHTTPRequestMethod RequestMethod() const { return settings_.requestMethod; }
  void SetRequestMethod(TnvHTTPRequestMethod method) { settings_.requestMethod = method; }
  bool UseCache() const { return settings_.useCache; }
  void SetUseCache(bool use) { settings_.useCache = use; }
  bool AcceptCookies() const { return settings_.acceptCookies; }
  void SetAcceptCookies(bool accept) { settings_.acceptCookies = accept; }
  bool WorkOffline() const { return settings_.workOffline; }
  void SetWorkOffline(bool offline) { settings_.workOffline = offline; }
  TThreadPriority ThreadPriority() const { return worker_.Priority(); }
  void SetThreadPriority(TThreadPriority priority) { worker_.SetPriority(priority); }

  // The last transfer's results, readable by handlers (and while idle) until the next Read.
  int StatusCode() const;
  std::int64_t ContentLength() const;
  std::int64_t BytesRead() const;
  // Whether the body could not be written to OutputFileName (a full disk): the transfer then
  // ends as a lost connection.
  bool StoreFailed() const;
  const std::string& ContentType() const;
  const std::string& RawHeaders() const;

  TnvHeaderInfoEvent OnHeaderInfo;
  TnvDoneEvent OnDone;
  ui::TNotifyEvent OnSkipped;
  TnvTransferProgressEvent OnTransferProgress;
  // Worker thread: must not touch user-interface objects.
  TnvStatusEvent OnStatus;
  TnvRedirectEvent OnRedirect;
  ui::TNotifyEvent OnAnyError;
  ui::TNotifyEvent OnAbort;
  TnvConnectionLostEvent OnConnectionLost;
  ui::TNotifyEvent OnNoResponse;
  TnvHTTPErrorEvent OnHTTPError;
  TnvHTTPPasswordRequestEvent OnAuthenticationRequest;
  TnvHTTPProxyAuthenticationEvent OnProxyAuthenticationRequest;
  ui::TNotifyEvent OnWaitTimeout;

 protected:
  TnvCustomThread& Worker() { return worker_; }

 private:
  friend class TnvTransfer;

  void Finish(TnvTransfer& t);
  void FinishFailed(TnvTransfer& t);
  void WaitTimedOut();

  ui::TApplication& app_;
  const os::Platform platform_;
  TnvCustomThread worker_;
  std::shared_ptr<TnvTransfer> current_;
  bool destroying_ = false;
  std::shared_ptr<bool> alive_;  // false once destruction began; handlers may destroy us

  TnvHTTPSettings settings_;
};

}  // namespace telvix
