// What the Qt backend does directly with the X server, where Qt itself falls short.
#pragma once

class QWidget;

namespace ui::qt {

// Sets the window's ICCCM initial-state hint back to "normal". Qt leaves it "iconic" once it
// has minimised a window, even after the window manager restored it, so the window would be
// mapped minimised the next time it is shown. Does nothing off X11 or without a native window.
void ResetIconicStateHint(QWidget& window);

}  // namespace ui::qt
