/*
 * Gives the Win32 backend its toolkit: each Create… call hands the control to the backend's maker
 * for its kind, and the toolkit keeps what those peers share. It owns two windows: the application
 * window, a sizeless taskbar entry that owns the forms, and a hidden message-only window that runs
 * calls handed over from other threads, work deferred until the first paint, and timer ticks.
 * Fonts and brushes are cached and freed only when the toolkit goes. Forms register their windows
 * so that any window can be traced to its form. The message loop lets the browser and the dialog
 * keys take a message before the system's translation.
 */
#include "ui/win32/Win32Toolkit.h"

#include "os/win32/WindowsApi.h"

#include <commctrl.h>

#include <exception>
#include <utility>

#include "os/win32/WideText.h"
#include "ui/Form.h"
#include "ui/StartupTrace.h"
#include "ui/win32/Win32NotifyArea.h"
#include "ui/win32/Win32Peers.h"
#include "ui/win32/Win32WebBrowser.h"

namespace ui::win32 {

using os::win32::Widen;

namespace {

constexpr const wchar_t* kApplicationClass = L"TelvixApplication";
constexpr const wchar_t* kHiddenClass = L"TelvixHidden";
// Private messages for the hidden window, from the WM_APP range so they clash with no system
// message.
constexpr UINT kRunOnUiThread = WM_APP + 1;
constexpr UINT kAfterFirstPaint = WM_APP + 2;

// A hand-off from another thread, run by the hidden window.
struct HandOff {
  // Points to the caller's function on the sending thread's stack, which lives because
  // SendMessageW blocks until the message is handled.
  const std::function<void()>* fn;
  // Stays false when SendMessageW returns without the hidden window having run the function.
  bool ran = false;
  // An exception the function threw, carried back so the sending thread can rethrow it.
  std::exception_ptr error;
};

// Keeps at most one system timer for a TTimer; an id of 0 means there is none.
class TimerPeer : public IPeer {
 public:
  TimerPeer(Win32Toolkit& toolkit, TTimer& timer) : toolkit_(toolkit), timer_(timer) { Apply(); }
  ~TimerPeer() override { toolkit_.StopTimer(id_); }
  void Changed(TProp what) override {
    // Other properties leave the running timer alone.
    if (what == TProp::Interval || what == TProp::Enabled) Apply();
  }

