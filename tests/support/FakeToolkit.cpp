/*
 * Implements the fake toolkit's peers. Most controls get a peer that ignores every change, while
 * forms, timers, popup menus, browsers and the notification area record what happens into
 * FakeToolkit's public fields. Form and timer peers add themselves to forms_ and timers_ when
 * constructed and remove themselves when destroyed, so FindForm and AdvanceTime see only live
 * ones. Time moves only through AdvanceTime, one millisecond per step. Work from other threads
 * goes into a queue through RunOnUiThread, which blocks the caller until ProcessMessages on the UI
 * thread has run it. Work given to AfterFirstPaint waits for PaintFirstFrame while paintsFirst is
 * set.
 */
#include "support/FakeToolkit.h"

#include <algorithm>
#include <utility>

namespace fake {

namespace {

// The peer for controls whose changes no test observes.
class NullPeer : public ui::IPeer {
 public:
  void Changed(ui::TProp) override {}
};

}  // namespace

class FormPeer : public ui::IFormPeer {
 public:
  FormPeer(FakeToolkit& toolkit, ui::TForm& form) : toolkit_(toolkit), form_(form) {
    // Registered for as long as the peer lives, so FindForm never returns a form whose peer is
    // destroyed.
    toolkit_.forms_.push_back(&form_);
  }
  ~FormPeer() override {
    auto& forms = toolkit_.forms_;
    forms.erase(std::remove(forms.begin(), forms.end(), &form_), forms.end());
  }
  void Changed(ui::TProp what) override {
    if (what == ui::TProp::Visible) {
      // Records the form's name plus "+" when shown or "-" when hidden.
      toolkit_.shownHidden.push_back(form_.Name() + (form_.Visible() ? "+" : "-"));
    }
  }
  void BringToFront() override { toolkit_.broughtToFront.push_back(form_.Name()); }
  void Minimize() override { toolkit_.minimised.push_back(form_.Name()); }
  void StartSystemMove() override { toolkit_.systemMoves.push_back(form_.Name()); }
  // Records the modal run and lets the test's modal hook act as the user. It then ends the run as
  // a user would.
  void RunModal() override {
    toolkit_.modalForms.push_back(form_.Name());
    if (toolkit_.modal) toolkit_.modal(form_);
    // What the user left open, they close.
    if (!form_.Modal() && form_.Visible()) {
      form_.Close();
      if (form_.Visible()) form_.Hide();
    } else if (form_.ModalResult() == ui::mrNone) {
      form_.SetModalResult(ui::mrCancel);
    }
  }
  void ModalResultSet() override {}

 private:
  FakeToolkit& toolkit_;
  ui::TForm& form_;
};

class TimerPeerImpl : public ui::IPeer {
 public:
  // state_ is registered by address. The peer is held by unique_ptr, so that address stays fixed
  // for the peer's life.
  TimerPeerImpl(FakeToolkit& toolkit, ui::TTimer& timer) : toolkit_(toolkit), state_{&timer, 0} {
    toolkit_.timers_.push_back(&state_);
  }
  ~TimerPeerImpl() override {
    auto& timers = toolkit_.timers_;
    timers.erase(std::remove(timers.begin(), timers.end(), &state_), timers.end());
  }
  // Setting the interval or enabling the timer starts the interval afresh.
  void Changed(ui::TProp what) override {
    // Example: with a 10 ms interval, after 7 ms elapsed, changing either property resets the
    // count so the next tick is 10 ms later.
    if (what == ui::TProp::Interval || what == ui::TProp::Enabled) state_.elapsed = 0;
  }

 private:
  FakeToolkit& toolkit_;
  FakeToolkit::TimerState state_;
};

class PopupPeer : public ui::IPopupMenuPeer {
 public:
  PopupPeer(FakeToolkit& toolkit, ui::TPopupMenu& menu) : toolkit_(toolkit), menu_(menu) {}
  ui::TMenuItem* Popup(int x, int y) override {
    // Records the menu and the screen position. The test's choose hook picks the item, and no hook
    // means nothing was chosen.
    toolkit_.popups.push_back({&menu_, x, y});
    return toolkit_.choose ? toolkit_.choose(menu_) : nullptr;
  }

