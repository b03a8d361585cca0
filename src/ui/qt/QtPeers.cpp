/*
 * Builds the Qt side of each component. A factory per control type creates a widget, parented to
 * the client area of the control's parent, and wraps it in a peer; the control then reports each
 * property change to that peer through Changed with a TProp tag. Widgets forward mouse input to
 * their control and draw from its current state, so most changes only set a value or trigger a
 * repaint. Forms also run modal loops, carry the menu bar and fire the one-shot first-paint
 * handler. Timers and menus have peers without widgets.
 */
#include "ui/qt/QtPeers.h"

#include <QBitmap>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <utility>

#include "ui/Application.h"
#include "ui/qt/QtConvert.h"
#include "ui/qt/QtX11.h"

namespace ui::qt {

namespace {

// Any other button, or none, counts as left.
TMouseButton ToButton(Qt::MouseButton button) {
  if (button == Qt::RightButton) return TMouseButton::mbRight;
  if (button == Qt::MiddleButton) return TMouseButton::mbMiddle;
  return TMouseButton::mbLeft;
}

TShiftState ToShift(const QMouseEvent& e) {
  TShiftState shift = 0;
  const auto mods = e.modifiers();
  if (mods & Qt::ShiftModifier) shift |= ssShift;
  if (mods & Qt::ControlModifier) shift |= ssCtrl;
  if (mods & Qt::AltModifier) shift |= ssAlt;
  // A release no longer lists its own button in buttons(), so button() is or-ed in.
  const auto buttons = e.buttons() | e.button();
  if (buttons & Qt::LeftButton) shift |= ssLeft;
  if (buttons & Qt::RightButton) shift |= ssRight;
  if (buttons & Qt::MiddleButton) shift |= ssMiddle;
  return shift;
}

// Forwards the mouse to its control: presses, releases, moves (also without a button down),
// and a click when the left button is released over the control it was pressed on.
template <typename Base>
class Forwarding : public Base {
 public:
  // Mouse tracking makes Qt deliver moves with no button held, and MouseMove forwards these too.
  Forwarding(TControl& control, QWidget* parent) : Base(parent), control_(control) {
    this->setMouseTracking(true);
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    // Remembers that the left press began on this widget, so the matching release can count as a
    // click.
    if (e->button() == Qt::LeftButton) leftPressed_ = true;
    const QPoint p = e->position().toPoint();
    control_.MouseDown(ToButton(e->button()), ToShift(*e), p.x(), p.y());
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    const QPoint p = e->position().toPoint();
    // Qt delivers a release to the widget that got the press, even if the pointer has left it. The
    // rect test turns a drag away into a non-click: a press at (5,5) released at (-3,10) gives
    // MouseUp but no Click.
    const bool click = e->button() == Qt::LeftButton && leftPressed_ && this->rect().contains(p);
    if (e->button() == Qt::LeftButton) leftPressed_ = false;
    // Click is reported before MouseUp for the same release.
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

// Applies the properties every control has.
void ApplyCommon(QWidget& w, const TControl& c, TProp what) {
  switch (what) {
    case TProp::Bounds:
      // Coordinates are relative to the parent widget, which is the client area of the control's
      // parent.
      w.setGeometry(c.Left(), c.Top(), c.Width(), c.Height());
      break;
    case TProp::Visible:
      w.setVisible(c.Visible());
      break;
    case TProp::Enabled:
      w.setEnabled(c.Enabled());
      break;
    case TProp::Cursor:
      w.setCursor(c.Cursor() == TCursor::crHandPoint ? Qt::PointingHandCursor : Qt::ArrowCursor);
      break;
    case TProp::Hint:
      // With ShowHint off, the tooltip is cleared even though the control keeps its hint.
      w.setToolTip(c.ShowHint() ? ToQString(c.Hint()) : QString());
      break;
    case TProp::Font:
      w.setFont(ToQFont(c.Font()));
      w.update();
      break;
    default:
      w.update();
      break;
  }
}

template <typename W, typename PeerBase = IPeer>
class WidgetPeer : public PeerBase, public QtWidgetPeer {
 public:
  // The peer owns the widget and deletes it when the peer is destroyed.
  explicit WidgetPeer(W* widget) : widget_(widget) {}
  ~WidgetPeer() override { delete widget_; }
  QWidget* Widget() const override { return widget_; }

 protected:
  W* widget_;
};

class FormPeer;

class LabelWidget : public Forwarding<QWidget> {
 public:
  LabelWidget(TLabel& label, QWidget* parent) : Forwarding(label, parent), label_(label) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // A transparent label skips the fill, so whatever lies behind it shows through.
    if (!label_.Transparent()) p.fillRect(rect(), ToQColor(label_.Color()));
    p.setFont(ToQFont(label_.Font()));
    p.setPen(ToQColor(label_.Font().Color));
    const Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    // With TextSingleLine, Qt prints one line and treats the breaks from ToDisplayText as spaces:
    // "A\r\nB" without word wrap draws "A B". With word wrap, text breaks at the widget's width
    // and at each line break.
    const int flags = static_cast<int>(align.toInt()) |
                      (label_.WordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine);
    p.drawText(rect(), flags, ToDisplayText(label_.Caption()));
  }

 private:
  TLabel& label_;
};

class ControlPeer : public WidgetPeer<QWidget> {
 public:
  // Controls with no properties of their own use this peer directly; the six common properties are
  // applied once so a new widget matches its control.
  ControlPeer(QWidget* widget, TControl& control) : WidgetPeer(widget), control_(control) {
    for (TProp p :
         {TProp::Bounds, TProp::Visible, TProp::Enabled, TProp::Cursor, TProp::Hint, TProp::Font}) {
      ApplyCommon(*widget_, control_, p);
    }
  }
  // Every tag goes to ApplyCommon, which repaints for any tag it does not know.
  void Changed(TProp what) override { ApplyCommon(*widget_, control_, what); }

