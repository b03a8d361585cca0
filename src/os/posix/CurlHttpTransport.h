// HTTP and HTTPS exchanges with libcurl (docs/http-transport.md tells where it differs from
// the classic Internet library). Each exchange drives one easy handle through its own multi
// handle, so that Abort can wake a blocked wait from any thread (curl_multi_wakeup).
#pragma once

#include "os/HttpTransport.h"

namespace os::posix {

class CurlHttpTransport : public IHttpTransport {
 public:
  CurlHttpTransport();
  std::unique_ptr<IHttpExchange> Open(const HttpRequest& request, IHttpProgress* progress) override;
};

// The bypass list of the classic proxy settings ("127.0.0.1;*.example.com <local>") as
// libcurl's no-proxy list ("127.0.0.1,.example.com"). Exposed for tests.
std::string CurlNoProxyList(const std::string& bypass);

}  // namespace os::posix
