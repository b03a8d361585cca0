// Forms, panels and group boxes: windows of our own class that draw their background, their
// frame and the controls that lie in them without a window of their own (labels, images,
// bevels), and hand the mouse to whichever of those it is over.
#include "os/win32/WindowsApi.h"

#include <algorithm>

#include "os/win32/WideText.h"
#include "ui/Application.h"
#include "ui/win32/Win32Peers.h"

namespace ui::win32 {

using os::win32::Widen;

namespace {

// Whether a control is drawn by its parent (it has no window of its own).
bool IsDrawnByParent(const TControl& control) {
  const Win32Peer* peer = PeerOf(control);
  return peer != nullptr && peer->Handle() == nullptr;
}

RECT BoundsOf(const TControl& c) {
  return {c.Left(), c.Top(), c.Left() + c.Width(), c.Top() + c.Height()};
}

// The window of a form, panel or group box, and what they share: painting, the mouse, the
// notifications and colours of the child windows.
class ContainerCore : public Win32Peer {
 public:
  ContainerCore(Win32Toolkit& toolkit, TWinControl& control)
      : Win32Peer(toolkit, control), container_(control), hint_(toolkit, control) {}
  ~ContainerCore() override {
    hint_.Remove();
    if (window_ != nullptr) {
      SetPeerOfWindow(window_, nullptr);
      DestroyWindow(window_);
    }
  }
  HWND Handle() const override { return window_; }