 private:
  TControl& control_;
};

// A control with properties of its own that its widget shows: Apply handles those and returns
// false for the ones every control has.
template <typename C, typename W>
class TypedPeer : public ControlPeer {
 public:
  TypedPeer(W* view, C& control) : ControlPeer(view, control), control_(control), view_(view) {}
  // Apply sees each tag first. A type that handles a common tag such as Font must do all of that
  // tag's work itself, because ApplyCommon then never runs for it.
  void Changed(TProp what) override {
    if (!Apply(what)) ControlPeer::Changed(what);
  }

 protected:
  virtual bool Apply(TProp what) = 0;
  // The same control as the base's, but held as its own type, so Apply can use type-specific
  // getters without a cast.
  C& control_;
  // The same widget as widget_, held as its own type W.
  W* view_;
};

class ImageWidget : public Forwarding<QWidget> {
 public:
  ImageWidget(TImage& image, QWidget* parent) : Forwarding(image, parent), image_(image) {}
  // Reads the named picture again. An unknown name leaves a null pixmap, so nothing is drawn.
  void Reload() {
    pixmap_ = LoadPicture(image_.Picture());
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    // Without a picture nothing is painted at all, not even a background.
    if (pixmap_.isNull()) return;
    QPainter p(this);
    // Stretch scales the picture to the widget's whole rect, aspect ratio aside. Otherwise it is
    // drawn at its own size from the top-left corner and clipped by the widget.
    if (image_.Stretch()) {
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      p.drawPixmap(rect(), pixmap_);
    } else {
      p.drawPixmap(0, 0, pixmap_);
    }
  }

 private:
  TImage& image_;
  QPixmap pixmap_;
};

class ImagePeer : public TypedPeer<TImage, ImageWidget> {
 public:
  // The picture is loaded here because ControlPeer's constructor applies only the common
  // properties.
  ImagePeer(ImageWidget* widget, TImage& image) : TypedPeer(widget, image) { view_->Reload(); }

