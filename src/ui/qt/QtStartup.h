// The Qt side of starting the program, before and around QApplication: a quiet console, Qt
// WebEngine's settings, the X11 platform under Wayland, Qt's own texts in the user's language
// and the program's icon.
#pragma once

#include <QApplication>
#include <QImage>
#include <QTranslator>
#include <future>
#include <thread>
#include <vector>

namespace ui::qt {

class QtStartup {
 public:
  // Makes the settings Qt reads at start, then the application.
  QtStartup(int& argc, char** argv);
  // The settings Qt reads at start are environment variables: made once, before any other
  // thread of the program starts (setting one while another thread reads the environment is
  // not safe). QtStartup makes them too, when they were not made yet.
  static void PrepareEnvironment();
  QtStartup(const QtStartup&) = delete;
  QtStartup& operator=(const QtStartup&) = delete;
  ~QtStartup();

  // Once the bar is on screen: gives the application its icon, which the taskbar shows for each
  // window; the first frame does not need it.
  void AfterFirstPaint();

 private:
  // Work done beside Qt's start and the bar's construction, from before the application is made:
  // fontconfig's configuration read; once the application exists, the font database filled,
  // the bar's font and its fallbacks resolved and the program's icon decoded.
  void Prepare();
  int& argc_;  // the program's, which the application keeps referring to
  std::promise<void> appMade_;
  std::vector<QImage> icons_;  // the program's icon in each size, decoded by `preparing_`
  std::thread preparing_;
  QApplication app_;
  QTranslator qtTexts_;
};

}  // namespace ui::qt
