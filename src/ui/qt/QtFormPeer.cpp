#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <utility>

#include "ui/Application.h"
#include "ui/qt/QtConvert.h"
#include "ui/qt/QtPeerBase.h"
#include "ui/qt/QtX11.h"

namespace ui::qt {

namespace {

std::function<void()>& FirstPaintHandler() {
  static std::function<void()> handler;
  return handler;
}

class FormWidget : public Forwarding<QWidget> {
 public:
  explicit FormWidget(TForm& form) : Forwarding(form, nullptr), form_(form) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    client_ = new QWidget(this);
    layout->addWidget(client_);
  }
  QWidget* Client() const { return client_; }
  // The menu bar above the client area; the window grows by its height.
  void SetMenuBar(QMenuBar* bar) {
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, bar);
    menuBar_ = bar;
  }
  int MenuBarHeight() const { return menuBar_ != nullptr ? menuBar_->sizeHint().height() : 0; }
  // Before a hidden window is shown again: once minimised, it would be mapped minimised.
  void ForgetMinimized() {
    if (!wasMinimized_ || isVisible()) return;
    wasMinimized_ = false;
    ResetIconicStateHint(*this);
  }

 protected:
  void closeEvent(QCloseEvent* e) override {
    // The form decides what closing means: hide it, or end the program.
    e->ignore();
    form_.Close();
  }
  void keyPressEvent(QKeyEvent* e) override {
    // Keys no control took: Enter presses the default button, Escape the cancel button.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
      form_.DialogKey(TDialogKey::Enter);
    } else if (e->key() == Qt::Key_Escape) {
      form_.DialogKey(TDialogKey::Escape);
    } else {
      QWidget::keyPressEvent(e);
    }
  }
  void changeEvent(QEvent* e) override {
    if (e->type() == QEvent::WindowStateChange && isMinimized()) wasMinimized_ = true;
    Forwarding::changeEvent(e);
  }
  void moveEvent(QMoveEvent*) override { Sync(); }
  void resizeEvent(QResizeEvent*) override { Sync(); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), ToQColor(form_.Color()));
    if (auto& handler = FirstPaintHandler()) {
      // Once, after the first window reached the screen: start the deferred work.
      QTimer::singleShot(0, std::exchange(handler, nullptr));
    }
  }

 private:
  void Sync() {
    if (!isVisible()) return;
    const QPoint at = frameGeometry().topLeft();
    form_.BoundsChangedByPlatform(at.x(), at.y(), width(), height() - MenuBarHeight());
  }
  TForm& form_;
  QWidget* client_ = nullptr;
  QMenuBar* menuBar_ = nullptr;
  bool wasMinimized_ = false;
};

class FormPeer : public WidgetPeer<FormWidget, IFormPeer> {
 public:
  explicit FormPeer(TForm& form) : WidgetPeer(new FormWidget(form)), form_(form) {
    widget_->setAttribute(Qt::WA_QuitOnClose, false);
    ApplyFlags();
    ApplyBounds();
  }
  void Changed(TProp what) override {
    switch (what) {
      case TProp::Caption:
        widget_->setWindowTitle(ToQString(WindowTitle()));
        break;
      case TProp::Border:
      case TProp::StayOnTop:
        ApplyFlags();  // both are window flags, set together
        break;
      case TProp::Bounds:
        ApplyBounds();
        break;
      case TProp::Visible:
        if (form_.Visible()) {
          widget_->setWindowModality(form_.Modal() ? Qt::ApplicationModal : Qt::NonModal);
          if (form_.Position() == TPosition::poScreenCenter) Centre();
          widget_->ForgetMinimized();
          widget_->show();
        } else {
          widget_->hide();
          if (modalLoop_ != nullptr) modalLoop_->quit();
        }
        break;
      case TProp::Icon:
        widget_->setWindowIcon(form_.Icon().empty() ? QIcon() : QIcon(LoadPicture(form_.Icon())));
        break;
      default:
        ApplyCommon(*widget_, form_, what);
        break;
    }
  }
  void BringToFront() override {
    if (widget_->isMinimized()) widget_->showNormal();
    widget_->raise();
    widget_->activateWindow();
  }
  void Minimize() override { widget_->showMinimized(); }
  // The main form's window is the application's taskbar entry, which carries the application's
  // title; the form's own caption stays what it is.
  std::string WindowTitle() const {
    const TApplication& app = form_.App();
    if (app.MainForm() == &form_ && !app.Title().empty()) return app.Title();
    return form_.Caption();
  }
  void RunModal() override {
    QEventLoop loop;
    modalLoop_ = &loop;
    // The loop also ends when the window is hidden from elsewhere.
    QObject::connect(widget_, &QObject::destroyed, &loop, &QEventLoop::quit);
    if (form_.ModalResult() == mrNone && widget_->isVisible()) loop.exec();
    modalLoop_ = nullptr;
  }
  void ModalResultSet() override {
    if (modalLoop_ != nullptr) modalLoop_->quit();
  }
  QWidget* ClientWidget() const override { return widget_->Client(); }
  void SetMenuBar(QMenuBar* bar) {
    widget_->SetMenuBar(bar);
    ApplyBounds();
  }
  void StartSystemMove() override {
    if (QWindow* window = widget_->windowHandle()) window->startSystemMove();
  }

 private:
  void ApplyFlags() {
    Qt::WindowFlags flags = Qt::Window;
    if (form_.BorderStyle() == TFormBorderStyle::bsNone) {
      flags |= Qt::FramelessWindowHint;
    } else {
      flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
      if (form_.BorderIcons() & biSystemMenu) flags |= Qt::WindowCloseButtonHint;
      if (form_.BorderIcons() & biMaximize) flags |= Qt::WindowMaximizeButtonHint;
      if (form_.BorderIcons() & biMinimize) flags |= Qt::WindowMinimizeButtonHint;
    }
    if (form_.StayOnTop()) flags |= Qt::WindowStaysOnTopHint;
    if (widget_->windowFlags() == flags) return;
    const bool shown = widget_->isVisible();
    widget_->setWindowFlags(flags);
    if (shown) widget_->show();
  }
  void ApplyBounds() {
    // A fixed border: the client size is the design size. A window that can be maximised
    // keeps the design size as its smallest.
    const int height = form_.Height() + widget_->MenuBarHeight();
    if (form_.BorderIcons() & biMaximize) {
      widget_->setMinimumSize(form_.Width(), height);
      widget_->resize(form_.Width(), height);
    } else {
      widget_->setFixedSize(form_.Width(), height);
    }
    if (form_.Position() == TPosition::poDesigned) widget_->move(form_.Left(), form_.Top());
  }
  void Centre() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    QRect area = screen->availableGeometry();
    QSize size = widget_->frameGeometry().size();
    widget_->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
  }
  TForm& form_;
  QEventLoop* modalLoop_ = nullptr;
};

}  // namespace

void SetFormMenuBar(const TForm& form, QMenuBar* bar) {
  dynamic_cast<FormPeer&>(*form.Peer()).SetMenuBar(bar);
}

std::unique_ptr<IFormPeer> MakeFormPeer(TForm& form) { return std::make_unique<FormPeer>(form); }

void SetFirstPaintHandler(std::function<void()> handler) {
  FirstPaintHandler() = std::move(handler);
}

}  // namespace ui::qt
