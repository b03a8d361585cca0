// What the Qt peers share: mouse forwarding, the properties every control has, and the peer
// classes the control peers derive from. Internal to the Qt backend.
#pragma once

#include <QMenuBar>
#include <QMouseEvent>
#include <QWidget>

#include "ui/qt/QtPeers.h"

namespace ui::qt {

TMouseButton ToButton(Qt::MouseButton button);
TShiftState ToShift(const QMouseEvent& e);

// Forwards the mouse to its control: presses, releases, moves (also without a button down),
// and a click when the left button is released over the control it was pressed on.
template <typename Base>
class Forwarding : public Base {
 public:
  Forwarding(TControl& control, QWidget* parent) : Base(parent), control_(control) {
    this->setMouseTracking(true);
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) leftPressed_ = true;
    const QPoint p = e->position().toPoint();
    control_.MouseDown(ToButton(e->button()), ToShift(*e), p.x(), p.y());
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    const QPoint p = e->position().toPoint();
    const bool click = e->button() == Qt::LeftButton && leftPressed_ && this->rect().contains(p);
    if (e->button() == Qt::LeftButton) leftPressed_ = false;
    if (click) control_.Click();
    control_.MouseUp(ToButton(e->button()), ToShift(*e), p.x(), p.y());
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    const QPoint p = e->position().toPoint();
    control_.MouseMove(ToShift(*e), p.x(), p.y());
  }

  TControl& control_;

 private:
  bool leftPressed_ = false;
};

// Applies the properties every control has (Bounds, Visible, Enabled, Cursor, Hint, Font);
// any other tag repaints the widget, which draws from its control.
void ApplyCommon(QWidget& w, const TControl& c, TProp what);

template <typename W, typename PeerBase = IPeer>
class WidgetPeer : public PeerBase, public QtWidgetPeer {
 public:
  explicit WidgetPeer(W* widget) : widget_(widget) {}
  ~WidgetPeer() override { delete widget_; }
  QWidget* Widget() const override { return widget_; }

 protected:
  W* widget_;
};

// A control's peer that shows the properties every control has.
class ControlPeer : public WidgetPeer<QWidget> {
 public:
  ControlPeer(QWidget* widget, TControl& control);
  void Changed(TProp what) override;

 private:
  TControl& control_;
};

// A control with properties of its own that its widget shows: Apply handles those and returns
// false for the ones every control has.
template <typename C, typename W>
class TypedPeer : public ControlPeer {
 public:
  TypedPeer(W* view, C& control) : ControlPeer(view, control), control_(control), view_(view) {}
  void Changed(TProp what) override {
    if (!Apply(what)) ControlPeer::Changed(what);
  }

 protected:
  virtual bool Apply(TProp what) = 0;
  C& control_;
  W* view_;
};

// The widget a control's own widget goes into: its parent's client area.
QWidget* ParentWidget(const TControl& control);

// Puts the menu bar above the form's client area; the window grows by its height.
void SetFormMenuBar(const TForm& form, QMenuBar* bar);

}  // namespace ui::qt
