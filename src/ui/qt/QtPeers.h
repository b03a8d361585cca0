// Peers of the Qt backend: each control is drawn by one QWidget that forwards input to it.
// QtFormPeer.cpp holds the forms', QtControlPeers.cpp the controls' inside them, QtMenuPeers.cpp
// the menus', QtTimerPeer.cpp the timers', QtWebBrowser.cpp the web browsers'; QtPeerBase.h what
// they share.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "ui/Controls.h"
#include "ui/Form.h"
#include "ui/Menus.h"
#include "ui/Toolkit.h"

namespace ui::qt {

// Every widget peer can hand out its widget, so children find their parent's.
class QtWidgetPeer {
 public:
  QtWidgetPeer() = default;
  QtWidgetPeer(const QtWidgetPeer&) = delete;
  QtWidgetPeer& operator=(const QtWidgetPeer&) = delete;
  virtual ~QtWidgetPeer() = default;
  virtual QWidget* Widget() const = 0;
  // Where child controls go: the widget itself, or a form's client area below its menu bar.
  virtual QWidget* ClientWidget() const { return Widget(); }
};

// Holds the web views until the web-view module is loaded, then creates them and replays what
// was asked of them meanwhile.
class WebViewHost;

// The widget of a control's peer (the control must have a Qt peer).
QWidget* WidgetOf(const TControl& control);

std::unique_ptr<IFormPeer> MakeFormPeer(TForm& form);
std::unique_ptr<IPeer> MakeLabelPeer(TLabel& label);
std::unique_ptr<IPeer> MakeImagePeer(TImage& image);
std::unique_ptr<IPeer> MakeButtonPeer(TButton& button);
std::unique_ptr<IPeer> MakeEditPeer(TEdit& edit);
std::unique_ptr<IPeer> MakeMemoPeer(TMemo& memo);
std::unique_ptr<IPeer> MakePanelPeer(TPanel& panel);
std::unique_ptr<IPeer> MakeTimerPeer(TTimer& timer);
std::unique_ptr<IPopupMenuPeer> MakePopupMenuPeer(TPopupMenu& menu);
std::unique_ptr<IPeer> MakeMainMenuPeer(TMainMenu& menu);
std::unique_ptr<IPeer> MakeProgressBarPeer(TProgressBar& bar);
std::unique_ptr<IPeer> MakeGroupBoxPeer(TGroupBox& box);
std::unique_ptr<IPeer> MakeBevelPeer(TBevel& bevel);
std::unique_ptr<IWebBrowserPeer> MakeWebBrowserPeer(TWebBrowser& browser, WebViewHost& host);
// Called once after the first form painted.
void SetFirstPaintHandler(std::function<void()> handler);

}  // namespace ui::qt
