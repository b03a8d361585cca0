// The peers of the controls inside a form: labels, images and bevels drawn by the window they
// lie in; buttons, text boxes and progress bars with windows of the system's classes
// (the browser is in Win32WebBrowser.cpp).
#include "os/win32/WindowsApi.h"

#include <commctrl.h>

#include <cstring>

#include "os/Resources.h"
#include "os/win32/WideText.h"
#include "ui/win32/Win32Peers.h"

namespace ui::win32 {

using os::win32::Narrow;
using os::win32::Widen;

COLORREF ToColorRef(TColor colour) {
  // The same byte order: red lowest.
  if (IsSystemColor(colour)) return GetSysColor(SystemColorIndex(colour));
  return RGB(RedOf(colour), GreenOf(colour), BlueOf(colour));
}

HBITMAP LoadPicture(const std::string& resource) {
  const auto bytes = os::FindResource(resource);
  BITMAPFILEHEADER file;
  if (bytes.size() < sizeof file + sizeof(BITMAPINFOHEADER)) return nullptr;
  std::memcpy(&file, bytes.data(), sizeof file);
  if (file.bfType != 0x4D42 || file.bfOffBits >= bytes.size()) return nullptr;  // "BM"
  const auto* info = reinterpret_cast<const BITMAPINFO*>(bytes.data() + sizeof file);
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT, bytes.data() + file.bfOffBits,
                                  info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  return bitmap;
}

std::wstring DisplayText(const std::string& utf8) {
  const std::wstring text = Widen(utf8);
  std::wstring shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\r') {
      shown += L"\r\n";
      if (i + 1 < text.size() && text[i + 1] == L'\n') ++i;
    } else if (text[i] == L'\n') {
      shown += L"\r\n";
    } else {
      shown += text[i];
    }
  }
  return shown;
}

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

namespace {

// --- controls drawn by their parent --------------------------------------------------------

class GraphicPeer : public IPeer, public Win32Peer {
 public:
  GraphicPeer(Win32Toolkit& toolkit, TControl& control)
      : Win32Peer(toolkit, control), shown_(Bounds()) {
    Redraw();
  }
  ~GraphicPeer() override { Redraw(); }
  HWND Handle() const override { return nullptr; }
  void Changed(TProp what) override {
    if (what == TProp::Bounds) Redraw();  // where it was
    shown_ = Bounds();
    Reload(what);
    Redraw();
  }

 protected:
  // A property of its own changed (before it is drawn again).
  virtual void Reload(TProp /*what*/) {}

 private:
  RECT Bounds() const {
    return {control_.Left(), control_.Top(), control_.Left() + control_.Width(),
            control_.Top() + control_.Height()};
  }
  void Redraw() const {
    if (HWND parent = ParentWindow(control_)) InvalidateRect(parent, &shown_, FALSE);
  }
  RECT shown_;
};

class LabelPeer : public GraphicPeer {
 public:
  LabelPeer(Win32Toolkit& toolkit, TLabel& label) : GraphicPeer(toolkit, label), label_(label) {}
  void Paint(HDC dc) override {
    RECT r{label_.Left(), label_.Top(), label_.Left() + label_.Width(),
           label_.Top() + label_.Height()};
    // A transparent label draws only its text, so what lies under it shows.
    if (!label_.Transparent()) FillRect(dc, &r, toolkit_.Brush(ToColorRef(label_.Color())));
    HGDIOBJ old = SelectObject(dc, toolkit_.Font(label_.Font()));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc,
                 label_.Enabled() ? ToColorRef(label_.Font().Color) : GetSysColor(COLOR_GRAYTEXT));
    const std::wstring text = DisplayText(label_.Caption());
    const UINT flags =
        DT_LEFT | DT_TOP | DT_NOPREFIX | (label_.WordWrap() ? DT_WORDBREAK : DT_SINGLELINE);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, flags);
    SelectObject(dc, old);
  }

 private:
  TLabel& label_;
};

class ImagePeer : public GraphicPeer {
 public:
  ImagePeer(Win32Toolkit& toolkit, TImage& image) : GraphicPeer(toolkit, image), image_(image) {
    Reload(TProp::Picture);
  }
  ~ImagePeer() override {
    if (bitmap_ != nullptr) DeleteObject(bitmap_);
  }
  void Paint(HDC dc) override {
    if (bitmap_ == nullptr) return;
    BITMAP info;
    GetObjectW(bitmap_, sizeof info, &info);
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, bitmap_);
    if (image_.Stretch()) {
      SetStretchBltMode(dc, HALFTONE);
      StretchBlt(dc, image_.Left(), image_.Top(), image_.Width(), image_.Height(), source, 0, 0,
                 info.bmWidth, info.bmHeight, SRCCOPY);
    } else {
      BitBlt(dc, image_.Left(), image_.Top(), info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
    }
    SelectObject(source, old);
    DeleteDC(source);
  }