 private:
  FakeToolkit& toolkit_;
  ui::TPopupMenu& menu_;
};

class BrowserPeer : public ui::IWebBrowserPeer {
 public:
  BrowserPeer(FakeToolkit& toolkit, ui::TWebBrowser& browser)
      : toolkit_(toolkit), browser_(browser) {}
  void Changed(ui::TProp) override {}
  void Navigate(const std::string& address) override {
    // Recorded as "<form name> navigate <address>".
    toolkit_.browserCalls.push_back(browser_.Form().Name() + " navigate " + address);
  }
  void Stop() override { toolkit_.browserCalls.push_back(browser_.Form().Name() + " stop"); }

 private:
  FakeToolkit& toolkit_;
  ui::TWebBrowser& browser_;
};

class NotifyAreaPeer : public ui::INotifyAreaPeer {
 public:
  NotifyAreaPeer(FakeToolkit& toolkit, ui::INotifyAreaSink& sink) : toolkit_(toolkit) {
    // The notification area's sink stays reachable through traySink until this peer is destroyed.
    toolkit_.traySink = &sink;
  }
  ~NotifyAreaPeer() override { toolkit_.traySink = nullptr; }
  bool Add(const std::string& icon, const std::string& tip) override {
    // Fails while the tray refuses or while the icon is already added. A success rebuilds the tray
    // state but keeps the add and delete counters.
    if (!toolkit_.trayAccepts || toolkit_.tray.shown) return false;
    ++toolkit_.tray.adds;
    toolkit_.tray = {true, icon, tip, toolkit_.tray.adds, toolkit_.tray.deletes};
    return true;
  }
  bool Modify(const std::string& icon, const std::string& tip) override {
    // Modify and Delete fail until Add has succeeded.
    if (!toolkit_.trayAccepts || !toolkit_.tray.shown) return false;  // not added yet
    toolkit_.tray.icon = icon;
    toolkit_.tray.tip = tip;
    return true;
  }
  bool Delete() override {
    if (!toolkit_.trayAccepts || !toolkit_.tray.shown) return false;
    toolkit_.tray.shown = false;
    ++toolkit_.tray.deletes;
    return true;
  }

 private:
  FakeToolkit& toolkit_;
};

// The constructing thread becomes the UI thread for RunOnUiThread.
FakeToolkit::FakeToolkit() : uiThread_(std::this_thread::get_id()) {}

std::unique_ptr<ui::IFormPeer> FakeToolkit::CreateForm(ui::TForm& form) {
  return std::make_unique<FormPeer>(*this, form);
}
std::unique_ptr<ui::IPeer> FakeToolkit::CreateLabel(ui::TLabel&) {
  return std::make_unique<NullPeer>();
}
std::unique_ptr<ui::IPeer> FakeToolkit::CreateImage(ui::TImage&) {
  return std::make_unique<NullPeer>();
}
std::unique_ptr<ui::IPeer> FakeToolkit::CreateButton(ui::TButton&) {
  return std::make_unique<NullPeer>();
}
std::unique_ptr<ui::IPeer> FakeToolkit::CreateEdit(ui::TEdit&) {
  return std::make_unique<NullPeer>();
}
std::unique_ptr<ui::IPeer> FakeToolkit::CreateMemo(ui::TMemo&) {
  return std::make_unique<NullPeer>();
}
std::unique_ptr<ui::IPeer> FakeToolkit::CreatePanel(ui::TPanel&) {
  return std::make_unique<NullPeer>();
}
std::unique_ptr<ui::IPeer> FakeToolkit::CreateTimer(ui::TTimer& timer) {
  return std::make_unique<TimerPeerImpl>(*this, timer);
}
std::unique_ptr<ui::IPopupMenuPeer> FakeToolkit::CreatePopupMenu(ui::TPopupMenu& menu) {
  return std::make_unique<PopupPeer>(*this, menu);
}

std::unique_ptr<ui::IPeer> FakeToolkit::CreateMainMenu(ui::TMainMenu&) {
  return std::make_unique<NullPeer>();
}
std::unique_ptr<ui::IWebBrowserPeer> FakeToolkit::CreateWebBrowser(ui::TWebBrowser& browser) {
  return std::make_unique<BrowserPeer>(*this, browser);
}

std::unique_ptr<ui::IPeer> FakeToolkit::CreateProgressBar(ui::TProgressBar&) {
  return std::make_unique<NullPeer>();
}
std::unique_ptr<ui::IPeer> FakeToolkit::CreateGroupBox(ui::TGroupBox&) {
  return std::make_unique<NullPeer>();
}
std::unique_ptr<ui::IPeer> FakeToolkit::CreateBevel(ui::TBevel&) {
  return std::make_unique<NullPeer>();
}

// Each character is Height / 2 pixels wide, at least 1. Lines wrap at wrapWidth. Example: Height
// 16 and "abcdefghij" give a width of 80 px, and wrapWidth 30 gives (80 + 29) / 30 = 3 lines, so
// the result is {30, 48}.
ui::TPoint FakeToolkit::MeasureText(const ui::TFont& font, const std::string& text, int wrapWidth) {
  const int charWidth = font.Height / 2 > 0 ? font.Height / 2 : 1;
  int lines = 0;
  int widest = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find_first_of("\r\n", start);
    const int width =
        static_cast<int>((end == std::string::npos ? text.size() : end) - start) * charWidth;
    lines += wrapWidth > 0 && width > wrapWidth ? (width + wrapWidth - 1) / wrapWidth : 1;
    widest = std::max(widest, wrapWidth > 0 ? std::min(width, wrapWidth) : width);
    if (end == std::string::npos) break;
    // CRLF counts as one break, as does a lone CR or LF. Empty text, or text ending in a break,
    // adds one line of width 0.
    start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
  }
  return {widest, lines * font.Height};
}

