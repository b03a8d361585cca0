// The peers of the controls inside a form: labels, images and bevels drawn by the window they
// lie in; buttons, text boxes and progress bars with windows of the system's classes
// (the browser is in Win32WebBrowser.cpp).
#include "os/win32/WindowsApi.h"

#include <commctrl.h>

#include <algorithm>
#include <memory>

#include "os/win32/WideText.h"
#include "ui/win32/Win32Peers.h"

namespace ui::win32 {

using os::win32::Narrow;
using os::win32::Widen;

// System colours are looked up through GetSysColor on every call, so they follow the current
// system settings; any other colour is repacked through RGB.
COLORREF ToColorRef(TColor colour) {
  // The same byte order: red lowest.
  if (IsSystemColor(colour)) return GetSysColor(SystemColorIndex(colour));
  return RGB(RedOf(colour), GreenOf(colour), BlueOf(colour));
}

// Turns every line-break form into CRLF, the break that multiline edit controls show. For example
// "a\rb\nc\r\nd" becomes "a\r\nb\r\nc\r\nd": a lone CR or LF becomes one CRLF, and an existing
// CRLF stays one pair.
std::wstring DisplayText(const std::string& utf8) {
  const std::wstring text = Widen(utf8);
  std::wstring shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\r') {
      shown += L"\r\n";
      // Skips the LF of a CR-LF pair so that it does not add a second break.
      if (i + 1 < text.size() && text[i + 1] == L'\n') ++i;
    } else if (text[i] == L'\n') {
      shown += L"\r\n";
    } else {
      shown += text[i];
    }
  }
  return shown;
}

// Shift, Ctrl and the buttons come from the message's key flags, which carry no Alt bit; Alt is
// read from the keyboard state, where a negative value means the key is down.
TShiftState MouseShift(WPARAM keys) {
  TShiftState shift = 0;
  if (keys & MK_SHIFT) shift |= ssShift;
  if (keys & MK_CONTROL) shift |= ssCtrl;
  if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
  if (keys & MK_LBUTTON) shift |= ssLeft;
  if (keys & MK_RBUTTON) shift |= ssRight;
  if (keys & MK_MBUTTON) shift |= ssMiddle;
  return shift;
}

// Returns whether `what` was one of the four properties handled here, so callers can repaint for
// any other. SW_SHOWNOACTIVATE shows the window without taking activation from the active one.
bool ApplyWindowCommon(HWND window, const TControl& control, HintTool& hint, TProp what) {
  switch (what) {
    case TProp::Bounds:
      MoveWindow(window, control.Left(), control.Top(), control.Width(), control.Height(), TRUE);
      return true;
    case TProp::Visible:
      ShowWindow(window, control.Visible() ? SW_SHOWNOACTIVATE : SW_HIDE);
      return true;
    case TProp::Enabled:
      EnableWindow(window, control.Enabled() ? TRUE : FALSE);
      return true;
    case TProp::Hint:
      hint.Update(window);
      return true;
    default:
      return false;
  }
}

namespace {

// --- controls drawn by their parent --------------------------------------------------------

class GraphicPeer : public IPeer, public Win32Peer {
 public:
  // Has no window: it invalidates its rectangle in the parent's window, which then calls Paint.
  // The hint is attached with a null window, since there is none of its own.
  GraphicPeer(Win32Toolkit& toolkit, TControl& control)
      : Win32Peer(toolkit, control), shown_(Bounds()), hint_(toolkit, control) {
    hint_.Update(nullptr);
    Redraw();
  }
  // Invalidates the area it covered, so the parent repaints it without this control.
  ~GraphicPeer() override { Redraw(); }
  HWND Handle() const override { return nullptr; }
  void Changed(TProp what) override {
    if (what == TProp::Bounds) Redraw();  // where it was
    // Set before the last Redraw so that call invalidates the new rectangle; for a move, the old
    // one was invalidated just before.
    shown_ = Bounds();
    if (what == TProp::Bounds || what == TProp::Visible || what == TProp::Hint) {
      hint_.Update(nullptr);
    }
    Reload(what);
    Redraw();
  }

 protected:
  // A property of its own changed (before it is drawn again).
  virtual void Reload(TProp /*what*/) {}

