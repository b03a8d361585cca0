// The notification-area icon in plain Win32. A hidden window of its own receives the icon's
// callback message and the question whether the session may end; a subclass of the
// application's window reports its minimising and the shell's "TaskbarCreated" (the taskbar was
// created anew and has forgotten every icon).
#include "ui/win32/Win32NotifyArea.h"

#include "os/win32/WindowsApi.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>
#include <vector>

#include "os/win32/WideText.h"
#include "ui/win32/Win32Peers.h"

namespace ui::win32 {

namespace {

constexpr const wchar_t* kNotifyAreaClass = L"TelvixNotifyArea";
constexpr UINT kIconId = 1;
constexpr UINT_PTR kCloseMenuTimer = 1;

// The mouse message the shell passes in the callback's second parameter, and what it reports.
constexpr std::array<std::pair<UINT, TTrayMessage>, 8> kMouseMessages{{
    {WM_MOUSEMOVE, TTrayMessage::MouseMove},
    {WM_LBUTTONDOWN, TTrayMessage::LButtonDown},
    {WM_LBUTTONUP, TTrayMessage::LButtonUp},
    {WM_LBUTTONDBLCLK, TTrayMessage::LButtonDblClk},
    {WM_RBUTTONDOWN, TTrayMessage::RButtonDown},
    {WM_RBUTTONUP, TTrayMessage::RButtonUp},
    {WM_MBUTTONDOWN, TTrayMessage::MButtonDown},
    {WM_MBUTTONUP, TTrayMessage::MButtonUp},
}};

class NotifyAreaPeer : public INotifyAreaPeer {
 public:
  NotifyAreaPeer(Win32Toolkit& toolkit, INotifyAreaSink& sink)
      : toolkit_(toolkit), sink_(sink), taskbarCreated_(RegisterWindowMessageW(L"TaskbarCreated")) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &Proc;
    wc.hInstance = toolkit.Instance();
    wc.lpszClassName = kNotifyAreaClass;
    RegisterClassExW(&wc);  // fails harmlessly once the class exists
    // A top-level window that is never shown: messages sent to every top-level window (the end
    // of the session) reach it, which a message-only window would miss.
    window_ = CreateWindowExW(0, kNotifyAreaClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                              toolkit.Instance(), nullptr);
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowSubclass(toolkit.ApplicationWindow(), &ApplicationHook,
                      reinterpret_cast<UINT_PTR>(this), reinterpret_cast<DWORD_PTR>(this));
  }

  ~NotifyAreaPeer() override {
    RemoveWindowSubclass(toolkit_.ApplicationWindow(), &ApplicationHook,
                         reinterpret_cast<UINT_PTR>(this));
    if (added_) Delete();
    DestroyWindow(window_);
    if (icon_ != nullptr) DestroyIcon(icon_);
  }

  bool Add(const std::string& icon, const std::string& tip) override {
    const bool done = Notify(NIM_ADD, icon, tip);
    added_ = added_ || done;
    return done;
  }
  bool Modify(const std::string& icon, const std::string& tip) override {
    return Notify(NIM_MODIFY, icon, tip);
  }
  bool Delete() override {
    NOTIFYICONDATAW data = Record();
    const bool done = Shell_NotifyIconW(NIM_DELETE, &data) != FALSE;
    if (done) added_ = false;
    return done;
  }

  HWND Window() const { return window_; }

 private:
  NOTIFYICONDATAW Record() const {
    NOTIFYICONDATAW data{};
    // The record as every system since Windows 2000 reads it: balloon fields present, unused.
    data.cbSize = NOTIFYICONDATAW_V2_SIZE;
    data.hWnd = window_;
    data.uID = kIconId;
    return data;
  }

