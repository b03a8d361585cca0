/*
 * Maps Qt mouse buttons and modifiers onto the component layer's, and pushes a control's common
 * properties onto its widget. ControlPeer applies all six common properties once at construction,
 * then one per tag that Changed receives. ParentWidget and WidgetOf reach widgets through each
 * control's peer.
 */
#include "ui/qt/QtPeerBase.h"

#include "ui/qt/QtConvert.h"

namespace ui::qt {

TMouseButton ToButton(Qt::MouseButton button) {
  if (button == Qt::RightButton) return TMouseButton::mbRight;
  if (button == Qt::MiddleButton) return TMouseButton::mbMiddle;
  // Any button other than right or middle, including no button, counts as left.
  return TMouseButton::mbLeft;
}

TShiftState ToShift(const QMouseEvent& e) {
  TShiftState shift = 0;
  const auto mods = e.modifiers();
  if (mods & Qt::ShiftModifier) shift |= ssShift;
  if (mods & Qt::ControlModifier) shift |= ssCtrl;
  if (mods & Qt::AltModifier) shift |= ssAlt;
  // On a press, buttons() already holds the pressed button, but on a release it no longer does;
  // or-ing in button() keeps the button that caused the event in the state.
  const auto buttons = e.buttons() | e.button();
  if (buttons & Qt::LeftButton) shift |= ssLeft;
  if (buttons & Qt::RightButton) shift |= ssRight;
  if (buttons & Qt::MiddleButton) shift |= ssMiddle;
  return shift;
}

void ApplyCommon(QWidget& w, const TControl& c, TProp what) {
  switch (what) {
    case TProp::Bounds:
      w.setGeometry(c.Left(), c.Top(), c.Width(), c.Height());
      break;
    case TProp::Visible:
      w.setVisible(c.Visible());
      break;
    case TProp::Enabled:
      w.setEnabled(c.Enabled());
      break;
    case TProp::Cursor:
      // Only the hand cursor is distinguished; every other cursor value becomes the arrow.
      w.setCursor(c.Cursor() == TCursor::crHandPoint ? Qt::PointingHandCursor : Qt::ArrowCursor);
      break;
    case TProp::Hint:
      w.setToolTip(c.ShowHint() ? ToQString(c.Hint()) : QString());
      break;
    case TProp::Font:
      w.setFont(ToQFont(c.Font()));
      // Also repaints, for widgets that draw with the control's font in their own paint code.
      w.update();
      break;
    default:
      w.update();
      break;
  }
}

ControlPeer::ControlPeer(QWidget* widget, TControl& control)
    : WidgetPeer(widget), control_(control) {
  // Bounds comes before Visible, so the widget has its place before it can be shown.
  for (TProp p :
       {TProp::Bounds, TProp::Visible, TProp::Enabled, TProp::Cursor, TProp::Hint, TProp::Font}) {
    ApplyCommon(*widget_, control_, p);
  }
}

void ControlPeer::Changed(TProp what) { ApplyCommon(*widget_, control_, what); }

QWidget* ParentWidget(const TControl& control) {
  // The control must have a parent, and that parent's peer must derive from QtWidgetPeer;
  // otherwise the dynamic_cast on a reference throws std::bad_cast.
  return dynamic_cast<const QtWidgetPeer&>(*control.Parent()->Peer()).ClientWidget();
}

QWidget* WidgetOf(const TControl& control) {
  return dynamic_cast<const QtWidgetPeer&>(*control.Peer()).Widget();
}

}  // namespace ui::qt