std::unique_ptr<ui::INotifyAreaPeer> FakeToolkit::CreateNotifyArea(ui::INotifyAreaSink& sink) {
  return std::make_unique<NotifyAreaPeer>(*this, sink);
}

void FakeToolkit::AfterFirstPaint(const std::function<void()>& work) {
  if (!paintsFirst) {
    work();
    return;
  }
  heldUntilPainted.push_back(work);
}

// The held list is taken before any work runs. Work that calls AfterFirstPaint meanwhile runs at
// once, because paintsFirst is already false.
void FakeToolkit::PaintFirstFrame() {
  paintsFirst = false;  // from now on, at once
  for (const auto& work : std::exchange(heldUntilPainted, {})) work();
}

// Each function runs with the lock released, so it may queue more work or call RunOnUiThread
// itself. The ran_ count is raised after each one so that waiting callers can see their ticket
// served.
void FakeToolkit::ProcessMessages() {
  for (;;) {
    std::function<void()> fn;
    {
      std::lock_guard lock(mutex_);
      if (queue_.empty()) return;
      fn = std::move(queue_.front());
      queue_.pop_front();
    }
    fn();
    {
      std::lock_guard lock(mutex_);
      ++ran_;
    }
    done_.notify_all();
  }
}

bool FakeToolkit::RunOnUiThread(const std::function<void()>& fn) {
  // On the UI thread the function runs directly. Only this thread drains the queue, so waiting
  // here would never end.
  if (std::this_thread::get_id() == uiThread_) {
    fn();
    return true;
  }
  std::unique_lock lock(mutex_);
  queue_.push_back(fn);
  // The queue is FIFO, so the n-th handed-off function has run once ran_ reaches n.
  const unsigned long long ticket = ++handedOff_;
  if (onHandOff) {
    lock.unlock();
    // Called with the lock released so that the hook can call ProcessMessages, which takes the
    // lock.
    onHandOff();
    lock.lock();
  }
  done_.wait(lock, [&] { return ran_ >= ticket; });
  return true;
}

// Records the box and returns the answer the test has set.
int FakeToolkit::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  messageBoxes.push_back({text, caption, flags});
  return messageBoxAnswer;
}

// Example: for an enabled timer with a 10 ms interval, AdvanceTime(25) ticks it at steps 10 and 20
// and leaves 5 ms elapsed. Disabled timers and zero intervals never tick.
void FakeToolkit::AdvanceTime(unsigned ms) {
  for (unsigned step = 0; step < ms; ++step) {
    // Copy: a tick may create or destroy timers.
    std::vector<TimerState*> timers = timers_;
    for (TimerState* t : timers) {
      if (!t->timer->Enabled() || t->timer->Interval() == 0) continue;
      if (++t->elapsed >= t->timer->Interval()) {
        t->elapsed = 0;
        t->timer->Tick();
      }
    }
  }
}

// Returns the first live form with that name, or nullptr if there is none.
ui::TForm* FakeToolkit::FindForm(const std::string& name) const {
  for (ui::TForm* form : forms_) {
    if (form->Name() == name) return form;
  }
  return nullptr;
}

}  // namespace fake