 protected:
  void Reload(TProp what) override {
    if (what != TProp::Picture) return;
    if (bitmap_ != nullptr) DeleteObject(bitmap_);
    bitmap_ = LoadPicture(image_.Picture());
  }

 private:
  TImage& image_;
  HBITMAP bitmap_ = nullptr;
};

// An etched line along the top edge.
class BevelPeer : public GraphicPeer {
 public:
  using GraphicPeer::GraphicPeer;
  void Paint(HDC dc) override {
    RECT r{control_.Left(), control_.Top(), control_.Left() + control_.Width(), control_.Top() + 2};
    DrawEdge(dc, &r, EDGE_ETCHED, BF_TOP);
  }
};

// --- controls with windows of the system's classes ------------------------------------------

class WindowedPeer : public Win32Peer {
 public:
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
  }
  ~WindowedPeer() override {
    SetPeerOfWindow(window_, nullptr);
    DestroyWindow(window_);
  }
  HWND Handle() const override { return window_; }

 protected:
  // The properties every control has; any other repaints.
  void ApplyCommon(TProp what) {
    switch (what) {
      case TProp::Bounds:
        MoveWindow(window_, control_.Left(), control_.Top(), control_.Width(), control_.Height(),
                   TRUE);
        break;
      case TProp::Visible:
        ShowWindow(window_, control_.Visible() ? SW_SHOWNOACTIVATE : SW_HIDE);
        break;
      case TProp::Enabled:
        EnableWindow(window_, control_.Enabled() ? TRUE : FALSE);
        break;
      case TProp::Font:
        ApplyFont();
        break;
      default:
        InvalidateRect(window_, nullptr, TRUE);
        break;
    }
  }
  void ApplyFont() {
    SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(toolkit_.Font(control_.Font())),
                 TRUE);
  }
  void SetText(const std::wstring& text) {
    settingText_ = true;
    SetWindowTextW(window_, text.c_str());
    settingText_ = false;
  }
  std::string Text() const {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window_)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window_, text.data(), static_cast<int>(text.size()))));
    return Narrow(text);
  }
  HBRUSH TextColours(HDC dc) {
    SetTextColor(dc, ToColorRef(control_.Font().Color));
    SetBkColor(dc, ToColorRef(control_.Color()));
    return toolkit_.Brush(ToColorRef(control_.Color()));
  }

  HWND window_;
  bool settingText_ = false;  // the program sets the text: no typing to report
};

class ButtonPeer : public IPeer, public WindowedPeer {
 public:
  ButtonPeer(Win32Toolkit& toolkit, TButton& button)
      : WindowedPeer(toolkit, button, WC_BUTTONW, WS_TABSTOP | BS_PUSHBUTTON, 0), button_(button) {
    Changed(TProp::Caption);
    Changed(TProp::DefaultButton);
  }
  void Changed(TProp what) override {
    switch (what) {
      case TProp::Caption:
        SetText(Widen(button_.Caption()));
        break;
      case TProp::DefaultButton:
        SendMessageW(window_, BM_SETSTYLE, button_.Default() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON,
                     TRUE);
        break;
      case TProp::Focus:
        SetFocus(window_);
        break;
      case TProp::CancelButton:
      case TProp::Picture:  // the glyph is not shown yet
        break;
      default:
        ApplyCommon(what);
        break;
    }
  }
  void Command(WORD code) override {
    if (code == BN_CLICKED) button_.Click();
  }

 private:
  TButton& button_;
};

class EditPeer : public IPeer, public WindowedPeer {
 public:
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
        SendMessageW(window_, EM_SETPASSWORDCHAR, edit_.Password() ? L'*' : 0, 0);
        SendMessageW(window_, EM_SETREADONLY, edit_.ReadOnly() ? TRUE : FALSE, 0);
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
    if (code == EN_CHANGE && !settingText_) edit_.TextChangedByUser(Text());
  }
  HBRUSH Colours(HDC dc) override { return TextColours(dc); }

 private:
  TEdit& edit_;
};

class MemoPeer : public IPeer, public WindowedPeer {
 public:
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
  HBRUSH Colours(HDC dc) override { return TextColours(dc); }

 private:
  TMemo& memo_;
};

class ProgressBarPeer : public IPeer, public WindowedPeer {
 public:
  ProgressBarPeer(Win32Toolkit& toolkit, TProgressBar& bar)
      : WindowedPeer(toolkit, bar, PROGRESS_CLASSW, 0, 0), bar_(bar) {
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
