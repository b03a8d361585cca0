// One transfer of TnvCustomHTTP: the settings it started with, its resources (the exchange,
// the local file, the stream) and its results. Shared by the component, which keeps the last
// one readable, and the worker that runs it, which may outlive the component when abandoned.
// Internal to the transport library.
#pragma once

#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "os/Platform.h"
#include "upgrade/transport/TnvCustomHTTP.h"

namespace telvix {

class TnvTransfer : public os::IHttpProgress {
 public:
  // The component's settings as they were when the transfer started, and what else it needs
  // of the component then.
  struct Settings : TnvHTTPSettings {
    std::string username;
    std::string password;
    // Which events to hand off for; each is looked at again on the user-interface thread.
    bool headerInfo = false;
    bool progress = false;
    bool authentication = false;
    bool proxyAuthentication = false;
    // The worker-thread events, as they were when the transfer started.
    TnvStatusEvent onStatus;
    TnvRedirectEvent onRedirect;
  };

  TnvTransfer(TnvCustomHTTP& owner, Settings settings, os::Platform platform);

  // Worker: the whole transfer, up to the finish step.
  void Run(TnvEventThread& thread);
  // User-interface thread: makes a blocked exchange return and keeps the worker from touching
  // the stream or the component from now on.
  void Abort();
  // User-interface thread: closes the output file or frees the memory.
  void ReleaseStream();

  const Settings& settings() const { return settings_; }

  // os::IHttpProgress, on the worker inside the exchange.
  void Status(int stage) override;
  void Redirect(const std::string& url) override;

  // Results, written by the worker and read on the user-interface thread during hand-offs
  // and the finish step.
  int status = -1;
  bool success = false;
  bool Continue = true;
  std::string contentType;
  std::string rawHeaders;
  std::string contentLanguage;
  std::string contentEncoding;
  std::string location;
  std::int64_t contentLength = 0;
  std::int64_t bytesRead = 0;
  bool storeFailed = false;  // the body could not be written to the output file
  TDateTime date = 0;
  TDateTime lastModified = 0;
  TDateTime expires = 0;
  std::unique_ptr<TnvStream> stream;

 private:
  bool OpenLocalFile(const std::string& path);
  bool Connect(TnvEventThread& thread, const std::string& user, const std::string& password);
  os::HttpRequest Request() const;
  void AskForCredentials(TnvEventThread& thread, os::HttpCredentials& server, bool& tryAgain);
  bool RaiseHeaderInfo(TnvEventThread& thread);
  bool OpenStream();
  void ReadBody(TnvEventThread& thread);
  std::int64_t ReadChunk(std::vector<char>& buffer);
  void RaiseProgress(TnvEventThread& thread);
  void Conclude();
  bool Detached();

  TnvCustomHTTP* const owner_;  // touched only on the user-interface thread, in hand-offs
  const Settings settings_;
  const os::Platform platform_;
  std::chrono::steady_clock::time_point start_;
  os::HttpCredentials proxyCredentials_;
  std::ifstream localFile_;
  bool isLocalFile_ = false;
  unsigned localPermissions_ = 0;  // the local file's permission bits, which its copy keeps
  bool readFailed_ = false;
  bool writeFailed_ = false;
  bool tooLarge_ = false;

  std::mutex mutex_;  // guards `stream` and the two below against Abort and ReleaseStream
  bool detached_ = false;
  std::unique_ptr<os::IHttpExchange> exchange_;
};

}  // namespace telvix
