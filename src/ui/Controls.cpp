/*
 * Implements the controls: each setter stores the new state in the control and then calls Changed,
 * which passes the property to the backend peer so it can redraw. Constructors first link the
 * control into its parent's list, then attach a peer made by the toolkit. They reach that toolkit
 * by walking up the parents to the form and its application. Input methods and timer ticks run
 * user handlers through the application's HandleEvent, so an error a handler throws is reported
 * instead of propagating. Changed does nothing until a peer is attached, so state set before
 * Attach changes only the fields.
 */
#include "ui/Controls.h"

#include "ui/Application.h"
#include "ui/Form.h"

namespace ui {

TControl::TControl(TWinControl* parent, std::string name)
    : TComponent(std::move(name)), parent_(parent) {
  // Appending here keeps controls_ in creation order; a form passes no parent and so sits in no
  // list.
  if (parent_ != nullptr) parent_->controls_.push_back(this);
}

TControl::~TControl() {
  // Removing itself on destruction means the parent's list never keeps a pointer to a destroyed
  // child.
  if (parent_ != nullptr) std::erase(parent_->controls_, this);
}

void TControl::Attach(std::unique_ptr<IPeer> peer) { peer_ = std::move(peer); }

void TControl::Changed(TProp what) const {
  if (peer_) peer_->Changed(what);
}

// Walks up any depth of nesting; for a button on a panel on a form the walk is button, panel,
// form.
TForm& TControl::Form() {
  TControl* root = this;
  while (root->parent_ != nullptr) root = root->parent_;
  // Only forms are created without a parent.
  return static_cast<TForm&>(*root);
}

TApplication& TControl::Application() { return Form().App(); }

// Works inside a subclass constructor because the TControl constructor has already set parent_.
IToolkit& TControl::Toolkit() { return Application().Toolkit(); }

void TControl::SetBounds(int left, int top, int width, int height) {
  // Bounds that equal the current ones send nothing; SetLeft, SetTop, SetWidth and SetHeight go
  // through here and skip no-op changes too.
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  Changed(TProp::Bounds);
}

// The peer is not notified because the window system already shows these bounds.
void TControl::BoundsChangedByPlatform(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
}

void TControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  Changed(TProp::Visible);
}

void TControl::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Changed(TProp::Enabled);
}

void TControl::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  Changed(TProp::Color);
}

// Unlike the visible, enabled and colour setters, font, cursor and hint notify even when the value
// is unchanged.
void TControl::SetFont(const TFont& font) {
  font_ = font;
  Changed(TProp::Font);
}

void TControl::SetCursor(TCursor cursor) {
  cursor_ = cursor;
  Changed(TProp::Cursor);
}

void TControl::SetHint(std::string hint, bool show) {
  hint_ = std::move(hint);
  showHint_ = show;
  Changed(TProp::Hint);
}

void TControl::Click() {
  if (OnClick) Application().HandleEvent([this] { OnClick(*this); });
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown) {
    // Capturing the parameters by reference works because HandleEvent calls the lambda before it
    // returns.
    Application().HandleEvent([&] { OnMouseDown(*this, button, shift, x, y); });
  }
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp) Application().HandleEvent([&] { OnMouseUp(*this, button, shift, x, y); });
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) Application().HandleEvent([&] { OnMouseMove(*this, shift, x, y); });
}

TLabel::TLabel(TWinControl& parent, std::string name) : TControl(&parent, std::move(name)) {
  Attach(Toolkit().CreateLabel(*this));
}

void TLabel::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  Changed(TProp::Caption);
  // FitText may then resize the label, which sends a separate Bounds change after the Caption one.
  FitText();
}

void TLabel::SetWordWrap(bool on) {
  wordWrap_ = on;
  Changed(TProp::WordWrap);
  FitText();
}

void TLabel::SetAutoSize(bool on) {
  autoSize_ = on;
  // Turning AutoSize off only stores the flag; the label keeps its last fitted size.
  FitText();
}

void TLabel::FitText() {
  if (!autoSize_) return;
  // With WordWrap the text is measured at the current width; a max width of 0 measures without
  // wrapping.
  const TPoint size = Toolkit().MeasureText(Font(), caption_, wordWrap_ ? Width() : 0);
  // For example, unwrapped text measuring 120 by 16 sets the size to 120 by 16; wrapped at width
  // 200 with height 48, it keeps width 200 and takes height 48.
  SetBounds(Left(), Top(), wordWrap_ ? Width() : size.X, size.Y);
}

void TLabel::SetTransparent(bool transparent) {
  transparent_ = transparent;
  Changed(TProp::Transparent);
}