  // Our window procedure's work; the default procedure's for what it leaves.
  virtual LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case WM_ERASEBKGND:
        return 1;  // WM_PAINT draws everything, through a buffer
      case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window_, &ps);
        PaintBuffered(dc);
        EndPaint(window_, &ps);
        return 0;
      }
      case WM_PRINTCLIENT:
        PaintClient(reinterpret_cast<HDC>(wParam));
        return 0;
      case WM_MOUSEMOVE:
        return Mouse(message, wParam, lParam);
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_MBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
      case WM_LBUTTONUP:
      case WM_RBUTTONUP:
      case WM_MBUTTONUP:
        return Mouse(message, wParam, lParam);
      case WM_CAPTURECHANGED:
        pressed_ = nullptr;
        leftPressed_ = nullptr;
        return 0;
      case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT && SetControlCursor(reinterpret_cast<HWND>(wParam))) {
          return TRUE;
        }
        break;
      case WM_COMMAND:
        if (lParam != 0) {
          if (Win32Peer* child = PeerOfWindow(reinterpret_cast<HWND>(lParam))) {
            child->Command(HIWORD(wParam));
            return 0;
          }
        }
        break;
      case WM_CTLCOLOREDIT:
      case WM_CTLCOLORSTATIC:
        if (Win32Peer* child = PeerOfWindow(reinterpret_cast<HWND>(lParam))) {
          if (HBRUSH brush = child->Colours(reinterpret_cast<HDC>(wParam))) {
            return reinterpret_cast<LRESULT>(brush);
          }
        }
        break;
      default:
        break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
  }

  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
      auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
      auto* self = static_cast<ContainerCore*>(create->lpCreateParams);
      self->window_ = window;
      SetPeerOfWindow(window, self);
    }
    auto* self = dynamic_cast<ContainerCore*>(PeerOfWindow(window));
    if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    return self->Message(message, wParam, lParam);
  }

  // Draws the client area into `dc`: background, own frame, then the controls drawn by it in
  // creation order (later ones above).
  void PaintClient(HDC dc) {
    RECT client;
    GetClientRect(window_, &client);
    FillRect(dc, &client, toolkit_.Brush(ToColorRef(container_.Color())));
    PaintFrame(dc, client);
    for (TControl* child : container_.Controls()) {
      Win32Peer* peer = PeerOf(*child);
      if (!child->Visible() || peer == nullptr || peer->Handle() != nullptr) continue;
      const int saved = SaveDC(dc);
      IntersectClipRect(dc, child->Left(), child->Top(), child->Left() + child->Width(),
                        child->Top() + child->Height());
      peer->Paint(dc);
      RestoreDC(dc, saved);
    }
  }

 protected:
  void CreateWindowFor(DWORD exStyle, DWORD style, HWND parent, const RECT& r,
                       const std::wstring& title) {
    CreateWindowExW(exStyle, kContainerClass, title.c_str(), style, r.left, r.top, r.right - r.left,
                    r.bottom - r.top, parent, nullptr, toolkit_.Instance(), this);
    hint_.Update(window_);
  }
  // A frame drawn over the background (a panel's border, a group box's frame and caption).
  virtual void PaintFrame(HDC /*dc*/, const RECT& /*client*/) {}

  // The properties every windowed control has; any other repaints.
  void ApplyCommon(TProp what) {
    if (!ApplyWindowCommon(window_, control_, hint_, what)) InvalidateRect(window_, nullptr, FALSE);
  }

  HWND window_ = nullptr;
  TWinControl& container_;
  HintTool hint_;

 private:
  void PaintBuffered(HDC dc) {
    RECT client;
    GetClientRect(window_, &client);
    HDC buffer = CreateCompatibleDC(dc);
    HBITMAP bitmap =
        CreateCompatibleBitmap(dc, std::max(1L, client.right), std::max(1L, client.bottom));
    HGDIOBJ old = SelectObject(buffer, bitmap);
    PaintClient(buffer);
    BitBlt(dc, 0, 0, client.right, client.bottom, buffer, 0, 0, SRCCOPY);
    SelectObject(buffer, old);
    DeleteObject(bitmap);
    DeleteDC(buffer);
  }

  // The topmost enabled control drawn by this window under the point; the window's own control
  // when there is none.
  TControl& HitTest(POINT p) const {
    const auto& children = container_.Controls();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      TControl* child = *it;
      if (!child->Visible() || !child->Enabled() || !IsDrawnByParent(*child)) continue;
      const RECT r = BoundsOf(*child);
      if (PtInRect(&r, p) != FALSE) return *child;
    }
    return container_;
  }

  POINT Local(const TControl& target, POINT p) const {
    if (&target == &container_) return p;
    return {p.x - target.Left(), p.y - target.Top()};
  }

  LRESULT Mouse(UINT message, WPARAM wParam, LPARAM lParam) {
    const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    const TShiftState shift = MouseShift(wParam);
    TMouseButton button = TMouseButton::mbLeft;
    if (message == WM_RBUTTONDOWN || message == WM_RBUTTONUP) button = TMouseButton::mbRight;
    if (message == WM_MBUTTONDOWN || message == WM_MBUTTONUP) button = TMouseButton::mbMiddle;
    switch (message) {
      case WM_MOUSEMOVE: {
        TControl& target = pressed_ != nullptr ? *pressed_ : HitTest(p);
        const POINT at = Local(target, p);
        target.MouseMove(shift, at.x, at.y);
        break;
      }
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
      case WM_RBUTTONDOWN:
      case WM_MBUTTONDOWN: {
        TControl& target = HitTest(p);
        SetCapture(window_);
        pressed_ = &target;
        if (button == TMouseButton::mbLeft) leftPressed_ = &target;
        const POINT at = Local(target, p);
        target.MouseDown(button, shift, at.x, at.y);
        break;
      }
      default: {  // a button released
        TControl& target = pressed_ != nullptr ? *pressed_ : HitTest(p);
        TControl* const left = leftPressed_;
        if ((wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == 0 && GetCapture() == window_) {
          ReleaseCapture();  // also forgets what was pressed
        }
        const POINT at = Local(target, p);
        const RECT r =
            &target == &container_ ? RECT{0, 0, target.Width(), target.Height()} : BoundsOf(target);
        // A click: the left button released over the control it was pressed on. A menu the
        // click opens then has the mouse to itself.
        if (button == TMouseButton::mbLeft && left == &target && PtInRect(&r, p) != FALSE) {
          if (button == TMouseButton::mbLeft) leftPressed_ = nullptr;
          target.Click();
        }
        target.MouseUp(button, shift, at.x, at.y);
        break;
      }
    }
    return 0;
  }

  // The cursor of the control under the mouse: a child window's own, or one drawn here.
  bool SetControlCursor(HWND over) {
    const TControl* control = nullptr;
    if (over != window_) {
      if (const Win32Peer* child = PeerOfWindow(over)) control = &child->Control();
    } else {
      POINT p;
      ::GetCursorPos(&p);
      ScreenToClient(window_, &p);
      control = &HitTest(p);
    }
    if (control == nullptr || control->Cursor() != TCursor::crHandPoint) return false;
    SetCursor(LoadCursorW(nullptr, IDC_HAND));
    return true;
  }

  TControl* pressed_ = nullptr;      // the control that has the mouse while a button is down
  TControl* leftPressed_ = nullptr;  // the control the left button went down on
};

