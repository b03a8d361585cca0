// The controls the forms are built from. A control owns its state; its backend peer only draws
// it and forwards input. Forms create their controls in design order (later ones lie above
// earlier ones) and own them; a control never outlives its form.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Toolkit.h"
#include "ui/Types.h"

namespace ui {

class TApplication;
class TForm;
class TWinControl;

class TComponent {
 public:
  explicit TComponent(std::string name) : name_(std::move(name)) {}
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;
  virtual ~TComponent() = default;

  const std::string& Name() const { return name_; }

 private:
  std::string name_;
};

using TNotifyEvent = std::function<void(TComponent& sender)>;
using TMouseEvent =
    std::function<void(TComponent& sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TComponent& sender, TShiftState shift, int x, int y)>;

class TControl : public TComponent {
 public:
  // A child control of `parent`; a form passes no parent.
  TControl(TWinControl* parent, std::string name);
  ~TControl() override;

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetBounds(int left, int top, int width, int height);
  void SetLeft(int left) { SetBounds(left, top_, width_, height_); }
  void SetTop(int top) { SetBounds(left_, top, width_, height_); }
  void SetWidth(int width) { SetBounds(left_, top_, width, height_); }
  void SetHeight(int height) { SetBounds(left_, top_, width_, height); }

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  const TFont& Font() const { return font_; }
  void SetFont(const TFont& font);
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor);
  const std::string& Hint() const { return hint_; }
  bool ShowHint() const { return showHint_; }
  void SetHint(std::string hint, bool show = true);

  TWinControl* Parent() const { return parent_; }
  TForm& Form();
  TApplication& Application();
  IPeer* Peer() const { return peer_.get(); }

  TNotifyEvent OnClick;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;

  // Input, from the backend or a test. Each runs its event; an error thrown by the handler is
  // reported by the application and goes no further. Coordinates are the control's own.
  virtual void Click();
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  void MouseMove(TShiftState shift, int x, int y);

  // The window system moved or resized the control: store without telling the peer again.
  void BoundsChangedByPlatform(int left, int top, int width, int height);

 protected:
  void Attach(std::unique_ptr<IPeer> peer);
  void Changed(TProp what) const;
  // The form's toolkit, reached through the parent chain.
  IToolkit& Toolkit();

 private:
  TWinControl* parent_;
  std::unique_ptr<IPeer> peer_;
  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  TColor color_ = clBtnFace;
  TFont font_;
  TCursor cursor_ = TCursor::crDefault;
  std::string hint_;
  bool showHint_ = false;
};

// A control that can hold other controls; it knows them in creation order.
class TWinControl : public TControl {
 public:
  using TControl::TControl;
  const std::vector<TControl*>& Controls() const { return controls_; }

 private:
  friend class TControl;
  std::vector<TControl*> controls_;
};

class TLabel : public TControl {
 public:
  TLabel(TWinControl& parent, std::string name);
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent);
  // Lines break at the label's width.
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool on);
  // The label takes the size of its text (with WordWrap, only its height follows).
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool on);

 private:
  void FitText();
  std::string caption_;
  bool transparent_ = false;
  bool wordWrap_ = false;
  bool autoSize_ = false;
};

// Shows an embedded picture (a resource name, see os/Resources.h), at its own size or stretched
// to the control.
class TImage : public TControl {
 public:
  TImage(TWinControl& parent, std::string name);
  const std::string& Picture() const { return picture_; }
  bool Stretch() const { return stretch_; }
  void SetPicture(std::string resource, bool stretch);

 private:
  std::string picture_;
  bool stretch_ = false;
};

class TButton : public TWinControl {
 public:
  TButton(TWinControl& parent, std::string name);
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  // Enter presses the form's default button, Escape its cancel button.
  bool Default() const { return default_; }
  bool Cancel() const { return cancel_; }
  void SetDefaultCancel(bool isDefault, bool isCancel);
  // Clicking the button ends its modal form with this result (mrNone: it does not).
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult result) { modalResult_ = result; }
  void SetFocus();
  // Ends the modal form with ModalResult (when set), then runs OnClick.
  void Click() override;
  // The small picture a bitmap button shows before its caption; empty for none.
  const std::string& Glyph() const { return glyph_; }
  void SetGlyph(std::string resource);

 private:
  std::string caption_;
  std::string glyph_;
  bool default_ = false;
  bool cancel_ = false;
  TModalResult modalResult_ = mrNone;
};

class TEdit : public TWinControl {
 public:
  TEdit(TWinControl& parent, std::string name);
  const std::string& Text() const { return text_; }
  // From the program; the backend reports typing through TextChangedByUser.
  void SetText(std::string text);
  void TextChangedByUser(std::string text) { text_ = std::move(text); }
  // Shows a star for every character.
  bool Password() const { return password_; }
  // Every typed key is discarded; the text can still be selected.
  bool ReadOnly() const { return readOnly_; }
  bool Borderless() const { return borderless_; }
  void SetStyle(bool password, bool readOnly, bool borderless);

 private:
  std::string text_;
  bool password_ = false;
  bool readOnly_ = false;
  bool borderless_ = false;
};

// Read-only text of several lines, wrapped at the control's width, with a vertical scroll bar
// when it is longer than the control. The text can be selected and copied.
class TMemo : public TWinControl {
 public:
  TMemo(TWinControl& parent, std::string name);
  const std::string& Text() const { return text_; }
  void SetText(std::string text);

 private:
  std::string text_;
};

// A progress bar from 0 to 100.
class TProgressBar : public TControl {
 public:
  TProgressBar(TWinControl& parent, std::string name);
  int Position() const { return position_; }
  void SetPosition(int position);

 private:
  int position_ = 0;
};

// A framed group with a caption in its frame.
class TGroupBox : public TWinControl {
 public:
  TGroupBox(TWinControl& parent, std::string name);
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);

 private:
  std::string caption_;
};

// An etched line along the control's top edge.
class TBevel : public TControl {
 public:
  TBevel(TWinControl& parent, std::string name);
};

class TPanel : public TWinControl {
 public:
  TPanel(TWinControl& parent, std::string name);
  // A sunken border.
  bool Lowered() const { return lowered_; }
  void SetLowered(bool on);

 private:
  bool lowered_ = false;
};

// An embedded web browser.
class TWebBrowser : public TWinControl {
 public:
  TWebBrowser(TWinControl& parent, std::string name);
  // The address last asked for (empty before the first navigation).
  const std::string& LocationURL() const { return location_; }
  void Navigate(const std::string& address);
  void Stop();

 private:
  IWebBrowserPeer& BrowserPeer() const { return *static_cast<IWebBrowserPeer*>(Peer()); }
  std::string location_;
};

// A message timer on the user-interface thread.
class TTimer : public TComponent {
 public:
  TTimer(TForm& owner, std::string name);
  ~TTimer() override;
  unsigned Interval() const { return interval_; }
  void SetInterval(unsigned ms);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  TForm& Owner() const { return owner_; }
  TNotifyEvent OnTimer;
  // One tick, from the backend or a test.
  void Tick();

 private:
  TForm& owner_;
  std::unique_ptr<IPeer> peer_;
  unsigned interval_ = 1000;
  bool enabled_ = true;
};

}  // namespace ui