 protected:
  bool Apply(TProp what) override {
    if (what != TProp::Picture) return false;
    view_->Reload();
    return true;
  }
};

// One handler for the whole process: SetFirstPaintHandler sets it, and the first form paint takes
// it and empties it.
std::function<void()>& FirstPaintHandler() {
  static std::function<void()> handler;
  return handler;
}

class FormWidget : public Forwarding<QWidget> {
 public:
  explicit FormWidget(TForm& form) : Forwarding(form, nullptr), form_(form) {
    // Zero margins and spacing make the client area fill the window exactly below the menu bar, so
    // client coordinates are design coordinates.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    client_ = new QWidget(this);
    layout->addWidget(client_);
  }
  QWidget* Client() const { return client_; }
  // The menu bar above the client area; the window grows by its height.
  void SetMenuBar(QMenuBar* bar) {
    // Index 0 puts the bar above client_.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, bar);
    menuBar_ = bar;
  }
  // The bar's size hint, not its current height, so ApplyBounds adds and Sync subtracts the same
  // amount.
  int MenuBarHeight() const { return menuBar_ != nullptr ? menuBar_->sizeHint().height() : 0; }
  // Before a hidden window is shown again: once minimised, it would be mapped minimised.
  void ForgetMinimized() {
    // Acts only on a hidden window that was minimised at some point since the last reset.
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
    // Forwarding has no changeEvent of its own, so this call reaches QWidget's.
    if (e->type() == QEvent::WindowStateChange && isMinimized()) wasMinimized_ = true;
    Forwarding::changeEvent(e);
  }
  void moveEvent(QMoveEvent*) override { Sync(); }
  void resizeEvent(QResizeEvent*) override { Sync(); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), ToQColor(form_.Color()));
    // std::exchange empties the handler before the timer is queued, so later paints find nothing
    // and the handler runs exactly once. The zero-delay timer runs it after this paint has
    // finished.
    if (auto& handler = FirstPaintHandler()) {
      // Once, after the first window reached the screen: start the deferred work.
      QTimer::singleShot(0, std::exchange(handler, nullptr));
    }
  }

 private:
  void Sync() {
    // Moves and resizes of a hidden window are not reported, so bounds the peer sets before
    // showing do not flow back into the form.
    if (!isVisible()) return;
    const QPoint at = frameGeometry().topLeft();
    // Left and top are the outer frame's corner, while the size is the inner size less the menu
    // bar: a 322-pixel-high window with a 22-pixel bar reports 300, undoing what ApplyBounds
    // added.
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
    // Closing this window does not quit the application on its own; closeEvent leaves that
    // decision to the form.
    widget_->setAttribute(Qt::WA_QuitOnClose, false);
    ApplyFlags();
    ApplyBounds();
  }
  void Changed(TProp what) override {
    switch (what) {
      case TProp::Caption:
        // Goes through WindowTitle, so the main form may show the application's title instead of
        // its caption.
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
          // Modality is set before show, because Qt applies a window's modality when the window is
          // shown.
          widget_->setWindowModality(form_.Modal() ? Qt::ApplicationModal : Qt::NonModal);
          if (form_.Position() == TPosition::poScreenCenter) Centre();
          widget_->ForgetMinimized();
          widget_->show();
        } else {
          widget_->hide();
          // Hiding the window also ends a RunModal loop in progress.
          if (modalLoop_ != nullptr) modalLoop_->quit();
        }
        break;
      case TProp::Icon:
        // An empty icon name clears the icon.
        widget_->setWindowIcon(form_.Icon().empty() ? QIcon() : QIcon(LoadPicture(form_.Icon())));
        break;
      default:
        ApplyCommon(*widget_, form_, what);
        break;
    }
  }
  void BringToFront() override {
    // A minimised window is restored first; raising and activating alone would leave it minimised.
    if (widget_->isMinimized()) widget_->showNormal();
    widget_->raise();
    widget_->activateWindow();
  }
  void Minimize() override { widget_->showMinimized(); }
  // The main form's window is the application's taskbar entry, which carries the application's
  // title; the form's own caption stays what it is.
  std::string WindowTitle() const {
    const TApplication& app = form_.App();
    // An empty application title falls back to the form's own caption.
    if (app.MainForm() == &form_ && !app.Title().empty()) return app.Title();
    return form_.Caption();
  }
  void RunModal() override {
    QEventLoop loop;
    modalLoop_ = &loop;
    // The loop also ends when the window is hidden from elsewhere.
    QObject::connect(widget_, &QObject::destroyed, &loop, &QEventLoop::quit);
    // If a result is already set or the window is already hidden, nothing would ever quit the
    // loop, so it is not entered and RunModal returns at once.
    if (form_.ModalResult() == mrNone && widget_->isVisible()) loop.exec();
    // The loop lives on this stack frame, so the pointer is cleared before returning; later hides
    // and results then find no loop to quit.
    modalLoop_ = nullptr;
  }
  void ModalResultSet() override {
    // Quits a running RunModal loop; the form's ModalResult is left for RunModal's caller.
    if (modalLoop_ != nullptr) modalLoop_->quit();
  }
  QWidget* ClientWidget() const override { return widget_->Client(); }
  void SetMenuBar(QMenuBar* bar) {
    widget_->SetMenuBar(bar);
    // Re-applies bounds so the window grows by the new bar's height.
    ApplyBounds();
  }
  void StartSystemMove() override {
    // A widget has no native window handle before it is first shown; in that case nothing happens.
    if (QWindow* window = widget_->windowHandle()) window->startSystemMove();
  }