// --- forms ---------------------------------------------------------------------------------

DWORD FormStyle(const TForm& form) {
  DWORD style = WS_CLIPCHILDREN;
  if (form.BorderStyle() == TFormBorderStyle::bsNone) return style | WS_POPUP;
  style |= WS_OVERLAPPED | WS_CAPTION;
  if (form.BorderIcons() & biSystemMenu) style |= WS_SYSMENU;
  if (form.BorderIcons() & biMinimize) style |= WS_MINIMIZEBOX;
  if (form.BorderIcons() & biMaximize) style |= WS_MAXIMIZEBOX | WS_THICKFRAME;
  return style;
}

class FormPeer : public IFormPeer, public ContainerCore {
 public:
  FormPeer(Win32Toolkit& toolkit, TForm& form) : ContainerCore(toolkit, form), form_(form) {
    const RECT r = WindowRect();
    CreateWindowFor(ExStyle(), FormStyle(form), toolkit.ApplicationWindow(), r,
                    Widen(form.Caption()));
    toolkit.AddForm(window_, form);
  }
  ~FormPeer() override {
    toolkit_.RemoveForm(window_);
    if (menuBar_ != nullptr) {
      SetMenu(window_, nullptr);
      DestroyMenu(menuBar_);
    }
    SendMessageW(window_, WM_SETICON, ICON_BIG, 0);
    SendMessageW(window_, WM_SETICON, ICON_SMALL, 0);
    ReleaseIcons();
  }
  HWND Handle() const override { return window_; }

