// HTTP and HTTPS exchanges over the system's Internet library (WinInet), synchronous calls on the
// worker thread. Redirects are followed here rather than inside the library, so that only http
// and https addresses are followed and each one is reported; Abort closes the exchange's handles
// from any thread, which makes a blocked call return (docs/http-transport.md).
#pragma once

#include <string>

#include "os/HttpTransport.h"

namespace os::win32 {

class WinInetTransport : public IHttpTransport {
 public:
  std::unique_ptr<IHttpExchange> Open(const HttpRequest& request, IHttpProgress* progress) override;
};

}  // namespace os::win32