 private:
  void ApplyFlags() {
    Qt::WindowFlags flags = Qt::Window;
    if (form_.BorderStyle() == TFormBorderStyle::bsNone) {
      flags |= Qt::FramelessWindowHint;
    } else {
      // CustomizeWindowHint drops the default title-bar buttons, so only the hints added below
      // appear: BorderIcons of biSystemMenu alone gives a title and a close button.
      flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
      if (form_.BorderIcons() & biSystemMenu) flags |= Qt::WindowCloseButtonHint;
      if (form_.BorderIcons() & biMaximize) flags |= Qt::WindowMaximizeButtonHint;
      if (form_.BorderIcons() & biMinimize) flags |= Qt::WindowMinimizeButtonHint;
    }
    if (form_.StayOnTop()) flags |= Qt::WindowStaysOnTopHint;
    // Unchanged flags return early: setting window flags hides a visible window.
    if (widget_->windowFlags() == flags) return;
    const bool shown = widget_->isVisible();
    widget_->setWindowFlags(flags);
    // The window is shown again, because setting the flags hid it.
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
      // A fixed size also stops the user from resizing the window.
      widget_->setFixedSize(form_.Width(), height);
    }
    // Only a designed position is applied here. A centred form is placed by Centre when shown, and
    // other positions leave placement to the window manager.
    if (form_.Position() == TPosition::poDesigned) widget_->move(form_.Left(), form_.Top());
  }
  void Centre() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    QRect area = screen->availableGeometry();
    QSize size = widget_->frameGeometry().size();
    // The middle of the frame goes to the middle of the available area: an area of 1920 by 1040 at
    // (0,0) has its centre at (959,519), so a 400 by 300 frame moves to (759,369).
    widget_->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
  }
  TForm& form_;
  QEventLoop* modalLoop_ = nullptr;
};

class ButtonWidget : public QPushButton {
 public:
  ButtonWidget(TButton& button, QWidget* parent) : QPushButton(parent) {
    // Enter and Escape are the form's (TForm::DialogKey), not the focused button's.
    setAutoDefault(false);
    // Qt's clicked covers mouse, Space and click() alike, and all of them reach the control's
    // Click.
    connect(this, &QPushButton::clicked, [&button] { button.Click(); });
  }

 protected:
  // Enter presses the button that has the focus, as Space does.
  void keyPressEvent(QKeyEvent* e) override {
    // A disabled button ignores Enter.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && isEnabled()) {
      click();
    } else {
      QPushButton::keyPressEvent(e);
    }
  }
};