 private:
  // Right and bottom are exclusive: Left 10 and Width 30 give left 10, right 40.
  RECT Bounds() const {
    return {control_.Left(), control_.Top(), control_.Left() + control_.Width(),
            control_.Top() + control_.Height()};
  }
  // Nothing is invalidated without a parent window; FALSE skips erasing, since the parent's paint
  // fills the background itself.
  void Redraw() const {
    if (HWND parent = ParentWindow(control_)) InvalidateRect(parent, &shown_, FALSE);
  }
  RECT shown_;
  HintTool hint_;
};

// How far a label's text goes up so that its characters show whole: a font whose line is taller
// than the label (a stand-in for the designed font with more room above and below its
// characters, which the designed font's 12 pixels do not have) is raised by half the difference,
// never by more than the room above its characters.
int TextRaise(HDC dc, int labelHeight) {
  TEXTMETRICW metrics;
  if (GetTextMetricsW(dc, &metrics) == FALSE || metrics.tmHeight <= labelHeight) return 0;
  // Example: a line of 16 pixels in a 12-pixel label with 3 pixels of internal leading rises by
  // min(2, 3) = 2; with 1 pixel of leading, by 1.
  return std::min((metrics.tmHeight - labelHeight) / 2, metrics.tmInternalLeading);
}

class LabelPeer : public GraphicPeer {
 public:
  LabelPeer(Win32Toolkit& toolkit, TLabel& label) : GraphicPeer(toolkit, label), label_(label) {}
  // The parent calls this with the DC clipped to the label's bounds, so text raised above r.top is
  // cut at the label's edge.
  void Paint(HDC dc) override {
    RECT r{label_.Left(), label_.Top(), label_.Left() + label_.Width(),
           label_.Top() + label_.Height()};
    // A transparent label draws only its text, so what lies under it shows.
    if (!label_.Transparent()) FillRect(dc, &r, toolkit_.Brush(ToColorRef(label_.Color())));
    // The previous font is put back at the end, because the same DC goes on to draw the parent's
    // other controls.
    HGDIOBJ old = SelectObject(dc, toolkit_.Font(label_.Font()));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc,
                 label_.Enabled() ? ToColorRef(label_.Font().Color) : GetSysColor(COLOR_GRAYTEXT));
    const std::wstring text = DisplayText(label_.Caption());
    // DT_NOPREFIX shows '&' as written; DT_SINGLELINE keeps an unwrapped caption on one line
    // whatever breaks it holds.
    const UINT flags =
        DT_LEFT | DT_TOP | DT_NOPREFIX | (label_.WordWrap() ? DT_WORDBREAK : DT_SINGLELINE);
    r.top -= TextRaise(dc, label_.Height());
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, flags);
    SelectObject(dc, old);
  }

 private:
  TLabel& label_;
};

class ImagePeer : public GraphicPeer {
 public:
  // Paint uses picture_ without a check, so it is made here, before the parent's next paint.
  ImagePeer(Win32Toolkit& toolkit, TImage& image) : GraphicPeer(toolkit, image), image_(image) {
    Reload(TProp::Picture);
  }
  void Paint(HDC dc) override {
    // A PNG's transparent parts show what lies under the image.
    if (image_.Stretch()) {
      picture_->Draw(dc, image_.Left(), image_.Top(), image_.Width(), image_.Height());
    } else {
      // Unstretched, the picture keeps its own size and is cut at the image's bounds by the
      // parent's clip.
      picture_->Draw(dc, image_.Left(), image_.Top(), picture_->Width(), picture_->Height());
    }
  }

 protected:
  void Reload(TProp what) override {
    // The picture is rebuilt only when the picture itself changes; moves and other changes keep
    // it.
    if (what == TProp::Picture) picture_ = std::make_unique<Picture>(image_.Picture());
  }

 private:
  TImage& image_;
  std::unique_ptr<Picture> picture_;
};

// An etched line along the top edge.
class BevelPeer : public GraphicPeer {
 public:
  using GraphicPeer::GraphicPeer;
  void Paint(HDC dc) override {
    // A strip two pixels high at the top, whatever the bevel's height; BF_TOP draws only its top
    // edge.
    RECT r{control_.Left(), control_.Top(), control_.Left() + control_.Width(), control_.Top() + 2};
    DrawEdge(dc, &r, EDGE_ETCHED, BF_TOP);
  }
};

// --- controls with windows of the system's classes ------------------------------------------

class WindowedPeer : public Win32Peer {
 public:
  // Creates a child of the parent's window, starting visible and enabled as the control is, and
  // records this peer on the window so the parent can route the window's notifications and colour
  // requests back to it.
  WindowedPeer(Win32Toolkit& toolkit, TControl& control, const wchar_t* windowClass, DWORD style,
               DWORD exStyle)
      : Win32Peer(toolkit, control) {
    window_ =
        CreateWindowExW(exStyle, windowClass, L"",
                        style | WS_CHILD | WS_CLIPSIBLINGS | (control.Visible() ? WS_VISIBLE : 0) |
                            (control.Enabled() ? 0 : WS_DISABLED),
                        control.Left(), control.Top(), control.Width(), control.Height(),
                        ParentWindow(control), nullptr, toolkit.Instance(), nullptr);
    SetPeerOfWindow(window_, this);
    ApplyFont();
    hint_.Update(window_);
  }
  // The hint and the window's peer record go before the window itself, so messages sent while it
  // is destroyed find no peer.
  ~WindowedPeer() override {
    hint_.Remove();
    SetPeerOfWindow(window_, nullptr);
    DestroyWindow(window_);
  }
  HWND Handle() const override { return window_; }

