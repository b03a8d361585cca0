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
  std::string FileName() const { return ExtractURLFileName(url_); }
  std::string HostName() const { return ExtractURLHost(url_); }

  const std::string& URL() const { return url_; }
  void SetURL(std::string url) { url_ = std::move(url); }
  const std::string& OutputFileName() const { return outputFileName_; }
  void SetOutputFileName(std::string name) { outputFileName_ = std::move(name); }
  bool HideOutputFile() const { return hideOutputFile_; }
  void SetHideOutputFile(bool hide) { hideOutputFile_ = hide; }
  const std::string& PostData() const { return postData_; }
  void SetPostData(std::string data) { postData_ = std::move(data); }
  const std::string& Referer() const { return referer_; }
  void SetReferer(std::string referer) { referer_ = std::move(referer); }
  const std::string& AcceptTypes() const { return acceptTypes_; }
  void SetAcceptTypes(std::string types) { acceptTypes_ = std::move(types); }
  const std::string& UserAgent() const { return userAgent_; }
  void SetUserAgent(std::string agent) { userAgent_ = std::move(agent); }
  std::vector<std::string>& AddHeaders() { return addHeaders_; }
  TnvHTTPRange& Range() { return range_; }
  TnvHTTPTimeouts& Timeouts() { return timeouts_; }
  TnvHTTPProxy& Proxy() { return proxy_; }
  std::int32_t TransferBufferSize() const { return transferBufferSize_; }
  // At least 255 bytes.
  void SetTransferBufferSize(std::int32_t size) { transferBufferSize_ = size < 255 ? 255 : size; }
  TnvHTTPRequestMethod RequestMethod() const { return requestMethod_; }
  void SetRequestMethod(TnvHTTPRequestMethod method) { requestMethod_ = method; }
  bool UseCache() const { return useCache_; }
  void SetUseCache(bool use) { useCache_ = use; }
  bool AcceptCookies() const { return acceptCookies_; }
  void SetAcceptCookies(bool accept) { acceptCookies_ = accept; }
  bool WorkOffline() const { return workOffline_; }
  void SetWorkOffline(bool offline) { workOffline_ = offline; }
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

  std::string url_;
  std::string outputFileName_;
  bool hideOutputFile_ = false;
  std::string postData_;
  std::string referer_;
  std::string acceptTypes_ = "text/html, */*";
  std::string userAgent_ = "Telvix-Upgrade/2010";
  std::vector<std::string> addHeaders_;
  TnvHTTPRange range_;
  TnvHTTPTimeouts timeouts_;
  TnvHTTPProxy proxy_;
  std::int32_t transferBufferSize_ = 4096;
  TnvHTTPRequestMethod requestMethod_ = TnvHTTPRequestMethod::rmAuto;
  bool useCache_ = true;
  bool acceptCookies_ = true;
  bool workOffline_ = false;
};

}  // namespace telvix
