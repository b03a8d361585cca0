// The taskbar notification area as the component layer offers it: one icon with a tooltip,
// the mouse messages the icon receives, and the application-level events a notification-area
// component reacts to. A backend delivers what its platform can (see docs/notification-area.md).
#pragma once

#include <memory>
#include <string>

namespace ui {

enum class TTrayMessage {
  MouseMove,
  LButtonDown,
  LButtonUp,
  LButtonDblClk,
  RButtonDown,
  RButtonUp,
  MButtonDown,
  MButtonUp,
};

// What the backend reports; on the user-interface thread.
class INotifyAreaSink {
 public:
  INotifyAreaSink() = default;
  INotifyAreaSink(const INotifyAreaSink&) = delete;
  INotifyAreaSink& operator=(const INotifyAreaSink&) = delete;
  virtual void TrayMessage(TTrayMessage message) = 0;
  // The session is ending; the answer 1 lets it end.
  virtual int QueryEndSession() = 0;
  // The notification area was created anew (its host restarted): icons must be added again.
  virtual void TrayHostRestarted() = 0;
  // The application was minimised.
  virtual void ApplicationMinimized() = 0;

 protected:
  ~INotifyAreaSink() = default;
};

class INotifyAreaPeer {
 public:
  INotifyAreaPeer() = default;
  INotifyAreaPeer(const INotifyAreaPeer&) = delete;
  INotifyAreaPeer& operator=(const INotifyAreaPeer&) = delete;
  virtual ~INotifyAreaPeer() = default;
  // `icon` is a resource name; an empty tip shows none. Each returns whether it succeeded.
  virtual bool Add(const std::string& icon, const std::string& tip) = 0;
  virtual bool Modify(const std::string& icon, const std::string& tip) = 0;
  virtual bool Delete() = 0;
};

}  // namespace ui