 private:
  // Setting the interval or enabling the timer starts the interval afresh.
  void Apply() {
    // Stopping before starting makes a new interval count from now; a disabled timer or an
    // interval of 0 ends with no timer.
    toolkit_.StopTimer(id_);
    id_ = 0;
    if (timer_.Enabled() && timer_.Interval() > 0)
      id_ = toolkit_.StartTimer(timer_, timer_.Interval());
  }
  Win32Toolkit& toolkit_;
  TTimer& timer_;
  UINT_PTR id_ = 0;
};

}  // namespace

// The constructing thread becomes the UI thread that RunOnUiThread compares against, so the
// toolkit must be built on the thread that runs the loop.
Win32Toolkit::Win32Toolkit(HINSTANCE instance)
    : instance_(instance), uiThread_(std::this_thread::get_id()) {
  // ICC_BAR_CLASSES brings in the tooltip class that HintWindow creates.
  INITCOMMONCONTROLSEX controls{sizeof controls,
                                ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  RegisterContainerClass(instance);

  WNDCLASSEXW app{};
  app.cbSize = sizeof app;
  app.lpfnWndProc = &ApplicationProc;
  app.hInstance = instance;
  app.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  app.lpszClassName = kApplicationClass;
  RegisterClassExW(&app);
  // The taskbar entry: a window of no size that owns the forms, shown with the main form.
  appWindow_ = CreateWindowExW(0, kApplicationClass, L"",
                               WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0, 0,
                               nullptr, nullptr, instance, nullptr);
  // Lets ApplicationProc find the toolkit; messages that arrive before this find null and go to
  // DefWindowProcW.
  SetWindowLongPtrW(appWindow_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));

  WNDCLASSEXW hidden{};
  hidden.cbSize = sizeof hidden;
  hidden.lpfnWndProc = &HiddenProc;
  hidden.hInstance = instance;
  hidden.lpszClassName = kHiddenClass;
  RegisterClassExW(&hidden);
  // HWND_MESSAGE makes the window message-only: it is never shown but still takes sent and posted
  // messages and timers.
  hidden_ = CreateWindowExW(0, kHiddenClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance,
                            nullptr);
  SetWindowLongPtrW(hidden_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

// quitting_ is set first so that other threads' RunOnUiThread calls return false instead of
// sending to a window that is going. Timers are killed before the hidden window that owns them,
// and fonts and brushes are deleted only after the windows.
Win32Toolkit::~Win32Toolkit() {
  quitting_ = true;
  for (const auto& [id, timer] : timers_) KillTimer(hidden_, id);
  if (hints_ != nullptr) DestroyWindow(hints_);
  DestroyWindow(hidden_);
  DestroyWindow(appWindow_);
  for (const auto& [key, font] : fonts_) DeleteObject(font);
  for (const auto& [colour, brush] : brushes_) DeleteObject(brush);
}

std::unique_ptr<IFormPeer> Win32Toolkit::CreateForm(TForm& form) {
  return MakeFormPeer(*this, form);
}
std::unique_ptr<IPeer> Win32Toolkit::CreateLabel(TLabel& label) {
  return MakeLabelPeer(*this, label);
}
std::unique_ptr<IPeer> Win32Toolkit::CreateImage(TImage& image) {
  return MakeImagePeer(*this, image);
}
std::unique_ptr<IPeer> Win32Toolkit::CreateButton(TButton& button) {
  return MakeButtonPeer(*this, button);
}
std::unique_ptr<IPeer> Win32Toolkit::CreateEdit(TEdit& edit) { return MakeEditPeer(*this, edit); }
std::unique_ptr<IPeer> Win32Toolkit::CreateMemo(TMemo& memo) { return MakeMemoPeer(*this, memo); }
std::unique_ptr<IPeer> Win32Toolkit::CreatePanel(TPanel& panel) {
  return MakePanelPeer(*this, panel);
}
std::unique_ptr<IPeer> Win32Toolkit::CreateTimer(TTimer& timer) {
  return std::make_unique<TimerPeer>(*this, timer);
}
std::unique_ptr<IPopupMenuPeer> Win32Toolkit::CreatePopupMenu(TPopupMenu& menu) {
  return MakePopupMenuPeer(*this, menu);
}
std::unique_ptr<IPeer> Win32Toolkit::CreateMainMenu(TMainMenu& menu) {
  return MakeMainMenuPeer(menu);
}
std::unique_ptr<IWebBrowserPeer> Win32Toolkit::CreateWebBrowser(TWebBrowser& browser) {
  return MakeWebBrowserPeer(*this, browser);
}
std::unique_ptr<INotifyAreaPeer> Win32Toolkit::CreateNotifyArea(INotifyAreaSink& sink) {
  return MakeNotifyAreaPeer(*this, sink);
}
std::unique_ptr<IPeer> Win32Toolkit::CreateProgressBar(TProgressBar& bar) {
  return MakeProgressBarPeer(*this, bar);
}
std::unique_ptr<IPeer> Win32Toolkit::CreateGroupBox(TGroupBox& box) {
  return MakeGroupBoxPeer(*this, box);
}
std::unique_ptr<IPeer> Win32Toolkit::CreateBevel(TBevel& bevel) {
  return MakeBevelPeer(*this, bevel);
}

// Font comes from the cache and is not deleted here. With wrapWidth 0 the rectangle is 100000 wide
// and the text is kept to one line; DT_CALCRECT only measures and grows r to fit, and r's size is
// the result.
TPoint Win32Toolkit::MeasureText(const TFont& font, const std::string& text, int wrapWidth) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font(font));
  RECT r{0, 0, wrapWidth > 0 ? wrapWidth : 100000, 0};
  const std::wstring shown = DisplayText(text);
  DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &r,
            DT_CALCRECT | DT_NOPREFIX | (wrapWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return {r.right - r.left, r.bottom - r.top};
}

TPoint Win32Toolkit::WorkAreaSize() {
  RECT area;
  // When the query fails the result is {0, 0}.
  if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0) == FALSE) return {};
  return {area.right - area.left, area.bottom - area.top};
}