TImage::TImage(TWinControl& parent, std::string name) : TControl(&parent, std::move(name)) {
  Attach(Toolkit().CreateImage(*this));
}

void TImage::SetPicture(std::string resource, bool stretch) {
  picture_ = std::move(resource);
  stretch_ = stretch;
  Changed(TProp::Picture);
}

TButton::TButton(TWinControl& parent, std::string name) : TWinControl(&parent, std::move(name)) {
  Attach(Toolkit().CreateButton(*this));
}

void TButton::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  Changed(TProp::Caption);
}

void TButton::SetDefaultCancel(bool isDefault, bool isCancel) {
  default_ = isDefault;
  cancel_ = isCancel;
  Changed(TProp::DefaultButton);
  Changed(TProp::CancelButton);
}

// Stores nothing; the Focus notification is the whole effect.
void TButton::SetFocus() { Changed(TProp::Focus); }

void TButton::Click() {
  // A disabled button ignores clicks entirely, even clicks coming from DialogKey.
  if (!Enabled()) return;
  // The form is told first, so a modal result is already set when OnClick runs; ButtonClicked acts
  // only on a modal form.
  Form().ButtonClicked(*this);
  TControl::Click();
}

void TButton::SetGlyph(std::string resource) {
  glyph_ = std::move(resource);
  Changed(TProp::Picture);
}

TEdit::TEdit(TWinControl& parent, std::string name) : TWinControl(&parent, std::move(name)) {
  // The peer does not exist yet, so this Changed call sends nothing and only the field changes.
  SetColor(clWindow);
  Attach(Toolkit().CreateEdit(*this));
}

void TEdit::SetText(std::string text) {
  text_ = std::move(text);
  // Program changes notify the peer; TextChangedByUser does not, because the backend already shows
  // the typed text.
  Changed(TProp::Text);
}

TMemo::TMemo(TWinControl& parent, std::string name) : TWinControl(&parent, std::move(name)) {
  SetColor(clWindow);
  Attach(Toolkit().CreateMemo(*this));
}

void TMemo::SetText(std::string text) {
  text_ = std::move(text);
  Changed(TProp::Text);
}

TPanel::TPanel(TWinControl& parent, std::string name) : TWinControl(&parent, std::move(name)) {
  Attach(Toolkit().CreatePanel(*this));
}

void TPanel::SetLowered(bool on) {
  lowered_ = on;
  Changed(TProp::Lowered);
}

void TEdit::SetStyle(bool password, bool readOnly, bool borderless) {
  password_ = password;
  readOnly_ = readOnly;
  borderless_ = borderless;
  Changed(TProp::Style);
}

TProgressBar::TProgressBar(TWinControl& parent, std::string name)
    : TControl(&parent, std::move(name)) {
  Attach(Toolkit().CreateProgressBar(*this));
}

void TProgressBar::SetPosition(int position) {
  // Clamps to 0–100: -5 becomes 0, 150 becomes 100, 42 stays 42.
  position_ = position < 0 ? 0 : position > 100 ? 100 : position;
  Changed(TProp::Position);
}

TGroupBox::TGroupBox(TWinControl& parent, std::string name)
    : TWinControl(&parent, std::move(name)) {
  Attach(Toolkit().CreateGroupBox(*this));
}

void TGroupBox::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  Changed(TProp::Caption);
}

TBevel::TBevel(TWinControl& parent, std::string name) : TControl(&parent, std::move(name)) {
  Attach(Toolkit().CreateBevel(*this));
}

TWebBrowser::TWebBrowser(TWinControl& parent, std::string name)
    : TWinControl(&parent, std::move(name)) {
  Attach(Toolkit().CreateWebBrowser(*this));
}

void TWebBrowser::Navigate(const std::string& address) {
  BrowserPeer().Navigate(address);
  // location_ is updated only after the peer call returns, so if Navigate throws it keeps the
  // previous address.
  location_ = address;
}

void TWebBrowser::Stop() { BrowserPeer().Stop(); }

TTimer::TTimer(TForm& owner, std::string name) : TComponent(std::move(name)), owner_(owner) {
  // A timer is not a control, so it gets the toolkit through its owner form rather than a parent
  // chain.
  peer_ = owner.App().Toolkit().CreateTimer(*this);
}

TTimer::~TTimer() = default;

void TTimer::SetInterval(unsigned ms) {
  interval_ = ms;
  if (peer_) peer_->Changed(TProp::Interval);
}

void TTimer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (peer_) peer_->Changed(TProp::Enabled);
}

void TTimer::Tick() {
  // A tick that arrives while the timer is disabled, or while OnTimer is unset, is dropped.
  if (enabled_ && OnTimer) owner_.App().HandleEvent([this] { OnTimer(*this); });
}

}  // namespace ui
