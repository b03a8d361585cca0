// The yardstick for the bar's start-up time: a bare frameless 334×77 Qt window that prints the
// moment of its first paint as the program does with TELVIX_TRACE_STARTUP: once the first
// paint has been handed to the window system, on the next turn of the event loop.
#include <QApplication>
#include <QDateTime>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {

class Bare : public QWidget {
 public:
  Bare() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(rect(), QColor(201, 227, 254));
    if (!painted_) {
      painted_ = true;
      QTimer::singleShot(0, [] {
        std::printf("first paint at %lld ms since the epoch\n",
                    QDateTime::currentMSecsSinceEpoch());
        std::fflush(stdout);
      });
    }
  }

 private:
  bool painted_ = false;
};

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  Bare window;
  window.setGeometry(309, 0, 334, 77);
  window.show();
  return QApplication::exec();
}
