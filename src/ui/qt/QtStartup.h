// The Qt side of starting the program, before and around QApplication: a quiet console, Qt
// WebEngine's settings, the X11 platform under Wayland, Qt's own texts in the user's language
// and the program's icon.
#pragma once

#include <QApplication>
#include <QTranslator>

namespace ui::qt {

class QtStartup {
 public:
  // Makes the settings Qt reads at start, then the application.
  QtStartup(int& argc, char** argv);
  QtStartup(const QtStartup&) = delete;
  QtStartup& operator=(const QtStartup&) = delete;
  ~QtStartup();

 private:
  QApplication app_;
  QTranslator qtTexts_;
};

}  // namespace ui::qt