// A bitmap button's glyph: the colour of its bottom-left pixel is the background, which does
// not show.
QPixmap GlyphPicture(const std::string& resource) {
  QPixmap picture = LoadPicture(resource);
  // A null picture is returned as is, before any pixel of it is read.
  if (picture.isNull()) return picture;
  const QImage image = picture.toImage();
  picture.setMask(QBitmap::fromImage(
      image.createMaskFromColor(image.pixel(0, image.height() - 1), Qt::MaskInColor)));
  return picture;
}

class ButtonPeer : public TypedPeer<TButton, ButtonWidget> {
 public:
  ButtonPeer(ButtonWidget* widget, TButton& button) : TypedPeer(widget, button) {
    // Goes through Changed, and so through Apply, to set the caption at construction.
    Changed(TProp::Caption);
  }

 protected:
  bool Apply(TProp what) override {
    if (what == TProp::Caption) {
      view_->setText(ToQString(control_.Caption()));
    } else if (what == TProp::Picture) {
      // An empty glyph name clears the icon.
      view_->setIcon(control_.Glyph().empty() ? QIcon() : QIcon(GlyphPicture(control_.Glyph())));
    } else if (what == TProp::Focus) {
      // The Focus tag moves the keyboard focus onto this button.
      view_->setFocus();
    } else if (what == TProp::DefaultButton || what == TProp::CancelButton) {
      // Enter and Escape are the form's; the button looks the same either way.
    } else if (what == TProp::Font) {
      // Font is handled here instead of in ApplyCommon, because a button's text colour lives in
      // the ButtonText role of its palette.
      view_->setFont(ToQFont(control_.Font()));
      QPalette palette = view_->palette();
      palette.setColor(QPalette::ButtonText, ToQColor(control_.Font().Color));
      view_->setPalette(palette);
    } else {
      return false;
    }
    return true;
  }
};

// A text box's font, text colour and background from its control.
void ApplyTextColours(QWidget& view, const TControl& control) {
  view.setFont(ToQFont(control.Font()));
  QPalette palette = view.palette();
  // The Text role colours the typed text, and the Base role fills the entry background.
  palette.setColor(QPalette::Text, ToQColor(control.Font().Color));
  palette.setColor(QPalette::Base, ToQColor(control.Color()));
  view.setPalette(palette);
}

class EditPeer : public TypedPeer<TEdit, QLineEdit> {
 public:
  EditPeer(QLineEdit* widget, TEdit& edit) : TypedPeer(widget, edit) {
    // Qt emits textEdited only for user edits, never for setText, so applying the control's Text
    // does not echo back into TextChangedByUser.
    QObject::connect(view_, &QLineEdit::textEdited,
                     [&edit](const QString& text) { edit.TextChangedByUser(FromQString(text)); });
  }

 protected:
  bool Apply(TProp what) override {
    if (what == TProp::Text) {
      view_->setText(ToQString(control_.Text()));
    } else if (what == TProp::Style) {
      view_->setEchoMode(control_.Password() ? QLineEdit::Password : QLineEdit::Normal);
      view_->setReadOnly(control_.ReadOnly());
      view_->setFrame(!control_.Borderless());
      // A read-only edit takes focus only by click, so Tab passes over it.
      view_->setFocusPolicy(control_.ReadOnly() ? Qt::ClickFocus : Qt::StrongFocus);
    } else if (what == TProp::Font || what == TProp::Color) {
      ApplyTextColours(*view_, control_);
    } else {
      return false;
    }
    return true;
  }
};

