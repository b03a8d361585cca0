/*
 * Builds the Windows Platform by giving each service slot its own newly made shared instance of
 * the matching backend. Each call builds a fresh set, so two platforms share nothing. Only the
 * shell receives the owner-window callback.
 */
#include "os/win32/Win32Platform.h"

#include <memory>
#include <utility>

#include "os/win32/CngCrypto.h"
#include "os/win32/Win32Services.h"
#include "os/win32/WinInetTransport.h"

namespace os::win32 {

Platform MakePlatform(std::function<HWND()> ownerWindow) {
  Platform platform;
  platform.files = std::make_shared<Win32Files>();
  platform.processes = std::make_shared<Win32Processes>();
  platform.shell = std::make_shared<Win32Shell>(std::move(ownerWindow));
  platform.handoff = std::make_shared<Win32StreamHandoff>();
  platform.autoStart = std::make_shared<RegistryAutoStart>();
  platform.network = std::make_shared<Win32Network>();
  platform.timeZone = std::make_shared<Win32TimeZone>();
  platform.crypto = std::make_shared<CngCrypto>();
  platform.text = std::make_shared<Win32TextCodec>();
  platform.http = std::make_shared<WinInetTransport>();
  platform.threads = std::make_shared<Win32ThreadScheduler>();
  return platform;
}

}  // namespace os::win32
