// The Linux shell's entry point: Qt Widgets for the windows, GIO for the desktop shell.
#include <unistd.h>
#include <QApplication>
#include <QIcon>

#include "app/Program.h"
#include "catalogue/Catalogue.h"
#include "os/Resources.h"
#include "os/posix/GioShell.h"
#include "os/posix/GioStreamHandoff.h"
#include "os/posix/ProgramLock.h"
#include "os/posix/XdgAutoStart.h"
#include "ui/Application.h"
#include "ui/qt/QtConvert.h"
#include "ui/qt/QtToolkit.h"

namespace os {
extern const EmbeddedResource kProgramResources[];  // generated: the replacement helper
}

namespace {

// Settings Qt WebEngine reads when the web-view module loads, made before Qt starts.
void PrepareWebViews() {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  // One renderer process for the six pages and software drawing keep the memory down; a user's
  // own flags win.
  if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS")) {
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--renderer-process-limit=1 --disable-gpu");
  }
  // Chromium refuses its sandbox to root.
  if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

}  // namespace

int main(int argc, char* argv[]) {
  os::posix::HoldProgramLock();
  os::RegisterResources(os::kProgramResources);
  PrepareWebViews();
  QApplication qapp(argc, argv);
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
  os::posix::GioStreamHandoff handoff;
  os::posix::XdgAutoStart autoStart;
  // The upgrade controller arrives with the self-upgrade work; until then the check is a no-op.
  telvix::TProgram program(app, {catalogue, shell, handoff, autoStart, [] {}});
  return program.Run();
}
