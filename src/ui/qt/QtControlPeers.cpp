// The peers of the controls inside a form: labels, images, buttons, text boxes, panels, progress
// bars, group boxes and bevels.
#include <QBitmap>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include "ui/qt/QtConvert.h"
#include "ui/qt/QtPeerBase.h"

namespace ui::qt {

namespace {

// Draws the label's caption, over its colour unless it is transparent. Caption, WordWrap,
// Transparent and Color only need a repaint, which ControlPeer does for them.
class LabelWidget : public Forwarding<QWidget> {
 public:
  LabelWidget(TLabel& label, QWidget* parent) : Forwarding(label, parent), label_(label) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (!label_.Transparent()) p.fillRect(rect(), ToQColor(label_.Color()));
    p.setFont(ToQFont(label_.Font()));
    p.setPen(ToQColor(label_.Font().Color));
    const Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    const int flags = static_cast<int>(align.toInt()) |
                      (label_.WordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine);
    p.drawText(rect(), flags, ToDisplayText(label_.Caption()));
  }

 private:
  TLabel& label_;
};

class ImageWidget : public Forwarding<QWidget> {
 public:
  ImageWidget(TImage& image, QWidget* parent) : Forwarding(image, parent), image_(image) {}
  void Reload() {
    pixmap_ = LoadPicture(image_.Picture());
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (pixmap_.isNull()) return;
    QPainter p(this);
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
  ImagePeer(ImageWidget* widget, TImage& image) : TypedPeer(widget, image) { view_->Reload(); }

 protected:
  bool Apply(TProp what) override {
    if (what != TProp::Picture) return false;
    view_->Reload();
    return true;
  }
};

class ButtonWidget : public QPushButton {
 public:
  ButtonWidget(TButton& button, QWidget* parent) : QPushButton(parent) {
    // Enter and Escape are the form's (TForm::DialogKey), not the focused button's.
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, [&button] { button.Click(); });
  }

 protected:
  // Enter presses the button that has the focus, as Space does.
  void keyPressEvent(QKeyEvent* e) override {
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
  if (picture.isNull()) return picture;
  const QImage image = picture.toImage();
  picture.setMask(QBitmap::fromImage(
      image.createMaskFromColor(image.pixel(0, image.height() - 1), Qt::MaskInColor)));
  return picture;
}

class ButtonPeer : public TypedPeer<TButton, ButtonWidget> {
 public:
  ButtonPeer(ButtonWidget* widget, TButton& button) : TypedPeer(widget, button) {
    Changed(TProp::Caption);
  }

 protected:
  bool Apply(TProp what) override {
    switch (what) {
      case TProp::Caption:
        view_->setText(ToQString(control_.Caption()));
        break;
      case TProp::Picture:
        view_->setIcon(control_.Glyph().empty() ? QIcon() : QIcon(GlyphPicture(control_.Glyph())));
        break;
      case TProp::Focus:
        view_->setFocus();
        break;
      case TProp::Font: {
        view_->setFont(ToQFont(control_.Font()));
        QPalette palette = view_->palette();
        palette.setColor(QPalette::ButtonText, ToQColor(control_.Font().Color));
        view_->setPalette(palette);
        break;
      }
      case TProp::DefaultButton:
      case TProp::CancelButton:
        // Enter and Escape are the form's; the button looks the same either way.
        break;
      default:
        return false;
    }
    return true;
  }
};

// A text box's font, text colour and background from its control.
void ApplyTextColours(QWidget& view, const TControl& control) {
  view.setFont(ToQFont(control.Font()));
  QPalette palette = view.palette();
  palette.setColor(QPalette::Text, ToQColor(control.Font().Color));
  palette.setColor(QPalette::Base, ToQColor(control.Color()));
  view.setPalette(palette);
}

class EditPeer : public TypedPeer<TEdit, QLineEdit> {
 public:
  EditPeer(QLineEdit* widget, TEdit& edit) : TypedPeer(widget, edit) {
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
    view_->setReadOnly(true);
    view_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Words longer than a line (or text without spaces) break anywhere rather than run off.
    view_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Reachable with Tab so the keyboard can scroll it; Enter and Escape stay the form's.
    view_->setFocusPolicy(Qt::StrongFocus);
    view_->setTabChangesFocus(true);
    Apply(TProp::Color);
    Apply(TProp::Text);
  }

 protected:
  bool Apply(TProp what) override {
    if (what == TProp::Text) {
      view_->setPlainText(ToDisplayText(control_.Text()));
      view_->moveCursor(QTextCursor::Start);
    } else if (what == TProp::Font || what == TProp::Color) {
      ApplyTextColours(*view_, control_);
    } else {
      return false;
    }
    return true;
  }
};

class PanelPeer : public TypedPeer<TPanel, QFrame> {
 public:
  using TypedPeer::TypedPeer;

 protected:
  bool Apply(TProp what) override {
    if (what != TProp::Lowered) return false;
    view_->setFrameStyle(control_.Lowered() ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame);
    return true;
  }
};

class ProgressBarPeer : public TypedPeer<TProgressBar, QProgressBar> {
 public:
  ProgressBarPeer(QProgressBar* widget, TProgressBar& bar) : TypedPeer(widget, bar) {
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
    const int middle = metrics.height() / 2;
    const QRect frame = rect().adjusted(0, middle, -1, -1);
    p.setPen(palette().color(QPalette::Light));
    p.drawRect(frame.translated(1, 1).adjusted(0, 0, -1, -1));
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(frame.adjusted(0, 0, -1, -1));
    if (title_.isEmpty()) return;
    const QRect text(8, 0, metrics.horizontalAdvance(title_), metrics.height());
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

}  // namespace

std::unique_ptr<IPeer> MakeLabelPeer(TLabel& label) {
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

std::unique_ptr<IPeer> MakePanelPeer(TPanel& panel) {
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
  line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  return std::make_unique<ControlPeer>(line, bevel);
}

}  // namespace ui::qt