class MemoPeer : public TypedPeer<TMemo, QPlainTextEdit> {
 public:
  MemoPeer(QPlainTextEdit* widget, TMemo& memo) : TypedPeer(widget, memo) {
    // The memo only displays text; the user cannot edit it.
    view_->setReadOnly(true);
    view_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Words longer than a line (or text without spaces) break anywhere rather than run off.
    view_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Reachable with Tab so the keyboard can scroll it; Enter and Escape stay the form's.
    view_->setFocusPolicy(Qt::StrongFocus);
    // Tab moves the focus on instead of being taken by the text view.
    view_->setTabChangesFocus(true);
    // Color also applies the font, because both go through ApplyTextColours.
    Apply(TProp::Color);
    Apply(TProp::Text);
  }

 protected:
  bool Apply(TProp what) override {
    if (what == TProp::Text) {
      view_->setPlainText(ToDisplayText(control_.Text()));
      // The cursor goes back to the start, so a long text shows from its first line.
      view_->moveCursor(QTextCursor::Start);
    } else if (what == TProp::Font || what == TProp::Color) {
      ApplyTextColours(*view_, control_);
    } else {
      return false;
    }
    return true;
  }
};

class TimerPeer : public IPeer {
 public:
  explicit TimerPeer(TTimer& timer) : timer_(timer) {
    QObject::connect(&qtimer_, &QTimer::timeout, [this] { timer_.Tick(); });
    Apply();
  }
  void Changed(TProp what) override {
    // A timer has no widget, so every other tag is ignored.
    if (what == TProp::Interval || what == TProp::Enabled) Apply();
  }

 private:
  // Setting the interval or enabling the timer starts the interval afresh.
  void Apply() {
    // QTimer takes its interval as an int number of milliseconds.
    qtimer_.setInterval(static_cast<int>(timer_.Interval()));
    // An interval of 0 stops the timer instead: a zero-interval QTimer fires each time the event
    // loop has nothing pending.
    if (timer_.Enabled() && timer_.Interval() > 0) {
      qtimer_.start();
    } else {
      qtimer_.stop();
    }
  }
  TTimer& timer_;
  QTimer qtimer_;
};