void Win32Toolkit::SetApplicationVisible(bool visible) {
  // Remembered so that MainFormShown can bring the taskbar entry back later.
  appVisible_ = visible;
  if (!visible) {
    ShowWindow(appWindow_, SW_HIDE);
    return;
  }
  // The form just shown stays in front of the application's window.
  HWND front = GetForegroundWindow();
  // A minimised entry is restored; otherwise it is shown without taking activation.
  ShowWindow(appWindow_, IsIconic(appWindow_) != FALSE ? SW_RESTORE : SW_SHOWNOACTIVATE);
  SetForegroundWindow(appWindow_);
  // Bringing the application window forward could put it over the form that was in front, so that
  // form, if it is one of ours, is made foreground again.
  if (front != appWindow_ && FormOf(front) != nullptr) SetForegroundWindow(front);
}

void Win32Toolkit::MainFormShown() {
  if (appVisible_ && IsWindowVisible(appWindow_) == FALSE)
    ShowWindow(appWindow_, SW_SHOWNOACTIVATE);
}

void Win32Toolkit::MinimizeApplication() {
  // The system hides the windows the application window owns, and shows them again when it is
  // restored from its taskbar entry.
  ShowWindow(appWindow_, SW_MINIMIZE);
}

void Win32Toolkit::RestoreApplication() {
  if (IsIconic(appWindow_) != FALSE) ShowWindow(appWindow_, SW_RESTORE);
}

TShiftState Win32Toolkit::KeyboardShiftState() {
  // The keys as they are down now: what the shell reports (the icon's clicks) comes with no
  // keyboard state of this thread's messages.
  TShiftState shift = 0;
  // A negative result means the high bit is set, so the key is down now.
  if (GetAsyncKeyState(VK_SHIFT) < 0) shift |= ssShift;
  if (GetAsyncKeyState(VK_CONTROL) < 0) shift |= ssCtrl;
  if (GetAsyncKeyState(VK_MENU) < 0) shift |= ssAlt;
  return shift;
}

void Win32Toolkit::SetTitle(const std::string& title) {
  SetWindowTextW(appWindow_, Widen(title).c_str());
}

// Ends on WM_QUIT (GetMessageW returns 0), on an error (-1), or once Quit or the destructor has
// set quitting_.
void Win32Toolkit::RunLoop() {
  MSG msg;
  while (!quitting_ && GetMessageW(&msg, nullptr, 0, 0) > 0) Dispatch(msg);
}

void Win32Toolkit::Quit() {
  quitting_ = true;
  PostQuitMessage(0);
}

void Win32Toolkit::ProcessMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) != FALSE) {
    // Stops at WM_QUIT, which Dispatch has posted again so that the outer RunLoop still ends.
    if (!Dispatch(msg)) break;
  }
}

bool Win32Toolkit::Dispatch(MSG& msg) {
  if (msg.message == WM_QUIT) {
    // Posting the quit again leaves it for the loop that owns the program's end instead of
    // swallowing it here.
    PostQuitMessage(static_cast<int>(msg.wParam));
    return false;
  }
  if (DispatchBrowserKey(msg)) return true;  // a page's keys are the page's
  // A key that DialogKey takes never reaches TranslateMessageW, so no WM_CHAR is made from it.
  if (msg.message == WM_KEYDOWN && DialogKey(msg)) return true;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
  return true;
}

// Keys a form handles itself: Enter presses the focused button, else the default one; Escape
// the cancel button; Tab moves between the controls.
bool Win32Toolkit::DialogKey(const MSG& msg) {
  // Only keys in windows under a registered form are handled; any other window keeps its keys.
  TForm* form = FormOf(msg.hwnd);
  if (form == nullptr) return false;
  if (msg.wParam == VK_RETURN) {
    wchar_t name[16] = {};
    // A class name longer than the buffer is cut short and then does not match WC_BUTTONW.
    GetClassNameW(msg.hwnd, name, 16);
    if (lstrcmpiW(name, WC_BUTTONW) == 0) {
      SendMessageW(msg.hwnd, BM_CLICK, 0, 0);
    } else {
      form->DialogKey(TDialogKey::Enter);
    }
    return true;
  }
  if (msg.wParam == VK_ESCAPE) {
    form->DialogKey(TDialogKey::Escape);
    return true;
  }
  if (msg.wParam == VK_TAB) {
    HWND root = GetAncestor(msg.hwnd, GA_ROOT);
    // Shift reverses the order; GetKeyState gives the state as of this message, not the state now.
    HWND next = GetNextDlgTabItem(root, msg.hwnd, GetKeyState(VK_SHIFT) < 0 ? TRUE : FALSE);
    if (next != nullptr) SetFocus(next);
    return true;
  }
  return false;
}

