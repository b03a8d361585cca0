// The Win32 backend of the component layer: plain windows of the system, one per form and per
// windowed control; labels, images and bevels are drawn by the window they lie in, so that a
// transparent label shows the skin under it. A hidden application window carries the taskbar
// entry (titled with the application's title) and owns every form; a message-only window takes
// the timers and the hand-offs from other threads.
#pragma once

#include "os/win32/WindowsApi.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "ui/Toolkit.h"

namespace ui::win32 {

class MenuBuilder;

class Win32Toolkit : public IToolkit {
 public:
  // On the thread that will run the user interface.
  explicit Win32Toolkit(HINSTANCE instance);
  ~Win32Toolkit() override;

  std::unique_ptr<IFormPeer> CreateForm(TForm& form) override;
  std::unique_ptr<IPeer> CreateLabel(TLabel& label) override;
  std::unique_ptr<IPeer> CreateImage(TImage& image) override;
  std::unique_ptr<IPeer> CreateButton(TButton& button) override;
  std::unique_ptr<IPeer> CreateEdit(TEdit& edit) override;
  std::unique_ptr<IPeer> CreateMemo(TMemo& memo) override;
  std::unique_ptr<IPeer> CreatePanel(TPanel& panel) override;
  std::unique_ptr<IPeer> CreateTimer(TTimer& timer) override;
  std::unique_ptr<IPopupMenuPeer> CreatePopupMenu(TPopupMenu& menu) override;
  std::unique_ptr<IPeer> CreateMainMenu(TMainMenu& menu) override;
  std::unique_ptr<IWebBrowserPeer> CreateWebBrowser(TWebBrowser& browser) override;
  std::unique_ptr<INotifyAreaPeer> CreateNotifyArea(INotifyAreaSink& sink) override;
  std::unique_ptr<IPeer> CreateProgressBar(TProgressBar& bar) override;
  std::unique_ptr<IPeer> CreateGroupBox(TGroupBox& box) override;
  std::unique_ptr<IPeer> CreateBevel(TBevel& bevel) override;
  TPoint MeasureText(const TFont& font, const std::string& text, int wrapWidth) override;
  TPoint WorkAreaSize() override;
  void SetApplicationVisible(bool visible) override;
  TShiftState KeyboardShiftState() override;

  void SetTitle(const std::string& title) override;
  void RunLoop() override;
  void Quit() override;
  void ProcessMessages() override;
  bool RunOnUiThread(const std::function<void()>& fn) override;
  int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override;
  bool GetCursorPos(TPoint& pos) override;
  // Work the first frame does not need runs from the loop once a form has painted.
  bool PaintsBeforeStartUpEnds() const override { return true; }
  void AfterFirstPaint(const std::function<void()>& work) override;

  // What a web browser does with an address of a scheme it does not display: hands it to the
  // handler registered for the scheme. The composition root sets the platform's shell.
  void SetOpenExternal(std::function<void(const std::string&)> open) { open_ = std::move(open); }

  // For the peers.
  HINSTANCE Instance() const { return instance_; }
  HWND ApplicationWindow() const { return appWindow_; }
  // Shows the taskbar entry with the main form (once the user asked for neither to be hidden).
  void MainFormShown();
  void MinimizeApplication();
  void RestoreApplication();
  // A form has painted: the first time, the work held for that runs from the loop.
  void FormPainted();
  // The tooltip control that shows every control's hint; made when first asked for.
  HWND HintWindow();
  HFONT Font(const TFont& font);
  HBRUSH Brush(COLORREF colour);
  void OpenExternal(const std::string& address) const;
  void AddForm(HWND window, TForm& form);
  void RemoveForm(HWND window);
  // The form a window belongs to (itself or a child of it); null for windows of others.
  TForm* FormOf(HWND window) const;
  const std::vector<std::pair<HWND, TForm*>>& Forms() const { return forms_; }
  UINT_PTR StartTimer(TTimer& timer, unsigned interval);
  void StopTimer(UINT_PTR id);
  // The popup menu open now (its submenus fill as they open); null when none is.
  MenuBuilder* ActivePopup() const { return activePopup_; }
  void SetActivePopup(MenuBuilder* menus) { activePopup_ = menus; }
  // One message through the forms' keys (Enter, Escape, Tab) and on to its window. False for
  // WM_QUIT, which it posts again so that the outermost loop ends too.
  bool Dispatch(MSG& msg);

 private:
  static LRESULT CALLBACK HiddenProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK ApplicationProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  bool DialogKey(const MSG& msg);

  HINSTANCE instance_;
  std::thread::id uiThread_;
  HWND appWindow_ = nullptr;  // the taskbar entry; owner of every form
  HWND hidden_ = nullptr;     // timers and hand-offs
  HWND hints_ = nullptr;      // the controls' hints
  bool appVisible_ = true;    // false while the application is hidden (to the tray)
  std::atomic<bool> quitting_{false};
  std::function<void(const std::string&)> open_;
  std::vector<std::pair<HWND, TForm*>> forms_;
  std::map<UINT_PTR, TTimer*> timers_;
  UINT_PTR nextTimer_ = 1;
  MenuBuilder* activePopup_ = nullptr;
  std::vector<std::function<void()>> afterFirstPaint_;
  bool painted_ = false;
  std::map<std::tuple<std::string, int, bool, bool, bool, int>, HFONT> fonts_;
  std::map<COLORREF, HBRUSH> brushes_;
};

}  // namespace ui::win32
