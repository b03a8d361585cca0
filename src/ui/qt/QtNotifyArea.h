// The notification area on Linux: QSystemTrayIcon, which uses a StatusNotifierItem host where
// the desktop has one and an XEmbed tray otherwise. See docs/notification-area.md for what each
// protocol reports.
#pragma once

#include <memory>

#include "ui/NotifyArea.h"

namespace ui::qt {

std::unique_ptr<INotifyAreaPeer> MakeNotifyAreaPeer(INotifyAreaSink& sink);

}  // namespace ui::qt
