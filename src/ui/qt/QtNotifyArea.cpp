#include "ui/qt/QtNotifyArea.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEvent>
#include <QMouseEvent>
#include <QSessionManager>
#include <QSystemTrayIcon>
#include <QWidget>
#include <utility>

#include "ui/qt/QtConvert.h"

namespace ui::qt {

namespace {

class NotifyAreaPeer : public QObject, public INotifyAreaPeer {
 public:
  explicit NotifyAreaPeer(INotifyAreaSink& sink) : sink_(sink) {
    // What a tray reports is an activation, not presses and releases: each becomes the
    // messages a press and release of that button would have sent.
    connect(&icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
      switch (r) {
        case QSystemTrayIcon::Trigger:
          Trigger();
          break;
        case QSystemTrayIcon::DoubleClick:
          Send({TTrayMessage::LButtonDblClk});
          break;
        case QSystemTrayIcon::Context:
          Send({TTrayMessage::RButtonDown, TTrayMessage::RButtonUp});
          break;
        case QSystemTrayIcon::MiddleClick:
          Send({TTrayMessage::MButtonDown, TTrayMessage::MButtonUp});
          break;
        default:
          break;
      }
    });
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
      if (sink_.QueryEndSession() == 0) manager.cancel();
    });
    qApp->installEventFilter(this);
  }

  bool Add(const std::string& icon, const std::string& tip) override {
    Apply(icon, tip);
    icon_.show();
    return QSystemTrayIcon::isSystemTrayAvailable();
  }
  bool Modify(const std::string& icon, const std::string& tip) override {
    if (!icon_.isVisible()) return false;  // nothing to modify before it was added
    Apply(icon, tip);
    return true;
  }
  bool Delete() override {
    if (!icon_.isVisible()) return false;
    icon_.hide();
    return true;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress &&
        SecondPressOfADoubleClick(static_cast<QMouseEvent&>(*event))) {
      // The menu the first press opened holds the pointer and would swallow this press: close
      // it and take the press as the second half of a double click on the icon.
      secondPress_ = true;
      if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
      return true;
    }
    if (event->type() == QEvent::WindowStateChange) {
      auto* widget = qobject_cast<QWidget*>(watched);
      if (widget != nullptr && widget->isWindow() && widget->isMinimized()) {
        sink_.ApplicationMinimized();
      }
    }
    return false;
  }

 private:
  // A left press on the icon. When it opens a menu (a nested loop until the menu closes), a
  // second press at the same place within the double-click time would only close that menu;
  // it is reported as the double click it is, as on a platform whose icon gets it directly.
  void Trigger() {
    if (inTrigger_) return;
    inTrigger_ = true;
    firstPress_ = QCursor::pos();
    firstPressTime_.start();
    secondPress_ = false;
    Send({TTrayMessage::LButtonDown, TTrayMessage::LButtonUp});
    inTrigger_ = false;
    if (std::exchange(secondPress_, false)) Send({TTrayMessage::LButtonDblClk});
  }
  bool SecondPressOfADoubleClick(const QMouseEvent& press) const {
    return inTrigger_ && !secondPress_ && press.button() == Qt::LeftButton &&
           firstPressTime_.elapsed() <= QApplication::doubleClickInterval() &&
           (press.globalPosition().toPoint() - firstPress_).manhattanLength() <=
               QApplication::startDragDistance();
  }

  void Send(std::initializer_list<TTrayMessage> messages) {
    for (TTrayMessage m : messages) sink_.TrayMessage(m);
  }
  void Apply(const std::string& icon, const std::string& tip) {
    if (icon != iconName_) {
      iconName_ = icon;
      icon_.setIcon(QIcon(LoadPicture(icon)));
    }
    icon_.setToolTip(ToQString(tip));
  }

  INotifyAreaSink& sink_;
  QSystemTrayIcon icon_;
  bool inTrigger_ = false;
  bool secondPress_ = false;
  QPoint firstPress_;
  QElapsedTimer firstPressTime_;
  std::string iconName_;
};

}  // namespace

std::unique_ptr<INotifyAreaPeer> MakeNotifyAreaPeer(INotifyAreaSink& sink) {
  return std::make_unique<NotifyAreaPeer>(sink);
}

}  // namespace ui::qt