// Captions are shown verbatim: an "&" is a character, not an accelerator mark.
QString MenuText(const std::string& caption) {
  // "Save & Exit" becomes "Save && Exit", which Qt displays as "Save & Exit" with no underlined
  // key.
  return ToQString(caption).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Fills one level of a Qt menu from its items, tidied first; a submenu fills itself each time
// it opens. `chosen` gets the leaf the user picks.
void FillLevel(QMenu& qmenu, TMenuItem& level, const std::function<void(TMenuItem&)>& chosen) {
  level.PrepareToOpen();
  // The menu is refilled each time it opens, so the old entries are cleared first; without this
  // they would repeat.
  qmenu.clear();
  for (const auto& child : level.Items()) {
    TMenuItem* item = child.get();
    // Hidden items are left out entirely, leaving no gap in the menu.
    if (!item->Visible()) continue;
    if (item->IsSeparator()) {
      qmenu.addSeparator();
    } else if (item->IsGroup()) {
      QMenu* sub = qmenu.addMenu(MenuText(item->Caption()));
      sub->setEnabled(item->Enabled());
      // The lambda keeps its own copy of chosen, because the caller's function object may be gone
      // by the time the submenu opens.
      QObject::connect(sub, &QMenu::aboutToShow,
                       [sub, item, chosen] { FillLevel(*sub, *item, chosen); });
    } else {
      QAction* action = qmenu.addAction(MenuText(item->Caption()));
      action->setEnabled(item->Enabled());
      QObject::connect(action, &QAction::triggered, [item, chosen] { chosen(*item); });
    }
  }
}

class PopupMenuPeer : public IPopupMenuPeer {
 public:
  explicit PopupMenuPeer(TPopupMenu& menu) : menu_(menu) {}
  TMenuItem* Popup(int x, int y) override {
    QMenu qmenu;
    TMenuItem* chosen = nullptr;
    FillLevel(qmenu, menu_.Items(), [&chosen](TMenuItem& item) { chosen = &item; });
    // exec blocks in a nested loop until the menu closes, and triggered sets chosen before that.
    // Popup therefore returns the picked leaf, or nullptr when the menu is dismissed.
    qmenu.exec(QPoint(x, y));
    return chosen;
  }

 private:
  TPopupMenu& menu_;
};

QWidget* ParentWidget(const TControl& control) {
  // Same rule as in WidgetOf: the parent's peer must derive from QtWidgetPeer, or the cast throws
  // std::bad_cast.
  return dynamic_cast<const QtWidgetPeer&>(*control.Parent()->Peer()).ClientWidget();
}

class MainMenuPeer : public IPeer {
 public:
  explicit MainMenuPeer(TMainMenu& menu) : menu_(menu) {}
  // The bar is built once its items exist (TMainMenu::Rebuild), and anew on each rebuild; a
  // level fills itself each time it opens.
  void Changed(TProp what) override {
    if (what != TProp::Items) return;
    // The owner's peer must be a FormPeer; any other type makes the cast throw std::bad_cast.
    auto& form = dynamic_cast<FormPeer&>(*menu_.Owner().Peer());
    if (bar_ == nullptr) {
      // The bar is created without a parent; the form's SetMenuBar puts it into the layout, which
      // reparents it to the form widget.
      bar_ = new QMenuBar;
      form.SetMenuBar(bar_);
    }
    // Each Items change rebuilds the top level on the same bar.
    bar_->clear();
    // Queued: the chosen entry runs after its menu has closed.
    const std::function<void(TMenuItem&)> chosen = [this](TMenuItem& item) {
      // The bar is the context object, so the queued call runs on its thread from the event loop,
      // after the menu has closed.
      QMetaObject::invokeMethod(
          bar_, [this, &item] { menu_.Choose(item); }, Qt::QueuedConnection);
    };
    // Only the top-level groups are created here; each one's entries are filled when it opens.
    for (const auto& top : menu_.Items().Items()) {
      TMenuItem* group = top.get();
      QMenu* sub = bar_->addMenu(MenuText(group->Caption()));
      QObject::connect(sub, &QMenu::aboutToShow,
                       [sub, group, chosen] { FillLevel(*sub, *group, chosen); });
    }
  }

 private:
  TMainMenu& menu_;
  QMenuBar* bar_ = nullptr;  // owned by the form's widget
};

}  // namespace

QWidget* WidgetOf(const TControl& control) {
  // The control's own peer must derive from QtWidgetPeer, or the cast throws std::bad_cast.
  return dynamic_cast<const QtWidgetPeer&>(*control.Peer()).Widget();
}

std::unique_ptr<IFormPeer> MakeFormPeer(TForm& form) { return std::make_unique<FormPeer>(form); }

std::unique_ptr<IPeer> MakeLabelPeer(TLabel& label) {
  // A label has no properties beyond the common ones; its widget draws the caption from the
  // control on each paint.
  return std::make_unique<ControlPeer>(new LabelWidget(label, ParentWidget(label)), label);
}

std::unique_ptr<IPeer> MakeImagePeer(TImage& image) {
  return std::make_unique<ImagePeer>(new ImageWidget(image, ParentWidget(image)), image);
}

std::unique_ptr<IPeer> MakeButtonPeer(TButton& button) {
  return std::make_unique<ButtonPeer>(new ButtonWidget(button, ParentWidget(button)), button);
}

std::unique_ptr<IPeer> MakeEditPeer(TEdit& edit) {
  return std::make_unique<EditPeer>(new QLineEdit(ParentWidget(edit)), edit);
}

std::unique_ptr<IPeer> MakeMemoPeer(TMemo& memo) {
  return std::make_unique<MemoPeer>(new QPlainTextEdit(ParentWidget(memo)), memo);
}

class PanelPeer : public TypedPeer<TPanel, QFrame> {
 public:
  using TypedPeer::TypedPeer;

 protected:
  bool Apply(TProp what) override {
    if (what != TProp::Lowered) return false;
    // A lowered panel gets a sunken frame; otherwise it has no frame at all.
    view_->setFrameStyle(control_.Lowered() ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame);
    return true;
  }
};