// Before the first paint the work is copied into a queue; after it, the work runs at once.
void Win32Toolkit::AfterFirstPaint(const std::function<void()>& work) {
  if (painted_) {
    work();
    return;
  }
  afterFirstPaint_.push_back(work);
}

void Win32Toolkit::FormPainted() {
  // Only the first call posts the message, so the queue is drained once.
  if (painted_) return;
  painted_ = true;
  TraceStartup("first paint");
  // Posted: the work runs once this paint has reached the screen, from the loop.
  PostMessageW(hidden_, kAfterFirstPaint, 0, 0);
}

bool Win32Toolkit::RunOnUiThread(const std::function<void()>& fn) {
  // On the UI thread the function runs directly, and its exceptions propagate straight to the
  // caller.
  if (std::this_thread::get_id() == uiThread_) {
    fn();
    return true;
  }
  if (quitting_) return false;
  HandOff handOff{&fn, false, nullptr};
  // Blocks until the user-interface thread has run it (it takes sent messages in every loop,
  // modal ones too); returns at once when the window is gone.
  SendMessageW(hidden_, kRunOnUiThread, 0, reinterpret_cast<LPARAM>(&handOff));
  // Rethrows the function's exception on the calling thread.
  if (handOff.error) std::rethrow_exception(handOff.error);
  return handOff.ran;
}

LRESULT CALLBACK Win32Toolkit::HiddenProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until the constructor has stored the pointer, so early messages fall through to
  // DefWindowProcW.
  auto* self = reinterpret_cast<Win32Toolkit*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self != nullptr && message == kRunOnUiThread) {
    auto* handOff = reinterpret_cast<HandOff*>(lParam);
    try {
      (*handOff->fn)();
    } catch (...) {
      handOff->error = std::current_exception();
    }
    handOff->ran = true;
    return 0;
  }
  if (self != nullptr && message == kAfterFirstPaint) {
    // The queue is moved out before the work runs, which leaves the member empty afterwards.
    for (const auto& work : std::exchange(self->afterFirstPaint_, {})) work();
    return 0;
  }
  if (self != nullptr && message == WM_TIMER) {
    // A tick for an id no longer in the map, still queued after StopTimer, is ignored.
    const auto timer = self->timers_.find(static_cast<UINT_PTR>(wParam));
    if (timer != self->timers_.end()) timer->second->Tick();
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK Win32Toolkit::ApplicationProc(HWND window, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
  auto* self = reinterpret_cast<Win32Toolkit*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self != nullptr && message == WM_CLOSE) {
    // "Close window" on the taskbar entry closes the main form, which ends the program.
    if (!self->forms_.empty()) self->forms_.front().second->Close();
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

int Win32Toolkit::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  // Above every window of ours, also those that stay on top; the program's windows take no
  // input while it is open.
  return MessageBoxW(nullptr, Widen(text).c_str(), Widen(caption).c_str(),
                     flags | MB_TOPMOST | MB_TASKMODAL | MB_SETFOREGROUND);
}

bool Win32Toolkit::GetCursorPos(TPoint& pos) {
  POINT p;
  // The global scope picks the system call and not this member of the same name.
  if (::GetCursorPos(&p) == FALSE) return false;
  pos = {p.x, p.y};
  return true;
}

HFONT Win32Toolkit::Font(const TFont& font) {
  // The same description always returns the same cached handle, which the toolkit deletes; callers
  // must not delete it.
  const auto key =
      std::make_tuple(font.Name, font.Height, font.Bold, font.Italic, font.Underline, font.Charset);
  if (const auto found = fonts_.find(key); found != fonts_.end()) return found->second;
  LOGFONTW lf{};
  // A negative height asks for the character height rather than the cell height, so Height 12
  // gives lfHeight -12.
  lf.lfHeight = -font.Height;  // the characters' height in pixels
  lf.lfWeight = font.Bold ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = font.Italic ? TRUE : FALSE;
  lf.lfUnderline = font.Underline ? TRUE : FALSE;
  lf.lfCharSet = static_cast<BYTE>(font.Charset);
  lf.lfQuality = DEFAULT_QUALITY;
  // Longer face names are cut to LF_FACESIZE - 1 characters plus the end.
  lstrcpynW(lf.lfFaceName, Widen(font.Name).c_str(), LF_FACESIZE);
  HFONT handle = CreateFontIndirectW(&lf);
  fonts_.emplace(key, handle);
  return handle;
}

HWND Win32Toolkit::HintWindow() {
  // Created on first use and owned by the application window.
  if (hints_ == nullptr) {
    // Shown over any of the program's windows, active or not (the bar seldom is).
    hints_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                             WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, appWindow_, nullptr, instance_, nullptr);
    // A hint's lines break where its text breaks them.
    SendMessageW(hints_, TTM_SETMAXTIPWIDTH, 0, 600);
  }
  return hints_;
}

