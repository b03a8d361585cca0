// The Linux shell's entry point: Qt Widgets for the windows, GIO for the desktop shell.
#include <QApplication>
#include <QIcon>

#include "app/Program.h"
#include "os/posix/GioShell.h"
#include "ui/Application.h"
#include "ui/qt/QtConvert.h"
#include "ui/qt/QtToolkit.h"

int main(int argc, char* argv[]) {
  QApplication qapp(argc, argv);
  QApplication::setDesktopFileName(QStringLiteral("telvix"));
  QIcon icon;
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    icon.addPixmap(ui::qt::LoadPicture("icons/telvix-" + std::to_string(size) + ".png"));
  }
  QApplication::setWindowIcon(icon);

  ui::qt::QtToolkit toolkit;
  ui::TApplication app(toolkit);
  os::posix::GioShell shell;
  // The upgrade controller arrives with the self-upgrade work; until then the check is a no-op.
  telvix::TProgram program(app, {shell, [] {}});
  return program.Run();
}
