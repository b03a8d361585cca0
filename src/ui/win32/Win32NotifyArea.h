// The notification-area icon of the Win32 backend (Shell_NotifyIconW); internal to the backend
// and its tests.
#pragma once

#include "os/win32/WindowsApi.h"

#include <cstddef>
#include <memory>
#include <string>

#include "ui/NotifyArea.h"

namespace ui::win32 {

class Win32Toolkit;

// The message the shell sends the icon's window for its mouse activity.
inline constexpr UINT kTrayCallbackMessage = WM_USER + 1024;
// The longest tooltip the shell takes, in UTF-16 units (its buffer holds one more, the end).
inline constexpr std::size_t kMaxTrayTip = 127;

std::unique_ptr<INotifyAreaPeer> MakeNotifyAreaPeer(Win32Toolkit& toolkit, INotifyAreaSink& sink);
// The tooltip as the shell gets it: at most kMaxTrayTip units, never half a character.
std::wstring TrayTip(const std::string& tip);
// The hidden window that receives the icon's messages; null for a peer of another backend.
HWND NotifyAreaWindow(const INotifyAreaPeer& peer);

}  // namespace ui::win32