  bool Notify(DWORD what, const std::string& icon, const std::string& tip) {
    if (icon != iconName_ || icon_ == nullptr) {
      if (icon_ != nullptr) DestroyIcon(icon_);
      iconName_ = icon;
      // The icon of the notification area's size.
      icon_ = IconFromPicture(icon, GetSystemMetrics(SM_CXSMICON));
      // Without a picture of its own the icon shows the program's.
      if (icon_ == nullptr) {
        icon_ = static_cast<HICON>(LoadImageW(toolkit_.Instance(), MAKEINTRESOURCEW(1), IMAGE_ICON,
                                              GetSystemMetrics(SM_CXSMICON),
                                              GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
      }
    }
    NOTIFYICONDATAW data = Record();
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = kTrayCallbackMessage;
    data.hIcon = icon_;
    const std::wstring shown = TrayTip(tip);
    std::copy(shown.begin(), shown.end(), data.szTip);  // zero-filled behind it
    return Shell_NotifyIconW(what, &data) != FALSE;
  }

  // The icon's mouse message, as the shell sent it.
  void Callback(UINT mouse) {
    const auto found = std::find_if(kMouseMessages.begin(), kMouseMessages.end(),
                                    [mouse](const auto& entry) { return entry.first == mouse; });
    if (found == kMouseMessages.end()) return;
    if (pressing_) {
      // A press is still being handled (its menu may be open): what comes meanwhile is
      // reported after it, in order. A double click ends that menu.
      deferred_.push_back(found->second);
      if (found->second == TTrayMessage::LButtonDblClk) CloseMenu();
      return;
    }
    Deliver(found->second);
  }

  void Deliver(TTrayMessage message) {
    if (message != TTrayMessage::LButtonDown && message != TTrayMessage::RButtonDown &&
        message != TTrayMessage::MButtonDown) {
      sink_.TrayMessage(message);
      return;
    }
    // A press may open the menu, which holds the mouse until it closes: a second left press at
    // the same place within the double-click time then only closes the menu, and the icon
    // never hears of it. It is taken as the second half of a double click on the icon.
    pressing_ = true;
    pressed_ = message;
    ::GetCursorPos(&firstPress_);
    firstPressTime_ = GetTickCount();
    pressingPeer_ = this;
    HHOOK hook = SetWindowsHookExW(WH_MSGFILTER, &MenuFilter, nullptr, GetCurrentThreadId());
    sink_.TrayMessage(message);
    if (hook != nullptr) UnhookWindowsHookEx(hook);
    KillTimer(window_, kCloseMenuTimer);
    pressingPeer_ = nullptr;
    pressing_ = false;
    for (TTrayMessage later : std::exchange(deferred_, {})) Deliver(later);
  }

  // Ends the menu the press opened; when it is not up yet (the press's handler first lets the
  // waiting messages through), as soon as it is.
  void CloseMenu() {
    EndMenu();
    SetTimer(window_, kCloseMenuTimer, USER_TIMER_MINIMUM, nullptr);
  }

  bool SecondPressOfADoubleClick(const MSG& msg) const {
    if (pressed_ != TTrayMessage::LButtonDown) return false;
    if (msg.message != WM_LBUTTONDOWN && msg.message != WM_NCLBUTTONDOWN &&
        msg.message != WM_LBUTTONDBLCLK && msg.message != WM_NCLBUTTONDBLCLK) {
      return false;
    }
    const DWORD elapsed = msg.time - firstPressTime_;
    return elapsed <= GetDoubleClickTime() &&
           std::abs(msg.pt.x - firstPress_.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
           std::abs(msg.pt.y - firstPress_.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
  }

  // The menu's own loop shows its messages here first.
  static LRESULT CALLBACK MenuFilter(int code, WPARAM wParam, LPARAM lParam) {
    auto* msg = reinterpret_cast<MSG*>(lParam);
    NotifyAreaPeer* self = pressingPeer_;
    if (code == MSGF_MENU && self != nullptr && self->SecondPressOfADoubleClick(*msg)) {
      auto& later = self->deferred_;
      if (std::find(later.begin(), later.end(), TTrayMessage::LButtonDblClk) == later.end()) {
        later.push_back(TTrayMessage::LButtonDblClk);
      }
      self->CloseMenu();
      return TRUE;  // the press is taken: the menu does not see it
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }

  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<NotifyAreaPeer*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self != nullptr) {
      if (message == kTrayCallbackMessage) {
        self->Callback(LOWORD(lParam));
        return 0;
      }
      if (message == WM_QUERYENDSESSION) return self->sink_.QueryEndSession() != 0 ? TRUE : FALSE;
      if (message == WM_TIMER && wParam == kCloseMenuTimer) {
        EndMenu();
        return 0;
      }
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }

  static LRESULT CALLBACK ApplicationHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                          UINT_PTR /*id*/, DWORD_PTR data) {
    auto* self = reinterpret_cast<NotifyAreaPeer*>(data);
    if (message == WM_SIZE && wParam == SIZE_MINIMIZED) self->sink_.ApplicationMinimized();
    if (message == self->taskbarCreated_) self->sink_.TrayHostRestarted();
    return DefSubclassProc(window, message, wParam, lParam);
  }

  Win32Toolkit& toolkit_;
  INotifyAreaSink& sink_;
  const UINT taskbarCreated_;
  HWND window_ = nullptr;
  HICON icon_ = nullptr;
  std::string iconName_;
  bool added_ = false;
  bool pressing_ = false;
  TTrayMessage pressed_ = TTrayMessage::LButtonDown;
  std::vector<TTrayMessage> deferred_;
  POINT firstPress_{};
  DWORD firstPressTime_ = 0;
  // The icon whose left press is being handled (the hook has no data of its own).
  static inline NotifyAreaPeer* pressingPeer_ = nullptr;
};

}  // namespace

std::wstring TrayTip(const std::string& tip) {
  std::wstring text = os::win32::Widen(tip);
  if (text.size() > kMaxTrayTip) {
    text.resize(kMaxTrayTip);
    // Half a character is no character.
    if (text.back() >= 0xD800 && text.back() <= 0xDBFF) text.pop_back();
  }
  return text;
}

HWND NotifyAreaWindow(const INotifyAreaPeer& peer) {
  const auto* ours = dynamic_cast<const NotifyAreaPeer*>(&peer);
  return ours != nullptr ? ours->Window() : nullptr;
}

std::unique_ptr<INotifyAreaPeer> MakeNotifyAreaPeer(Win32Toolkit& toolkit, INotifyAreaSink& sink) {
  return std::make_unique<NotifyAreaPeer>(toolkit, sink);
}

}  // namespace ui::win32
