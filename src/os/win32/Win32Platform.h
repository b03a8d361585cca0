// The Windows platform: every service of os/Platform.h, built once by the entry point.
#pragma once

#include "os/win32/WindowsApi.h"

#include <functional>

#include "os/Platform.h"

namespace os::win32 {

// `ownerWindow` gives the window the shell's questions and messages belong to (the bar's), at
// the moment of each opening; without it they have none.
Platform MakePlatform(std::function<HWND()> ownerWindow = {});

}  // namespace os::win32