class ProgressBarPeer : public TypedPeer<TProgressBar, QProgressBar> {
 public:
  ProgressBarPeer(QProgressBar* widget, TProgressBar& bar) : TypedPeer(widget, bar) {
    // The range is fixed at 0 to 100, so Position is a percentage: 45 fills 45 percent of the bar.
    view_->setRange(0, 100);
    view_->setTextVisible(false);
  }

 protected:
  bool Apply(TProp what) override {
    if (what != TProp::Position) return false;
    view_->setValue(control_.Position());
    return true;
  }
};

// A group box drawn as the system the forms were designed on draws it: an etched frame whose
// top edge runs through the middle of the caption, so that controls placed just below the
// caption stay clear of the frame (a style's group box puts its whole caption above the frame).
class GroupBoxWidget : public QWidget {
 public:
  using QWidget::QWidget;
  void SetTitle(const QString& title) {
    title_ = title;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QFontMetrics metrics(font());
    // The frame's top edge runs at half the font height: with a 16-pixel font, the frame starts at
    // y = 8.
    const int middle = metrics.height() / 2;
    // The right and bottom edges are pulled in by one pixel because drawRect with a one-pixel pen
    // covers one pixel beyond the rect's width and height.
    const QRect frame = rect().adjusted(0, middle, -1, -1);
    p.setPen(palette().color(QPalette::Light));
    // A light rectangle offset one pixel down and right, with a darker one drawn over it, gives
    // the etched look.
    p.drawRect(frame.translated(1, 1).adjusted(0, 0, -1, -1));
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(frame.adjusted(0, 0, -1, -1));
    if (title_.isEmpty()) return;
    // The caption box starts 8 pixels in and is exactly as wide as the text.
    const QRect text(8, 0, metrics.horizontalAdvance(title_), metrics.height());
    // The window-coloured fill hides the frame line behind the caption.
    p.fillRect(text, palette().color(QPalette::Window));
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, title_);
  }

 private:
  QString title_;
};

class GroupBoxPeer : public TypedPeer<TGroupBox, GroupBoxWidget> {
 public:
  using TypedPeer::TypedPeer;

 protected:
  bool Apply(TProp what) override {
    if (what != TProp::Caption) return false;
    view_->SetTitle(ToQString(control_.Caption()));
    return true;
  }
};

std::unique_ptr<IPeer> MakePanelPeer(TPanel& panel) {
  // A Forwarding frame, so a panel also passes its mouse input to its control.
  return std::make_unique<PanelPeer>(new Forwarding<QFrame>(panel, ParentWidget(panel)), panel);
}

std::unique_ptr<IPeer> MakeProgressBarPeer(TProgressBar& bar) {
  return std::make_unique<ProgressBarPeer>(new QProgressBar(ParentWidget(bar)), bar);
}

std::unique_ptr<IPeer> MakeGroupBoxPeer(TGroupBox& box) {
  return std::make_unique<GroupBoxPeer>(new GroupBoxWidget(ParentWidget(box)), box);
}

std::unique_ptr<IPeer> MakeBevelPeer(TBevel& bevel) {
  auto* line = new QFrame(ParentWidget(bevel));
  // A bevel is drawn as a sunken horizontal line and has no properties of its own.
  line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  return std::make_unique<ControlPeer>(line, bevel);
}

std::unique_ptr<IPeer> MakeTimerPeer(TTimer& timer) { return std::make_unique<TimerPeer>(timer); }

std::unique_ptr<IPopupMenuPeer> MakePopupMenuPeer(TPopupMenu& menu) {
  return std::make_unique<PopupMenuPeer>(menu);
}

std::unique_ptr<IPeer> MakeMainMenuPeer(TMainMenu& menu) {
  return std::make_unique<MainMenuPeer>(menu);
}

void SetFirstPaintHandler(std::function<void()> handler) {
  // Replaces any handler that has not fired yet.
  FirstPaintHandler() = std::move(handler);
}

}  // namespace ui::qt
