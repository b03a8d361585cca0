// The yardstick for the bar's start-up time: a bare frameless 334×77 Qt window that prints the
// moment of its first paint as the program does with TELVIX_TRACE_STARTUP: once the first
// paint has been handed to the window system, on the next turn of the event loop. It also
// prints the moment its main() began, so that loading the program can be told from running it.
// With --text it also draws the bar's title line in the bar's font (宋体 12 px, bold, with the
// program's fallbacks): what any window that shows Chinese text pays for its fonts.
#include <QApplication>
#include <QDateTime>
#include <QFont>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstring>

namespace {

class Bare : public QWidget {
 public:
  explicit Bare(bool text)
      : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
        text_(text) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(201, 227, 254));
    if (text_) {
      QFont font;
      font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"),
                        QStringLiteral("WenQuanYi Zen Hei Sharp"),
                        QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Noto Sans CJK SC"),
                        QStringLiteral("Noto Sans SC")});
      font.setPixelSize(12);
      font.setBold(true);
      p.setFont(font);
      p.drawText(21, 6 + 12, QStringLiteral("网络电视Telvix2010(永久免费版)"));
    }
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
  bool text_;
  bool painted_ = false;
};

}  // namespace

int main(int argc, char* argv[]) {
  std::printf("main at %lld ms since the epoch\n", QDateTime::currentMSecsSinceEpoch());
  const bool text = argc > 1 && std::strcmp(argv[1], "--text") == 0;
  QApplication app(argc, argv);
  Bare window(text);
  window.setGeometry(309, 0, 334, 77);
  window.show();
  return QApplication::exec();
}
