// The Linux platform: every service of os/Platform.h, built once by the entry point.
#pragma once

#include "os/Platform.h"

namespace os::posix {

// GIO for the shell and the players, libcurl for HTTP, OpenSSL for signatures, iconv for GBK,
// nice values for thread priorities, XDG autostart entries.
Platform MakePlatform();

}  // namespace os::posix