 protected:
  // The properties every control has and its font; any other repaints.
  void ApplyCommon(TProp what) {
    if (what == TProp::Font) {
      ApplyFont();
    } else if (!ApplyWindowCommon(window_, control_, hint_, what)) {
      // Any other property repaints the window, erasing its background first.
      InvalidateRect(window_, nullptr, TRUE);
    }
  }
  void ApplyFont() {
    SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(toolkit_.Font(control_.Font())),
                 TRUE);
  }
  // SetWindowTextW on an edit control raises EN_CHANGE while it runs; the flag marks that
  // notification as the program's own.
  void SetText(const std::wstring& text) {
    settingText_ = true;
    SetWindowTextW(window_, text.c_str());
    settingText_ = false;
  }
  std::string Text() const {
    // One more than the length for the terminator; then cut to the count GetWindowTextW actually
    // copied.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window_)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window_, text.data(), static_cast<int>(text.size()))));
    return Narrow(text);
  }
  // Answers the parent's colour request for this window: text and its background in the control's
  // colours, and the brush the control fills the rest with.
  HBRUSH TextColours(HDC dc) {
    SetTextColor(dc, ToColorRef(control_.Font().Color));
    SetBkColor(dc, ToColorRef(control_.Color()));
    return toolkit_.Brush(ToColorRef(control_.Color()));
  }

  HWND window_;
  bool settingText_ = false;  // the program sets the text: no typing to report
  // Made from members of the Win32Peer base, which is constructed first.
  HintTool hint_{toolkit_, control_};
};

class ButtonPeer : public IPeer, public WindowedPeer {
 public:
  // Caption, default style and glyph are applied once the window exists, through the same path as
  // later changes.
  ButtonPeer(Win32Toolkit& toolkit, TButton& button)
      : WindowedPeer(toolkit, button, WC_BUTTONW, WS_TABSTOP | BS_PUSHBUTTON, 0), button_(button) {
    Changed(TProp::Caption);
    Changed(TProp::DefaultButton);
    Changed(TProp::Picture);
  }
  ~ButtonPeer() override {
    if (glyph_ != nullptr) ImageList_Destroy(glyph_);
  }
  void Changed(TProp what) override {
    switch (what) {
      case TProp::Caption:
        SetText(Widen(button_.Caption()));
        break;
      case TProp::DefaultButton:
        // TRUE has the button redraw in its new style.
        SendMessageW(window_, BM_SETSTYLE, button_.Default() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON,
                     TRUE);
        break;
      case TProp::Focus:
        SetFocus(window_);
        break;
      case TProp::Picture:
        ApplyGlyph();
        break;
      case TProp::CancelButton:
        break;
      default:
        ApplyCommon(what);
        break;
    }
  }
  // Only clicks are passed on; other button notifications are dropped.
  void Command(WORD code) override {
    if (code == BN_CLICKED) button_.Click();
  }

 private:
  // The glyph left of the caption, both centred together as the button draws them.
  void ApplyGlyph() {
    // The old image list is kept until the button has been given the new one, then destroyed. When
    // there was none and is none, the button is not sent an image list at all. The margin leaves 4
    // pixels to the right of the glyph, between it and the caption.
    HIMAGELIST old = glyph_;
    glyph_ = button_.Glyph().empty() ? nullptr : GlyphImages(button_.Glyph());
    if (glyph_ == nullptr && old == nullptr) return;
    BUTTON_IMAGELIST list{glyph_, {0, 0, 4, 0}, BUTTON_IMAGELIST_ALIGN_LEFT};
    SendMessageW(window_, BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&list));
    if (old != nullptr) ImageList_Destroy(old);
    InvalidateRect(window_, nullptr, TRUE);
  }

  TButton& button_;
  HIMAGELIST glyph_ = nullptr;
};