void HintTool::Update(HWND own) {
  // A control drawn by its parent is an area of the parent's window; another its own window.
  const bool drawnByParent = own == nullptr;
  HWND host = drawnByParent ? ParentWindow(control_) : own;
  const bool wanted = host != nullptr && control_.ShowHint() && !control_.Hint().empty() &&
                      (!drawnByParent || control_.Visible());
  // A tool whose host window changed is removed first and then added again under the new host.
  if (!wanted || (host_ != nullptr && host_ != host)) Remove();
  if (!wanted) return;
  std::wstring text = DisplayText(control_.Hint());
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  // TTF_SUBCLASS lets the tooltip watch the host's mouse messages; with TTF_IDISHWND the id is a
  // window and its whole area is the tool.
  tool.uFlags = TTF_SUBCLASS | (drawnByParent ? 0 : TTF_IDISHWND);
  tool.hwnd = host;
  tool.uId =
      drawnByParent ? reinterpret_cast<UINT_PTR>(&control_) : reinterpret_cast<UINT_PTR>(own);
  if (drawnByParent) {
    // In the parent's client coordinates: Left 10, Top 20, Width 50, Height 15 gives {10, 20, 60,
    // 35}.
    tool.rect = {control_.Left(), control_.Top(), control_.Left() + control_.Width(),
                 control_.Top() + control_.Height()};
  }
  tool.lpszText = text.data();
  HWND hints = toolkit_.HintWindow();
  if (host_ == nullptr) {
    // A failed add leaves host_ null, so the next Update tries to add the tool again.
    if (SendMessageW(hints, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)) == FALSE) return;
    host_ = host;
    id_ = tool.uId;
    return;
  }
  // For an existing tool only the area of a parent-drawn control and the text are updated.
  if (drawnByParent) SendMessageW(hints, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
  SendMessageW(hints, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void HintTool::Remove() {
  // With no tool there is nothing to delete, and the tooltip window is not created for it.
  if (host_ == nullptr) return;
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = host_;
  tool.uId = id_;
  SendMessageW(toolkit_.HintWindow(), TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  host_ = nullptr;
  id_ = 0;
}

HBRUSH Win32Toolkit::Brush(COLORREF colour) {
  // One brush per colour, kept until the destructor.
  if (const auto found = brushes_.find(colour); found != brushes_.end()) return found->second;
  HBRUSH brush = CreateSolidBrush(colour);
  brushes_.emplace(colour, brush);
  return brush;
}

void Win32Toolkit::OpenExternal(const std::string& address) const {
  // With no handler set, nothing is opened.
  if (open_) open_(address);
}

// Entries are kept in registration order with no check for duplicates; RemoveForm drops every
// entry for the window.
void Win32Toolkit::AddForm(HWND window, TForm& form) { forms_.emplace_back(window, &form); }

void Win32Toolkit::RemoveForm(HWND window) {
  std::erase_if(forms_, [window](const auto& entry) { return entry.first == window; });
}

TForm* Win32Toolkit::FormOf(HWND window) const {
  if (window == nullptr) return nullptr;
  // GA_ROOT maps a control's child window to its top-level form window before the linear search.
  HWND root = GetAncestor(window, GA_ROOT);
  for (const auto& [hwnd, form] : forms_) {
    if (hwnd == root) return form;
  }
  return nullptr;
}

UINT_PTR Win32Toolkit::StartTimer(TTimer& timer, unsigned interval) {
  // Ids only count up and are never reused, so a stale tick can never reach a newer timer.
  const UINT_PTR id = nextTimer_++;
  timers_[id] = &timer;
  SetTimer(hidden_, id, interval, nullptr);
  return id;
}

void Win32Toolkit::StopTimer(UINT_PTR id) {
  // Id 0 means no timer, so TimerPeer can call this whether or not one runs.
  if (id == 0) return;
  KillTimer(hidden_, id);
  timers_.erase(id);
}

}  // namespace ui::win32
