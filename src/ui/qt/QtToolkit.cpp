#include "ui/qt/QtToolkit.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QMessageBox>
#include <QScreen>
#include <QThread>

#include "ui/StartupTrace.h"
#include "ui/qt/QtConvert.h"
#include "ui/qt/QtNotifyArea.h"
#include "ui/qt/QtPeers.h"
#include "ui/qt/QtWebBrowser.h"

namespace ui::qt {

QtToolkit::QtToolkit(bool webViews)
    : receiver_(new QObject), webViews_(std::make_unique<WebViewHost>(webViews)) {
  QApplication::setQuitOnLastWindowClosed(false);
  SetFirstPaintHandler([this] {
    TraceStartup("first paint");
    painted_ = true;
    for (const auto& work : std::exchange(afterFirstPaint_, {})) work();
    TraceStartup("start-up finished");
    webViews_->Load();
    TraceStartup("web-view module loaded");
  });
}

void QtToolkit::AfterFirstPaint(const std::function<void()>& work) {
  if (painted_) {
    work();
    return;
  }
  afterFirstPaint_.push_back(work);
}

QtToolkit::~QtToolkit() {
  quitting_ = true;
  SetFirstPaintHandler(nullptr);
  delete receiver_;
}

std::unique_ptr<IFormPeer> QtToolkit::CreateForm(TForm& form) { return MakeFormPeer(form); }
std::unique_ptr<IPeer> QtToolkit::CreateLabel(TLabel& label) { return MakeLabelPeer(label); }
std::unique_ptr<IPeer> QtToolkit::CreateImage(TImage& image) { return MakeImagePeer(image); }
std::unique_ptr<IPeer> QtToolkit::CreateButton(TButton& button) { return MakeButtonPeer(button); }
std::unique_ptr<IPeer> QtToolkit::CreateEdit(TEdit& edit) { return MakeEditPeer(edit); }
std::unique_ptr<IPeer> QtToolkit::CreateMemo(TMemo& memo) { return MakeMemoPeer(memo); }
std::unique_ptr<IPeer> QtToolkit::CreatePanel(TPanel& panel) { return MakePanelPeer(panel); }
std::unique_ptr<IPeer> QtToolkit::CreateTimer(TTimer& timer) { return MakeTimerPeer(timer); }
std::unique_ptr<IPopupMenuPeer> QtToolkit::CreatePopupMenu(TPopupMenu& menu) {
  return MakePopupMenuPeer(menu);
}
std::unique_ptr<IPeer> QtToolkit::CreateMainMenu(TMainMenu& menu) { return MakeMainMenuPeer(menu); }
std::unique_ptr<IWebBrowserPeer> QtToolkit::CreateWebBrowser(TWebBrowser& browser) {
  return MakeWebBrowserPeer(browser, *webViews_);
}

std::unique_ptr<INotifyAreaPeer> QtToolkit::CreateNotifyArea(INotifyAreaSink& sink) {
  return MakeNotifyAreaPeer(sink);
}

std::unique_ptr<IPeer> QtToolkit::CreateProgressBar(TProgressBar& bar) {
  return MakeProgressBarPeer(bar);
}
std::unique_ptr<IPeer> QtToolkit::CreateGroupBox(TGroupBox& box) { return MakeGroupBoxPeer(box); }
std::unique_ptr<IPeer> QtToolkit::CreateBevel(TBevel& bevel) { return MakeBevelPeer(bevel); }

TPoint QtToolkit::MeasureText(const TFont& font, const std::string& text, int wrapWidth) {
  const QFontMetrics metrics(ToQFont(font));
  const int flags = wrapWidth > 0 ? int(Qt::TextWordWrap) : 0;
  const QRect box = metrics.boundingRect(QRect(0, 0, wrapWidth > 0 ? wrapWidth : 100000, 100000),
                                         flags, ToDisplayText(text));
  return {box.width(), box.height()};
}

TPoint QtToolkit::WorkAreaSize() {
  // The screen windows are centred on (FormPeer::Centre).
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return {};
  const QSize size = screen->availableGeometry().size();
  return {size.width(), size.height()};
}

void QtToolkit::SetApplicationVisible(bool) {
  // A window's taskbar entry comes and goes with the window itself here; there is no separate
  // application window to hide or restore.
}

TShiftState QtToolkit::KeyboardShiftState() {
  const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
  TShiftState shift = 0;
  if (mods & Qt::ShiftModifier) shift |= ssShift;
  if (mods & Qt::ControlModifier) shift |= ssCtrl;
  if (mods & Qt::AltModifier) shift |= ssAlt;
  return shift;
}

void QtToolkit::SetTitle(const std::string& title) {
  // Not the display name: Qt would append that to every window title, and the bar's window
  // must keep its own.
  QApplication::setApplicationName(ToQString(title));
}

void QtToolkit::RunLoop() {
  if (!quitting_) QApplication::exec();
}

void QtToolkit::Quit() {
  quitting_ = true;
  // Not quit(): that first asks every window to close, and a window whose closing only hides it
  // (a portal window) would call the whole quit off.
  QCoreApplication::exit(0);
}

void QtToolkit::ProcessMessages() { QApplication::processEvents(); }

bool QtToolkit::RunOnUiThread(const std::function<void()>& fn) {
  if (QThread::currentThread() == receiver_->thread()) {
    fn();
    return true;
  }
  if (quitting_) return false;
  return QMetaObject::invokeMethod(receiver_, fn, Qt::BlockingQueuedConnection);
}

int QtToolkit::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (flags & 0xF0u) {
    case MB_ICONERROR:
      icon = QMessageBox::Critical;
      break;
    case MB_ICONQUESTION:
      icon = QMessageBox::Question;
      break;
    case MB_ICONWARNING:
      icon = QMessageBox::Warning;
      break;
    case MB_ICONINFORMATION:
      icon = QMessageBox::Information;
      break;
    default:
      break;
  }
  QMessageBox::StandardButtons buttons = QMessageBox::Ok;
  if ((flags & 0x0Fu) == MB_YESNO) buttons = QMessageBox::Yes | QMessageBox::No;
  if ((flags & 0x0Fu) == MB_OKCANCEL) buttons = QMessageBox::Ok | QMessageBox::Cancel;
  QMessageBox box(icon, ToQString(caption), ToQString(text), buttons);
  // Above every window of ours, also one that stays on top (the bar, the upgrade wizard): a
  // question behind it could be neither seen nor answered. No parent: a window of ours may go
  // away while the box is open.
  box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  switch (box.exec()) {
    case QMessageBox::Yes:
      return IDYES;
    case QMessageBox::No:
      return IDNO;
    case QMessageBox::Cancel:
      return IDCANCEL;
    default:
      return IDOK;
  }
}

void QtToolkit::SetOpenExternal(std::function<void(const std::string&)> open) {
  webViews_->SetOpenExternal(std::move(open));
}

bool QtToolkit::GetCursorPos(TPoint& pos) {
  const QPoint p = QCursor::pos();
  pos = {p.x(), p.y()};
  return true;
}

}  // namespace ui::qt