  void Changed(TProp what) override {
    switch (what) {
      case TProp::Caption:
        SetWindowTextW(window_, Widen(form_.Caption()).c_str());
        break;
      case TProp::Border:
        SetWindowLongPtrW(
            window_, GWL_STYLE,
            static_cast<LONG_PTR>(FormStyle(form_) | (IsWindowVisible(window_) ? WS_VISIBLE : 0)));
        ApplyBounds();
        SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        break;
      case TProp::StayOnTop:
        // The bar is kept above other windows by the system's topmost band.
        SetWindowPos(window_, form_.StayOnTop() ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        break;
      case TProp::Bounds:
        ApplyBounds();
        break;
      case TProp::Visible:
        if (form_.Visible()) {
          if (form_.Position() == TPosition::poScreenCenter) Centre();
          if (form_.App().MainForm() == &form_) toolkit_.MainFormShown();
          ShowWindow(window_, SW_SHOW);
        } else {
          ShowWindow(window_, SW_HIDE);
          PostMessageW(window_, WM_NULL, 0, 0);  // a modal loop looks again
        }
        break;
      case TProp::Enabled:
        EnableWindow(window_, form_.Enabled() ? TRUE : FALSE);
        break;
      case TProp::Icon:
        ApplyIcon();
        break;
      case TProp::Hint:
        hint_.Update(window_);
        break;
      default:
        InvalidateRect(window_, nullptr, FALSE);
        break;
    }
  }

  void BringToFront() override {
    toolkit_.RestoreApplication();
    if (IsIconic(window_) != FALSE) ShowWindow(window_, SW_RESTORE);
    SetWindowPos(window_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(window_);
  }

  void Minimize() override {
    // The main form goes with the application's taskbar entry; another form alone.
    if (form_.App().MainForm() == &form_) {
      toolkit_.MinimizeApplication();
    } else {
      ShowWindow(window_, SW_MINIMIZE);
    }
  }

  void StartSystemMove() override {
    // The system's own move, as a press on a caption starts it.
    ReleaseCapture();
    SendMessageW(window_, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
  }

  void RunModal() override {
    // The other windows of the program take no input meanwhile.
    std::vector<HWND> disabled;
    for (const auto& [other, form] : toolkit_.Forms()) {
      if (other != window_ && IsWindowEnabled(other) != FALSE) {
        EnableWindow(other, FALSE);
        disabled.push_back(other);
      }
    }
    MSG msg;
    while (form_.ModalResult() == mrNone && IsWindowVisible(window_) != FALSE &&
           GetMessageW(&msg, nullptr, 0, 0) > 0) {
      if (!toolkit_.Dispatch(msg)) break;
    }
    if (msg.message == WM_QUIT) PostQuitMessage(static_cast<int>(msg.wParam));
    for (HWND other : disabled) EnableWindow(other, TRUE);
  }

  void ModalResultSet() override { PostMessageW(window_, WM_NULL, 0, 0); }

  LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_CLOSE:
        // The form decides what closing means: hide it, or end the program.
        form_.Close();
        return 0;
      case WM_MOVE:
      case WM_SIZE:
        Sync();
        break;
      case WM_PAINT: {
        const LRESULT painted = ContainerCore::Message(message, wParam, lParam);
        toolkit_.FormPainted();
        return painted;
      }
      case WM_INITMENUPOPUP: {
        const auto menu = reinterpret_cast<HMENU>(wParam);
        if (MenuBuilder* popup = toolkit_.ActivePopup(); popup != nullptr && popup->Opening(menu)) {
          return 0;
        }
        if (menus_ != nullptr && menus_->Opening(menu)) return 0;
        break;
      }
      case WM_COMMAND:
        // A menu bar's command arrives once its menu has closed.
        if (HIWORD(wParam) == 0 && lParam == 0 && menus_ != nullptr && mainMenu_ != nullptr) {
          if (TMenuItem* leaf = menus_->Leaf(LOWORD(wParam))) mainMenu_->Choose(*leaf);
          return 0;
        }
        break;
      default:
        break;
    }
    return ContainerCore::Message(message, wParam, lParam);
  }

  void SetMenuBar(HMENU bar, MenuBuilder* menus, TMainMenu* menu) {
    if (menuBar_ != nullptr && menuBar_ != bar) DestroyMenu(menuBar_);
    menuBar_ = bar;
    menus_ = menus;
    mainMenu_ = menu;
    SetMenu(window_, bar);
    ApplyBounds();  // the window grows by the bar; the client area keeps its design size
  }
  MenuBuilder* Menus() const { return menus_; }

 private:
  DWORD ExStyle() const { return form_.StayOnTop() ? WS_EX_TOPMOST : 0; }

  // The window's rectangle for the form's position and client size.
  RECT WindowRect() const {
    RECT r{0, 0, form_.Width(), form_.Height()};
    AdjustWindowRectEx(&r, FormStyle(form_), menuBar_ != nullptr ? TRUE : FALSE, ExStyle());
    return {form_.Left(), form_.Top(), form_.Left() + (r.right - r.left),
            form_.Top() + (r.bottom - r.top)};
  }

  void ApplyBounds() {
    const RECT r = WindowRect();
    applying_ = true;
    SetWindowPos(window_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    applying_ = false;
  }

  void Centre() {
    RECT area;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    RECT r;
    GetWindowRect(window_, &r);
    const int x = area.left + ((area.right - area.left) - (r.right - r.left)) / 2;
    const int y = area.top + ((area.bottom - area.top) - (r.bottom - r.top)) / 2;
    SetWindowPos(window_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  // The window system moved or resized the window: the form follows.
  void Sync() {
    if (applying_ || IsWindowVisible(window_) == FALSE || IsIconic(window_) != FALSE) return;
    RECT outer;
    RECT client;
    GetWindowRect(window_, &outer);
    GetClientRect(window_, &client);
    form_.BoundsChangedByPlatform(outer.left, outer.top, client.right, client.bottom);
  }

  void ApplyIcon() {
    // A form's own icon is a picture resource (of a family drawn for several sizes, the member
    // of each size); without one the program's icon shows.
    HICON big = nullptr;
    HICON small = nullptr;
    if (!form_.Icon().empty()) {
      big = IconFromPicture(form_.Icon(), GetSystemMetrics(SM_CXICON));
      small = IconFromPicture(form_.Icon(), GetSystemMetrics(SM_CXSMICON));
    }
    if (big == nullptr || small == nullptr) {
      if (big != nullptr) DestroyIcon(big);
      if (small != nullptr) DestroyIcon(small);
      big = LoadIconW(toolkit_.Instance(), MAKEINTRESOURCEW(1));
      small = big;
    }
    SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    // The icons made here go with the window or the next ones.
    ReleaseIcons();
    if (big != small) {
      ownIcons_[0] = big;
      ownIcons_[1] = small;
    }
  }
  void ReleaseIcons() {
    for (HICON& icon : ownIcons_) {
      if (icon != nullptr) DestroyIcon(icon);
      icon = nullptr;
    }
  }

  TForm& form_;
  HICON ownIcons_[2] = {nullptr, nullptr};  // made from the form's picture, not the program's
  bool applying_ = false;
  HMENU menuBar_ = nullptr;
  MenuBuilder* menus_ = nullptr;
  TMainMenu* mainMenu_ = nullptr;
};

// --- panels and group boxes ----------------------------------------------------------------

class PanelPeer : public IPeer, public ContainerCore {
 public:
  PanelPeer(Win32Toolkit& toolkit, TPanel& panel) : ContainerCore(toolkit, panel), panel_(panel) {
    CreateWindowFor(
        0, WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | (panel.Visible() ? WS_VISIBLE : 0),
        ParentWindow(panel), BoundsOf(panel), L"");
  }
  void Changed(TProp what) override { ApplyCommon(what); }

 protected:
  void PaintFrame(HDC dc, const RECT& client) override {
    RECT r = client;
    if (panel_.Lowered()) DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
  }

 private:
  TPanel& panel_;
};

class GroupBoxPeer : public IPeer, public ContainerCore {
 public:
  GroupBoxPeer(Win32Toolkit& toolkit, TGroupBox& box) : ContainerCore(toolkit, box), box_(box) {
    CreateWindowFor(0,
                    WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | (box.Visible() ? WS_VISIBLE : 0),
                    ParentWindow(box), BoundsOf(box), L"");
  }
  void Changed(TProp what) override { ApplyCommon(what); }

 protected:
  // An etched frame whose top edge runs through the middle of the caption.
  void PaintFrame(HDC dc, const RECT& client) override {
    HGDIOBJ old = SelectObject(dc, toolkit_.Font(box_.Font()));
    TEXTMETRICW metrics;
    GetTextMetricsW(dc, &metrics);
    RECT frame = client;
    frame.top += metrics.tmHeight / 2;
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    const std::wstring caption = Widen(box_.Caption());
    if (!caption.empty()) {
      SIZE size;
      GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
      RECT text{8, 0, 8 + size.cx, size.cy};
      FillRect(dc, &text, toolkit_.Brush(ToColorRef(box_.Color())));
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, ToColorRef(box_.Font().Color));
      DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
                DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    }
    SelectObject(dc, old);
  }

 private:
  TGroupBox& box_;
};

}  // namespace

void RegisterContainerClass(HINSTANCE instance) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &ContainerCore::Proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  wc.lpszClassName = kContainerClass;
  RegisterClassExW(&wc);
}

Win32Peer* PeerOf(const TControl& control) { return dynamic_cast<Win32Peer*>(control.Peer()); }

HWND WindowOf(const TControl& control) {
  const Win32Peer* peer = PeerOf(control);
  return peer != nullptr ? peer->Handle() : nullptr;
}

HWND ParentWindow(const TControl& control) {
  return control.Parent() != nullptr ? WindowOf(*control.Parent()) : nullptr;
}

Win32Peer* PeerOfWindow(HWND window) {
  return window != nullptr ? static_cast<Win32Peer*>(GetPropW(window, kPeerProperty)) : nullptr;
}

void SetPeerOfWindow(HWND window, Win32Peer* peer) {
  if (peer != nullptr) {
    SetPropW(window, kPeerProperty, peer);
  } else {
    RemovePropW(window, kPeerProperty);
  }
}

std::unique_ptr<IFormPeer> MakeFormPeer(Win32Toolkit& toolkit, TForm& form) {
  return std::make_unique<FormPeer>(toolkit, form);
}
std::unique_ptr<IPeer> MakePanelPeer(Win32Toolkit& toolkit, TPanel& panel) {
  return std::make_unique<PanelPeer>(toolkit, panel);
}
std::unique_ptr<IPeer> MakeGroupBoxPeer(Win32Toolkit& toolkit, TGroupBox& box) {
  return std::make_unique<GroupBoxPeer>(toolkit, box);
}

MenuBuilder* MainMenuOf(const TForm& form) {
  auto* peer = dynamic_cast<FormPeer*>(form.Peer());
  return peer != nullptr ? peer->Menus() : nullptr;
}

void SetMainMenu(const TForm& form, HMENU bar, MenuBuilder* menus, TMainMenu* menu) {
  if (auto* peer = dynamic_cast<FormPeer*>(form.Peer())) peer->SetMenuBar(bar, menus, menu);
}

}  // namespace ui::win32
