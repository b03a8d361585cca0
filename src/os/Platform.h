// Everything the core reaches of the operating system, gathered in one object: the entry point
// builds the platform's services once and hands this down; no core code calls an operating-
// system function of its own. Each service is shared, so a worker that outlives its owner (an
// abandoned transfer) still holds what it uses.
//
// A platform implements exactly these interfaces (and the component layer's, ui/Toolkit.h and
// ui/NotifyArea.h); the replacement helper, a program of its own, implements os/Replacement.h.
#pragma once

#include <memory>

#include "os/AutoStart.h"
#include "os/Crypto.h"
#include "os/Files.h"
#include "os/HttpTransport.h"
#include "os/Network.h"
#include "os/Processes.h"
#include "os/Shell.h"
#include "os/StreamHandoff.h"
#include "os/Text.h"
#include "os/ThreadScheduler.h"
#include "os/TimeZone.h"

namespace os {

struct Platform {
  std::shared_ptr<IFiles> files;
  std::shared_ptr<IProcesses> processes;
  std::shared_ptr<IShell> shell;            // addresses to their handlers, command lines
  std::shared_ptr<IStreamHandoff> handoff;  // the bar's two player slots
  std::shared_ptr<IAutoStart> autoStart;
  std::shared_ptr<INetwork> network;
  std::shared_ptr<ITimeZone> timeZone;
  std::shared_ptr<ICrypto> crypto;
  std::shared_ptr<ITextCodec> text;
  std::shared_ptr<IHttpTransport> http;
  // Worker threads' priorities; empty leaves them as the system makes them.
  std::shared_ptr<IThreadScheduler> threads;
};

}  // namespace os
