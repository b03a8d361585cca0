/*
 * Assembles the Linux Platform: one object per service, each from its POSIX, GIO, OpenSSL, libcurl
 * or XDG implementation, handed out through shared pointers so every holder uses the same
 * instance.
 */
#include "os/posix/PosixPlatform.h"

#include <memory>

#include "os/posix/CurlHttpTransport.h"
#include "os/posix/GioShell.h"
#include "os/posix/GioStreamHandoff.h"
#include "os/posix/NiceThreadScheduler.h"
#include "os/posix/OpenSslCrypto.h"
#include "os/posix/PosixFiles.h"
#include "os/posix/PosixNetwork.h"
#include "os/posix/PosixProcesses.h"
#include "os/posix/PosixTextCodec.h"
#include "os/posix/PosixTimeZone.h"
#include "os/posix/XdgAutoStart.h"

namespace os::posix {

// Every call builds fresh objects, so two platforms share nothing: each PosixFiles holds its own
// upgrade lock descriptor, and each GioStreamHandoff its own player slots.
Platform MakePlatform() {
  Platform platform;
  platform.files = std::make_shared<PosixFiles>();
  platform.processes = std::make_shared<PosixProcesses>();
  platform.shell = std::make_shared<GioShell>();
  platform.handoff = std::make_shared<GioStreamHandoff>();
  platform.autoStart = std::make_shared<XdgAutoStart>();
  platform.network = std::make_shared<PosixNetwork>();
  platform.timeZone = std::make_shared<PosixTimeZone>();
  platform.crypto = std::make_shared<OpenSslCrypto>();
  platform.text = std::make_shared<PosixTextCodec>();
  platform.http = std::make_shared<CurlHttpTransport>();
  platform.threads = std::make_shared<NiceThreadScheduler>();
  return platform;
}

}  // namespace os::posix