class EditPeer : public IPeer, public WindowedPeer {
 public:
  // The border is chosen at creation through the extended style, and again on every style change.
  EditPeer(Win32Toolkit& toolkit, TEdit& edit)
      : WindowedPeer(toolkit, edit, WC_EDITW, WS_TABSTOP | ES_AUTOHSCROLL,
                     edit.Borderless() ? 0 : WS_EX_CLIENTEDGE),
        edit_(edit) {
    Changed(TProp::Text);
    Changed(TProp::Style);
  }
  void Changed(TProp what) override {
    switch (what) {
      case TProp::Text:
        SetText(Widen(edit_.Text()));
        break;
      case TProp::Style: {
        // A password character of 0 shows the text as typed.
        SendMessageW(window_, EM_SETPASSWORDCHAR, edit_.Password() ? L'*' : 0, 0);
        SendMessageW(window_, EM_SETREADONLY, edit_.ReadOnly() ? TRUE : FALSE, 0);
        // WS_EX_CLIENTEDGE is added or removed in place; SWP_FRAMECHANGED then makes the system
        // recompute the frame so the changed border shows.
        auto ex = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE));
        ex = edit_.Borderless() ? ex & ~DWORD{WS_EX_CLIENTEDGE} : ex | WS_EX_CLIENTEDGE;
        SetWindowLongPtrW(window_, GWL_EXSTYLE, static_cast<LONG_PTR>(ex));
        SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        InvalidateRect(window_, nullptr, TRUE);
        break;
      }
      default:
        ApplyCommon(what);
        break;
    }
  }
  void Command(WORD code) override {
    // Only typing is reported: the EN_CHANGE from SetText is skipped by the flag.
    if (code == EN_CHANGE && !settingText_) edit_.TextChangedByUser(Text());
  }
  HBRUSH Colours(HDC dc) override { return TextColours(dc); }

 private:
  TEdit& edit_;
};

class MemoPeer : public IPeer, public WindowedPeer {
 public:
  // Always read-only, multiline and scrolled vertically; its text goes through DisplayText because
  // a multiline edit breaks lines only at CRLF.
  MemoPeer(Win32Toolkit& toolkit, TMemo& memo)
      : WindowedPeer(toolkit, memo, WC_EDITW,
                     WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
                     WS_EX_CLIENTEDGE),
        memo_(memo) {
    Changed(TProp::Text);
  }
  void Changed(TProp what) override {
    if (what == TProp::Text) {
      SetText(DisplayText(memo_.Text()));
    } else {
      ApplyCommon(what);
    }
  }
  // Being read-only, the memo asks for its colours as static text; the parent answers both kinds
  // of request through this.
  HBRUSH Colours(HDC dc) override { return TextColours(dc); }

 private:
  TMemo& memo_;
};

class ProgressBarPeer : public IPeer, public WindowedPeer {
 public:
  ProgressBarPeer(Win32Toolkit& toolkit, TProgressBar& bar)
      : WindowedPeer(toolkit, bar, PROGRESS_CLASSW, 0, 0), bar_(bar) {
    // The range is 0 to 100, so Position is a percentage.
    SendMessageW(window_, PBM_SETRANGE32, 0, 100);
    Changed(TProp::Position);
  }
  void Changed(TProp what) override {
    if (what == TProp::Position) {
      SendMessageW(window_, PBM_SETPOS, static_cast<WPARAM>(bar_.Position()), 0);
    } else {
      ApplyCommon(what);
    }
  }

 private:
  TProgressBar& bar_;
};

}  // namespace

// Each factory hands the caller a peer that has already made its window or invalidated its area;
// destroying the peer removes that window or invalidates the area again.
std::unique_ptr<IPeer> MakeLabelPeer(Win32Toolkit& toolkit, TLabel& label) {
  return std::make_unique<LabelPeer>(toolkit, label);
}
std::unique_ptr<IPeer> MakeImagePeer(Win32Toolkit& toolkit, TImage& image) {
  return std::make_unique<ImagePeer>(toolkit, image);
}
std::unique_ptr<IPeer> MakeBevelPeer(Win32Toolkit& toolkit, TBevel& bevel) {
  return std::make_unique<BevelPeer>(toolkit, bevel);
}
std::unique_ptr<IPeer> MakeButtonPeer(Win32Toolkit& toolkit, TButton& button) {
  return std::make_unique<ButtonPeer>(toolkit, button);
}
std::unique_ptr<IPeer> MakeEditPeer(Win32Toolkit& toolkit, TEdit& edit) {
  return std::make_unique<EditPeer>(toolkit, edit);
}
std::unique_ptr<IPeer> MakeMemoPeer(Win32Toolkit& toolkit, TMemo& memo) {
  return std::make_unique<MemoPeer>(toolkit, memo);
}
std::unique_ptr<IPeer> MakeProgressBarPeer(Win32Toolkit& toolkit, TProgressBar& bar) {
  return std::make_unique<ProgressBarPeer>(toolkit, bar);
}

}  // namespace ui::win32
