// The peer of TTimer: a QTimer on the user-interface thread.
#include <QTimer>

#include "ui/qt/QtPeers.h"

namespace ui::qt {

namespace {

class TimerPeer : public IPeer {
 public:
  explicit TimerPeer(TTimer& timer) : timer_(timer) {
    QObject::connect(&qtimer_, &QTimer::timeout, [this] { timer_.Tick(); });
    Apply();
  }
  void Changed(TProp what) override {
    if (what == TProp::Interval || what == TProp::Enabled) Apply();
  }

 private:
  // Setting the interval or enabling the timer starts the interval afresh.
  void Apply() {
    qtimer_.setInterval(static_cast<int>(timer_.Interval()));
    if (timer_.Enabled() && timer_.Interval() > 0) {
      qtimer_.start();
    } else {
      qtimer_.stop();
    }
  }
  TTimer& timer_;
  QTimer qtimer_;
};

}  // namespace

std::unique_ptr<IPeer> MakeTimerPeer(TTimer& timer) { return std::make_unique<TimerPeer>(timer); }

}  // namespace ui::qt
