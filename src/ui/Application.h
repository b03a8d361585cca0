// The application object: title, main form, message loop, error report and the hand-off of work
// to the user-interface thread. One per program; the composition root creates it over a backend.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ui/Toolkit.h"
#include "ui/Types.h"

namespace ui {

class TForm;

class TApplication {
 public:
  // Created on the user-interface thread.
  explicit TApplication(IToolkit& toolkit)
      : toolkit_(toolkit), uiThread_(std::this_thread::get_id()) {}
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;
  // Refuses new hand-offs and waits until every worker that is inside one has left it (running
  // what is queued so that none stays blocked): no worker touches the application or its
  // toolkit once they are gone. The toolkit must still be alive.
  ~TApplication();

  IToolkit& Toolkit() const { return toolkit_; }

  const std::string& Title() const { return title_; }
  void SetTitle(std::string title);

  // The first form registered; null before any form exists.
  TForm* MainForm() const { return forms_.empty() ? nullptr : forms_.front(); }
  const std::vector<TForm*>& Forms() const { return forms_; }
  void RegisterForm(TForm& form) { forms_.push_back(&form); }
  void UnregisterForm(const TForm& form);

  // Whether Run() shows the main form first (a component may turn it off, to start hidden).
  bool ShowMainForm() const { return showMainForm_; }
  void SetShowMainForm(bool on) { showMainForm_ = on; }

  // Work the first frame does not need: where the backend paints, it runs once Run() has
  // shown the main form and that form has been painted (at once when Run() shows nothing), in
  // the order given; elsewhere, at once.
  void AfterFirstPaint(std::function<void()> work);

  // Shows the main form and runs the message loop until Terminate().
  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }
  void ProcessMessages() { toolkit_.ProcessMessages(); }
  // Any thread: runs fn on the user-interface thread and returns when it has run (at once on
  // that thread). False when it was dropped because the application is being destroyed or the
  // loop has ended. While hand-offs are held, a worker waits here before handing off.
  bool RunOnUiThread(const std::function<void()>& fn);

  // User-interface thread: while the returned guard lives, workers wait before handing work to
  // this thread, so that nothing they report runs meanwhile (a question the user must answer
  // first, such as whether to abort a download, keeps the download where it is). Guards nest.
  class THandOffHold {
   public:
    explicit THandOffHold(TApplication& app);
    THandOffHold(const THandOffHold&) = delete;
    THandOffHold& operator=(const THandOffHold&) = delete;
    ~THandOffHold();

   private:
    TApplication& app_;
  };
  THandOffHold HoldHandOffs() { return THandOffHold(*this); }
  bool HandOffsHeld();

  int MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
    return toolkit_.MessageBox(text, caption, flags);
  }
  // The default error report: the message (with a full stop added when its last character
  // sorts after "."), the title as caption, the error icon and OK.
  void ShowException(const std::string& message);
  // Runs an event handler; an error it throws is reported and goes no further.
  void HandleEvent(const std::function<void()>& handler);

  bool GetCursorPos(TPoint& pos) const { return toolkit_.GetCursorPos(pos); }

 private:
  IToolkit& toolkit_;
  std::string title_;
  std::vector<TForm*> forms_;
  bool terminated_ = false;
  bool showMainForm_ = true;
  bool running_ = false;
  std::vector<std::function<void()>> afterFirstPaint_;

  // A hand-off left the toolkit (or never entered it); handOffMutex_ is held.
  void LeftHandOff();

  const std::thread::id uiThread_;
  // Hand-offs between entering and leaving the toolkit, from any thread, and the holds on them.
  std::mutex handOffMutex_;
  std::condition_variable handOffLeft_;
  std::condition_variable holdReleased_;
  int handOffsInFlight_ = 0;
  int holds_ = 0;
  bool closing_ = false;
};

// The text the error report shows for `message`.
std::string ErrorReportText(const std::string& message);

}  // namespace ui
