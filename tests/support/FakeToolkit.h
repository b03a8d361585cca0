// A headless backend for behaviour tests: no window system, no clock. Tests advance time, set
// the cursor, choose menu entries and answer message boxes; everything the program asked of the
// backend is recorded for them to read.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ui/Controls.h"
#include "ui/Form.h"
#include "ui/Menus.h"
#include "ui/Toolkit.h"

namespace fake {

struct PopupRecord {
  ui::TPopupMenu* menu;
  int x;
  int y;
};

struct MessageBoxRecord {
  std::string text;
  std::string caption;
  unsigned flags;
};

class FakeToolkit : public ui::IToolkit {
 public:
  FakeToolkit();

  std::unique_ptr<ui::IFormPeer> CreateForm(ui::TForm& form) override;
  std::unique_ptr<ui::IPeer> CreateLabel(ui::TLabel& label) override;
  std::unique_ptr<ui::IPeer> CreateImage(ui::TImage& image) override;
  std::unique_ptr<ui::IPeer> CreateButton(ui::TButton& button) override;
  std::unique_ptr<ui::IPeer> CreateEdit(ui::TEdit& edit) override;
  std::unique_ptr<ui::IPeer> CreateMemo(ui::TMemo& memo) override;
  std::unique_ptr<ui::IPeer> CreatePanel(ui::TPanel& panel) override;
  std::unique_ptr<ui::IPeer> CreateTimer(ui::TTimer& timer) override;
  std::unique_ptr<ui::IPopupMenuPeer> CreatePopupMenu(ui::TPopupMenu& menu) override;
  std::unique_ptr<ui::IPeer> CreateMainMenu(ui::TMainMenu& menu) override;
  std::unique_ptr<ui::IWebBrowserPeer> CreateWebBrowser(ui::TWebBrowser& browser) override;
  std::unique_ptr<ui::INotifyAreaPeer> CreateNotifyArea(ui::INotifyAreaSink& sink) override;
  std::unique_ptr<ui::IPeer> CreateProgressBar(ui::TProgressBar& bar) override;
  std::unique_ptr<ui::IPeer> CreateGroupBox(ui::TGroupBox& box) override;
  std::unique_ptr<ui::IPeer> CreateBevel(ui::TBevel& bevel) override;
  // Every character is half the font's height wide, every line the font's height high.
  ui::TPoint MeasureText(const ui::TFont& font, const std::string& text, int wrapWidth) override;
  ui::TPoint WorkAreaSize() override { return workArea; }
  void SetApplicationVisible(bool visible) override { applicationVisible = visible; }
  ui::TShiftState KeyboardShiftState() override { return keyboardShift; }

  // With `paintsFirst`, work the first frame does not need waits for PaintFirstFrame(), as a
  // backend that draws holds it until its first window has painted; without, it runs at once.
  bool PaintsBeforeStartUpEnds() const override { return paintsFirst; }
  void AfterFirstPaint(const std::function<void()>& work) override;
  void PaintFirstFrame();
  bool paintsFirst = false;

  void SetTitle(const std::string& text) override { title = text; }
  void RunLoop() override {}
  void Quit() override { ++quits; }
  void ProcessMessages() override;
  bool RunOnUiThread(const std::function<void()>& fn) override;
  int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override;
  bool GetCursorPos(ui::TPoint& pos) override {
    pos = cursor;
    return true;
  }

  // Fires every enabled timer as often as `ms` of time allow.
  void AdvanceTime(unsigned ms);
  // Finds a window the program created by its form name.
  ui::TForm* FindForm(const std::string& name) const;

  // What the program did.
  std::string title;
  int quits = 0;
  std::vector<PopupRecord> popups;
  std::vector<MessageBoxRecord> messageBoxes;
  std::vector<std::string> systemMoves;  // form names
  std::vector<std::string> minimised;    // form names
  std::vector<std::function<void()>> heldUntilPainted;
  std::vector<std::string> broughtToFront;
  std::vector<std::string> shownHidden;  // "Form8+" shown, "Form1-" hidden, in order
  // Browser calls in order: "Form4 navigate http://…", "Form4 stop".
  std::vector<std::string> browserCalls;

  // The notification area: what it shows, and the last icon's event sink.
  struct TrayIcon {
    bool shown = false;
    std::string icon;
    std::string tip;
    int adds = 0;
    int deletes = 0;
  };
  TrayIcon tray;
  bool trayAccepts = true;  // false: the notification area refuses every call
  ui::INotifyAreaSink* traySink = nullptr;
  bool applicationVisible = true;

  // The screen.
  ui::TPoint workArea{1024, 738};  // a 1024×768 screen with a 30-pixel panel

  // What the user does next.
  ui::TShiftState keyboardShift = 0;
  ui::TPoint cursor{0, 0};
  int messageBoxAnswer = ui::IDOK;
  // Plays the user of a modal form: clicks its buttons, types into it. A form it leaves open
  // ends as if closed. Without it, modal forms end at once with mrCancel.
  std::function<void(ui::TForm&)> modal;
  std::vector<std::string> modalForms;  // names, in the order they ran
  // Chooses the entry of an open popup menu; returns nullptr to close it without a choice.
  std::function<ui::TMenuItem*(ui::TPopupMenu&)> choose;
  // Runs on a worker each time it has queued a hand-off, for tests that wait for the next one
  // instead of polling. Set it before any worker runs.
  std::function<void()> onHandOff;

 private:
  struct TimerState {
    ui::TTimer* timer;
    unsigned elapsed;
  };
  std::vector<TimerState*> timers_;
  std::vector<ui::TForm*> forms_;

  std::thread::id uiThread_;
  std::mutex mutex_;
  std::condition_variable done_;
  std::deque<std::function<void()>> queue_;
  unsigned long long handedOff_ = 0;
  unsigned long long ran_ = 0;

  friend class FormPeer;
  friend class TimerPeerImpl;
};

}  // namespace fake
