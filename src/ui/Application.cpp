#include "ui/Application.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>

#include "ui/Form.h"
#include "ui/StartupTrace.h"

namespace ui {

TApplication::~TApplication() {
  std::unique_lock lock(handOffMutex_);
  closing_ = true;
  holdReleased_.notify_all();
  while (handOffsInFlight_ > 0) {
    // A hand-off still queued runs now (an abandoned worker's finds it has nothing to do); one
    // already run needs only the moment its worker takes to leave the toolkit.
    lock.unlock();
    toolkit_.ProcessMessages();
    lock.lock();
    handOffLeft_.wait_for(lock, std::chrono::milliseconds(1),
                          [this] { return handOffsInFlight_ == 0; });
  }
}

bool TApplication::RunOnUiThread(const std::function<void()>& fn) {
  {
    std::unique_lock lock(handOffMutex_);
    if (closing_) return false;
    // Counted from here: a worker waiting out a hold is inside the application too.
    ++handOffsInFlight_;
    if (std::this_thread::get_id() != uiThread_) {
      holdReleased_.wait(lock, [this] { return holds_ == 0 || closing_; });
    }
    if (closing_) {
      LeftHandOff();
      return false;
    }
  }
  // Left under the lock, also when the toolkit throws: once the lock is released the waiting
  // destructor may end at once, and this thread touches nothing of the application after that.
  struct TLeave {
    TApplication& app;
    ~TLeave() {
      std::lock_guard lock(app.handOffMutex_);
      app.LeftHandOff();
    }
  } leave{*this};
  return toolkit_.RunOnUiThread(fn);
}

void TApplication::LeftHandOff() {
  --handOffsInFlight_;
  handOffLeft_.notify_all();
}

TApplication::THandOffHold::THandOffHold(TApplication& app) : app_(app) {
  std::lock_guard lock(app_.handOffMutex_);
  ++app_.holds_;
}

TApplication::THandOffHold::~THandOffHold() {
  std::lock_guard lock(app_.handOffMutex_);
  if (--app_.holds_ == 0) app_.holdReleased_.notify_all();
}

bool TApplication::HandOffsHeld() {
  std::lock_guard lock(handOffMutex_);
  return holds_ > 0;
}

void TApplication::SetTitle(std::string title) {
  title_ = std::move(title);
  toolkit_.SetTitle(title_);
}

void TApplication::UnregisterForm(const TForm& form) {
  forms_.erase(std::remove(forms_.begin(), forms_.end(), &form), forms_.end());
}

void TApplication::AfterFirstPaint(std::function<void()> work) {
  if (running_ || !toolkit_.PaintsBeforeStartUpEnds()) {
    work();
    return;
  }
  afterFirstPaint_.push_back(std::move(work));
}

void TApplication::Run() {
  if (terminated_) return;
  running_ = true;
  auto deferred = [works = std::exchange(afterFirstPaint_, {})] {
    for (const auto& work : works) work();
  };
  if (TForm* main = MainForm(); main != nullptr && showMainForm_) {
    main->Show();
    TraceStartup("main window shown");
    toolkit_.AfterFirstPaint(deferred);
  } else {
    deferred();
  }
  toolkit_.RunLoop();
}

void TApplication::Terminate() {
  terminated_ = true;
  toolkit_.Quit();
}

namespace {

// The code point that ends a UTF-8 text.
char32_t LastCodePoint(const std::string& text) {
  std::size_t start = text.size() - 1;
  while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0u) == 0x80u) --start;
  auto lead = static_cast<unsigned char>(text[start]);
  if (lead < 0x80u) return lead;
  int extra = lead >= 0xF0u ? 3 : lead >= 0xE0u ? 2 : 1;
  char32_t cp = lead & (0x3Fu >> extra);
  for (int i = 1; i <= extra && start + static_cast<std::size_t>(i) < text.size(); ++i) {
    cp =
        (cp << 6) | (static_cast<unsigned char>(text[start + static_cast<std::size_t>(i)]) & 0x3Fu);
  }
  return cp;
}

}  // namespace

std::string ErrorReportText(const std::string& message) {
  if (!message.empty() && LastCodePoint(message) > U'.') return message + ".";
  return message;
}

void TApplication::ShowException(const std::string& message) {
  toolkit_.MessageBox(ErrorReportText(message), title_, MB_OK | MB_ICONERROR);
}

void TApplication::HandleEvent(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    ShowException(e.what());
  } catch (...) {
    ShowException("Unknown error");
  }
}

}  // namespace ui
