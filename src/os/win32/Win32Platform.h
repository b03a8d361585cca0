// The Windows platform: every service of os/Platform.h, built once by the entry point.
#pragma once

#include "os/Platform.h"

namespace os::win32 {

Platform MakePlatform();

}  // namespace os::win32
