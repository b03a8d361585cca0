// The Linux shell's entry point: Qt Widgets for the windows, GIO for the desktop shell.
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
#include <fstream>
#include <mutex>
#include <optional>
#include <string>

#include "app/Program.h"
#include "catalogue/Catalogue.h"
#include "os/Crypto.h"
#include "os/Resources.h"
#include "os/posix/CurlHttpTransport.h"
#include "os/posix/GioShell.h"
#include "os/posix/GioStreamHandoff.h"
#include "os/posix/PosixUpgradeSystem.h"
#include "os/posix/ProgramLock.h"
#include "os/posix/XdgAutoStart.h"
#include "telvix/Endpoints.h"
#include "ui/Application.h"
#include "ui/qt/QtConvert.h"
#include "ui/qt/QtToolkit.h"
#include "upgrade/BarCheck.h"
#include "upgrade/Nuvelle.h"
#include "upgrade/lang/LanguageTables.h"

namespace os {
extern const EmbeddedResource kProgramResources[];  // generated: the replacement helper
}

namespace {

// A file's SHA-256, read in pieces; empty when it cannot be read.
std::optional<telvix::TSha256> HashFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  os::Sha256Hasher hasher;
  std::string buffer(1 << 16, '\0');
  while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
    hasher.Update(std::string_view(buffer.data(), static_cast<std::size_t>(in.gcount())));
  }
  if (in.bad()) return std::nullopt;
  return hasher.Finish();
}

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

}  // namespace

int main(int argc, char* argv[]) {
  os::posix::HoldProgramLock();
  os::RegisterResources(os::kProgramResources);
  const bool verbose = Verbose();
  if (!verbose) qInstallMessageHandler(QuietMessages);
  PrepareWebViews(verbose);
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
  app.SetTitle(telvix::kApplicationTitle);
  telvix::TCatalogue catalogue;
  try {
    catalogue = telvix::LoadBuiltInCatalogue();
  } catch (const telvix::TCatalogueError& e) {
    app.ShowException(e.what());
    return 1;
  }
  os::posix::GioShell shell;
  toolkit.SetOpenExternal([&shell](const std::string& address) { shell.Open(address); });
  os::posix::GioStreamHandoff handoff;
  os::posix::XdgAutoStart autoStart;
  os::posix::PosixUpgradeSystem upgradeSystem;

  // The bar's upgrade component; TELVIX_INFO_URL may point it at another server (a test or
  // staging server).
  telvix::TnvNuvelle* upgrade = nullptr;
  const char* infoUrl = std::getenv("TELVIX_INFO_URL");
  auto makeUpgrade = [&](telvix::TForm1& bar) -> std::unique_ptr<ui::TComponent> {
    telvix::TNuvelleServices services{
        bar, std::make_shared<os::posix::CurlHttpTransport>(), upgradeSystem,
        telvix::SystemLanguageId(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                 std::getenv("LANG")),
        argc > 1 ? argv[1] : ""};
    if (const std::string key = telvix::endpoints::kPublisherKey; !key.empty()) {
      services.verifySignature = [key](std::string_view message,
                                       std::span<const std::uint8_t> signature) {
        return os::VerifyEcdsaP256(key, message, signature);
      };
      services.hashFile = HashFile;
    }
    auto n = telvix::MakeBarUpgrade(
        app, std::move(services),
        infoUrl != nullptr && *infoUrl != '\0' ? infoUrl : telvix::endpoints::kInfoFileUrl);
    upgrade = n.get();
    return n;
  };
  telvix::TProgram program(app, {catalogue, shell, handoff, autoStart,
                                 [&](bool byUser) {
                                   if (upgrade != nullptr) {
                                     telvix::CheckForUpgradeAsAsked(*upgrade, byUser);
                                   }
                                 },
                                 makeUpgrade});
  return program.Run();
}
