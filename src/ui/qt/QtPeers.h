// Peers of the Qt backend: each control is drawn by one QWidget that forwards input to it.
#pragma once

#include <QWidget>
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
};

// The widget of a control's peer (the control must have a Qt peer).
QWidget* WidgetOf(const TControl& control);

std::unique_ptr<IFormPeer> MakeFormPeer(TForm& form);
std::unique_ptr<IPeer> MakeLabelPeer(TLabel& label);
std::unique_ptr<IPeer> MakeImagePeer(TImage& image);
std::unique_ptr<IPeer> MakeButtonPeer(TButton& button);
std::unique_ptr<IPeer> MakeEditPeer(TEdit& edit);
std::unique_ptr<IPeer> MakePanelPeer(TPanel& panel);
std::unique_ptr<IPeer> MakeTimerPeer(TTimer& timer);
std::unique_ptr<IPopupMenuPeer> MakePopupMenuPeer(TPopupMenu& menu);

}  // namespace ui::qt
