#include "ui/qt/QtStartup.h"

#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>

#include "os/Resources.h"
#include "ui/StartupTrace.h"
#include "ui/qt/QtConvert.h"

namespace ui::qt {

namespace {

// Whether the console shows what Qt, Qt WebEngine and the pages' scripts report
// (TELVIX_VERBOSE=1); a normal start prints nothing.
bool Verbose() { return qEnvironmentVariableIntValue("TELVIX_VERBOSE") != 0; }

// Only what ends the program is worth a line on a user's console. The last few lines held back
// say why it ended ("could not connect to display"), so they come out in front of a fatal one.
void QuietMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  static std::mutex mutex;
  static std::deque<std::string> heldBack;
  std::string line = text.toLocal8Bit().toStdString();
  if (context.category != nullptr && std::strcmp(context.category, "default") != 0) {
    line = std::string(context.category) + ": " + line;
  }
  std::lock_guard<std::mutex> lock(mutex);
  if (type == QtFatalMsg) {
    for (const std::string& held : heldBack) std::fprintf(stderr, "%s\n", held.c_str());
    heldBack.clear();
  }
  if (type == QtCriticalMsg || type == QtFatalMsg) {
    std::fprintf(stderr, "%s\n", line.c_str());
    return;
  }
  if (type == QtDebugMsg) return;
  heldBack.push_back(std::move(line));
  if (heldBack.size() > 8) heldBack.pop_front();
}

// Settings Qt WebEngine reads when the web-view module loads, made before Qt starts. Its shared
// OpenGL context is not one of them: made here, it would load the OpenGL driver before the
// bar's first paint (WebViewHost::Load makes it after).
void PrepareWebViews(bool verbose) {
  // One renderer process for the six pages and software drawing keep the memory down; a user's
  // own flags win. Chromium's own log stays off the console unless asked for.
  if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS")) {
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            verbose ? "--renderer-process-limit=1 --disable-gpu"
                    : "--renderer-process-limit=1 --disable-gpu --log-level=3");
  }
  // Chromium refuses its sandbox to root.
  if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

// Under a Wayland session a window can neither place itself nor stay above the others, so the
// bar would float in the middle of the screen. Where an X server is at hand as well (XWayland),
// the program is an X client, unless the user chose Qt's platform.
void PreferX11UnderWayland() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
      !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && !qEnvironmentVariableIsEmpty("DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "xcb");
  }
}

}  // namespace

void QtStartup::PrepareEnvironment() {
  static std::once_flag once;
  std::call_once(once, [] {
    const bool verbose = Verbose();
    if (!verbose) qInstallMessageHandler(QuietMessages);
    PrepareWebViews(verbose);
    PreferX11UnderWayland();
  });
}

QtStartup::QtStartup(int& argc, char** argv)
    : argc_((PrepareEnvironment(), argc)), preparing_([this] { Prepare(); }), app_(argc_, argv) {
  appMade_.set_value();
  TraceStartup("QApplication constructed");
  // Qt's own texts (the Yes and No of a question) in the user's language, where Qt has them.
  if (qtTexts_.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(&qtTexts_);
  }
  QApplication::setDesktopFileName(QStringLiteral("telvix"));
}

void QtStartup::Prepare() {
  // The first text measured or drawn would otherwise wait for all of this on the user-interface
  // thread: fontconfig reads its configuration and caches (3–10 ms here), Qt's font database
  // lists every font and looks up the Chinese font's fallbacks (another 5–10 ms). Fontconfig
  // may be started from any thread, the font database used from any thread once the
  // application exists, and text is then drawn from what it holds.
  FcInit();
  TraceStartup("fontconfig ready");
  appMade_.get_future().wait();
  QFontDatabase::families();
  QFontMetrics(ToQFont(TFont{})).horizontalAdvance(QStringLiteral("网络电视"));
  TraceStartup("fonts ready");
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    auto bytes = os::FindResource("icons/telvix-" + std::to_string(size) + ".png");
    QImage image;
    image.loadFromData(bytes.data(), static_cast<int>(bytes.size()));
    icons_.push_back(std::move(image));
  }
}

void QtStartup::AfterFirstPaint() {
  if (!preparing_.joinable()) return;
  preparing_.join();
  QIcon icon;
  for (const QImage& image : icons_) icon.addPixmap(QPixmap::fromImage(image));
  icons_.clear();
  QApplication::setWindowIcon(icon);
}

QtStartup::~QtStartup() {
  if (preparing_.joinable()) preparing_.join();
  QApplication::removeTranslator(&qtTexts_);
}

}  // namespace ui::qt
