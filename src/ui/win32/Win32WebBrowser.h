// The web browser of the Windows backend: the system's WebBrowser control, in-place active in a
// window of ours (the browser's area) through a small site of our own. The control is made when
// the browser is first asked to show a page; where the system cannot make one, the area stays
// blank and the program runs on.
#pragma once

#include "os/win32/WindowsApi.h"

#include <string>

#include "ui/Controls.h"

namespace ui::win32 {

// Whether the control shows addresses of this scheme itself; the others go to the handler
// registered for their scheme. An address without a scheme, or with a drive letter in its place,
// is shown.
bool DisplayedScheme(const std::string& address);

// A key message for a window inside a browser's area: the control translates it first (its own
// accelerators, Tab between the page's fields); whatever it leaves goes to the window as usual,
// never to the form's dialog keys. False for messages of other windows.
bool DispatchBrowserKey(MSG& msg);

// What the browser's control reports, for the backend's tests.
struct BrowserControlState {
  HWND window = nullptr;  // the control's own window; null while there is no control
  std::string requested;  // the address of the control's last BeforeNavigate2 event
  std::string location;   // the control's LocationURL
};
BrowserControlState BrowserControlStateOf(const TWebBrowser& browser);

}  // namespace ui::win32
