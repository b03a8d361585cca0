// Watches one pixel of the screen until it takes a colour, and prints the moment it did, in
// milliseconds since the epoch — what a user sees, measured from outside the program:
//   telvix_screen_watch X Y RRGGBB [timeout-ms]
// Prints "seen at <ms>" and ends with 0, or ends with 1 when the time ran out. Each look is one
// request to the X server for that single pixel, with a millisecond's pause between looks.
#include <QDateTime>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
  QGuiApplication app(argc, argv);
  if (argc < 4) {
    std::fprintf(stderr, "usage: telvix_screen_watch X Y RRGGBB [timeout-ms]\n");
    return 2;
  }
  const int x = std::atoi(argv[1]);
  const int y = std::atoi(argv[2]);
  const QRgb wanted = static_cast<QRgb>(std::strtoul(argv[3], nullptr, 16)) | 0xff000000U;
  const qint64 limit = argc > 4 ? std::atoll(argv[4]) : 10000;
  QScreen* screen = QGuiApplication::primaryScreen();
  const qint64 started = QDateTime::currentMSecsSinceEpoch();
  while (QDateTime::currentMSecsSinceEpoch() - started < limit) {
    const QImage pixel = screen->grabWindow(0, x, y, 1, 1).toImage();
    if (!pixel.isNull() && (pixel.pixel(0, 0) | 0xff000000U) == wanted) {
      std::printf("seen at %lld\n", QDateTime::currentMSecsSinceEpoch());
      return 0;
    }
    QThread::msleep(1);
  }
  return 1;
}
