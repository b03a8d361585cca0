// The program's window set and start-up: sets the application title, creates every window once
// in the start-up order (each running its creation handler before the next is created), and
// destroys them in reverse order. Shared by every shell; the shell supplies the backend.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bar/TForm1.h"
#include "bar/TForm3.h"
#include "catalogue/HandOffNotice.h"
#include "catalogue/WindowSet.h"
#include "os/Shell.h"
#include "ui/Application.h"
#include "windows/NoticeForm.h"
#include "windows/PortalForms.h"

namespace telvix {

inline constexpr const char* kApplicationTitle = "网络电视Telvix";

struct TProgramServices {
  const TCatalogue& catalogue;
  os::IShell& shell;
  os::IStreamHandoff& handoff;
  os::IAutoStart& autoStart;
  // Starts an upgrade check; `byUser` when the user asked for it from the menu, false for the
  // check at start-up.
  std::function<void(bool byUser)> checkForUpgrade;
  // Creates the bar's upgrade component once the bar exists, before its creation handler runs.
  std::function<std::unique_ptr<ui::TComponent>(TForm1& bar)> makeUpgrade = nullptr;
  // Told to the user once, in the notice, when the program runs (a user's catalogue that was
  // passed over); empty: nothing to tell.
  std::string startNotice = {};
};

class TProgram {
 public:
  TProgram(ui::TApplication& app, TProgramServices services);
  TProgram(const TProgram&) = delete;
  TProgram& operator=(const TProgram&) = delete;
  ~TProgram();

  // Runs the message loop until the bar closes; returns the process exit code.
  int Run();

  const TWindowSet& Windows() const { return windows_; }
  TForm1& Bar() const { return *form1_; }
  TForm3& About() const { return *form3_; }
  // The notice that tells the user when no program takes an address they chose.
  TNoticeForm& Notice() const { return *notice_; }

 private:
  void Tell(const std::string& text);

  ui::TApplication& app_;
  std::string startNotice_;
  TWindowSet windows_;
  // What the windows use of the desktop: the platform's, telling the user when no program is
  // registered for an address.
  TNoticingShell shell_;
  TNoticingHandoff handoff_;
  std::unique_ptr<TForm1> form1_;
  std::unique_ptr<TForm3> form3_;
  std::vector<std::unique_ptr<ui::TForm>> portals_;  // in creation order
  std::unique_ptr<TNoticeForm> notice_;
};

}  // namespace telvix
