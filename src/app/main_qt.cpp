// The Linux shell's entry point: Qt Widgets for the windows, the posix platform (GIO, libcurl,
// OpenSSL) for the rest; everything else is the shared composition root.
#include <unistd.h>

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "app/Composition.h"
#include "app/ProgramArguments.h"
#include "os/Resources.h"
#include "os/posix/PosixPlatform.h"
#include "os/posix/ProgramLock.h"
#include "os/posix/UserConfig.h"
#include "ui/Application.h"
#include "ui/qt/QtConvert.h"
#include "ui/qt/QtToolkit.h"
#include "upgrade/lang/LanguageTables.h"

namespace os {
extern const EmbeddedResource kProgramResources[];  // generated: the replacement helper
}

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

// Settings Qt WebEngine reads when the web-view module loads, made before Qt starts.
void PrepareWebViews(bool verbose) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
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

int main(int argc, char* argv[]) {
  // The command line first: --version and --help need no display.
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const telvix::ProgramArguments parsed = telvix::ParseProgramArguments(args);
  switch (parsed.action) {
    case telvix::ProgramArguments::Action::PrintVersion:
      std::printf("telvix %s\n", TELVIX_VERSION);
      return 0;
    case telvix::ProgramArguments::Action::PrintHelp:
      std::fwrite(telvix::ProgramUsage().data(), 1, telvix::ProgramUsage().size(), stdout);
      return 0;
    case telvix::ProgramArguments::Action::Refuse:
      std::fprintf(stderr,
                   "telvix: 未知的选项 %s / unknown option %s\n"
                   "\"telvix --help\" 列出选项 / lists the options.\n",
                   parsed.refused.c_str(), parsed.refused.c_str());
      return 2;
    case telvix::ProgramArguments::Action::Run:
      break;
  }
  os::posix::HoldProgramLock();
  os::RegisterResources(os::kProgramResources);
  const bool verbose = Verbose();
  if (!verbose) qInstallMessageHandler(QuietMessages);
  PrepareWebViews(verbose);
  PreferX11UnderWayland();
  QApplication qapp(argc, argv);
  // Qt's own texts (the Yes and No of a question) in the user's language, where Qt has them.
  QTranslator qtTexts;
  if (qtTexts.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(&qtTexts);
  }
  QApplication::setDesktopFileName(QStringLiteral("telvix"));
  QIcon icon;
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    icon.addPixmap(ui::qt::LoadPicture("icons/telvix-" + std::to_string(size) + ".png"));
  }
  QApplication::setWindowIcon(icon);

  ui::qt::QtToolkit toolkit;
  ui::TApplication app(toolkit);
  const os::Platform platform = os::posix::MakePlatform();
  toolkit.SetOpenExternal(
      [shell = platform.shell](const std::string& address) { shell->Open(address); });
  telvix::StartOptions options;
  options.firstParameter = parsed.firstParameter;
  options.systemLanguageId = telvix::SystemLanguageId(
      std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
  // TELVIX_INFO_URL may point the upgrade at another server (a test or staging server).
  if (const char* url = std::getenv("TELVIX_INFO_URL"); url != nullptr) options.infoFileUrl = url;
  options.userCatalogue = os::posix::UserCatalogueFile();
  return telvix::RunTelvix(app, platform, options);
}
