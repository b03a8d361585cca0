// The floating bar: a borderless 334×77 skinned strip at the top of the screen, the program's
// main window. Its labels open the catalogue menus, its glyphs minimise, hide and close it, a
// strip along its bottom edge rolls it up to its title row, and its slogan alternates with the
// product's address every three seconds.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/Catalogue.h"
#include "catalogue/HiddenBrowser.h"
#include "catalogue/Launcher.h"
#include "catalogue/WindowSet.h"
#include "os/AutoStart.h"
#include "os/Shell.h"
#include "os/StreamHandoff.h"
#include "tray/NotifyIcon.h"
#include "ui/Controls.h"
#include "ui/Form.h"
#include "ui/Menus.h"

namespace telvix {

// What the bar needs from the rest of the program.
struct TBarServices {
  const TCatalogue& catalogue;
  os::IShell& shell;
  os::IStreamHandoff& handoff;
  os::IAutoStart& autoStart;
  TWindowSet& windows;
  // Starts an upgrade check (the help menu's "软件自动升级"): nvNuvelle1's CheckForUpgrade.
  // `byUser` is false for the check the bar's creation handler starts.
  std::function<void(bool byUser)> checkForUpgrade;
};

class TForm1 : public ui::TForm {
 public:
  static constexpr int kFullHeight = 77;
  static constexpr int kRolledUpHeight = 22;
  static constexpr ui::TColor kBaseColor = 16704457;  // light blue behind the menu labels
  static constexpr ui::TColor kHighlightColor = ui::clInfoBk;
  static constexpr const char* kSlogan = "网络电视Telvix精彩无限";
  static constexpr const char* kProgramIcon = "icons/telvix-64.png";

  TForm1(ui::TApplication& app, TBarServices services);

  // The creation handler: topmost, then the first upgrade check.
  void FormCreate();

 private:
  TBarServices services_;  // first: the members below use it

 public:
  // Controls in design order: later ones lie above earlier ones.
  ui::TImage Image1{*this, "Image1"};
  ui::TImage Image2{*this, "Image2"};
  ui::TImage Image3{*this, "Image3"};
  ui::TImage Image4{*this, "Image4"};
  ui::TImage Image5{*this, "Image5"};
  ui::TImage Image6{*this, "Image6"};
  ui::TLabel Label1{*this, "Label1"};
  ui::TLabel Label2{*this, "Label2"};
  ui::TLabel Label3{*this, "Label3"};
  ui::TLabel Label4{*this, "Label4"};
  ui::TLabel Label5{*this, "Label5"};
  ui::TImage Image7{*this, "Image7"};
  ui::TImage Image8{*this, "Image8"};
  ui::TLabel Label6{*this, "Label6"};
  ui::TLabel Label8{*this, "Label8"};
  ui::TLabel Label9{*this, "Label9"};
  ui::TLabel Label10{*this, "Label10"};
  ui::TImage Image12{*this, "Image12"};
  ui::TLabel Label7{*this, "Label7"};

 private:
  // PopupMenu1 … : one per row of catalogue/MenuSet.h, in its order; MenuByName finds them.
  std::vector<std::unique_ptr<ui::TPopupMenu>> menus_ = MakeMenus();

 public:
  THiddenBrowser WebBrowser1{"WebBrowser1", 1, services_.handoff};
  THiddenBrowser WebBrowser2{"WebBrowser2", 2, services_.handoff};
  ui::TTimer Timer1{*this, "Timer1"};
  TNotifyIcon NotifyIcon1{*this, "NotifyIcon1"};
  // The upgrade component; the program's shell puts it here with the platform's transport.
  std::unique_ptr<ui::TComponent> nvNuvelle1;

  // The product's home page without a trailing "/" (the slogan shows it so) and the
  // web-directory site's home page.
  static std::string HomePage();
  static std::string DirectorySite();

  // Handlers.
  void ShowMenuBelow(ui::TPopupMenu& menu, const ui::TLabel& label);
  void HoverOver(const ui::TControl& control);
  void Drag();
  void Image8Click() { Minimize(); }
  void Image12Click() { NotifyIcon1.HideMainWindow(); }
  void Image7Click() { Close(); }
  void Label5Click();
  void Label10Click();
  void Label7Click();
  void Timer1Timer();
  // Makes the bar visible and brings it to the front (tray double click, "显示主界面").
  void ShowBar() { Show(); }

  const std::vector<std::unique_ptr<ui::TPopupMenu>>& Menus() const { return menus_; }
  // The catalogue menu of that name ("PopupMenu1" …); null for another name.
  ui::TPopupMenu* MenuByName(std::string_view name) const;
  // Performs a catalogue entry as if it had been chosen; false when there is no such entry.
  bool PerformEntry(const std::string& name);
  TLauncher& Launcher() { return launcher_; }

 private:
  void LayOut();
  void FitSlogan();
  void WireEvents();
  std::vector<std::unique_ptr<ui::TPopupMenu>> MakeMenus();
  // Gives each menu what opens it, as catalogue/MenuSet.h says: a label of the bar (which
  // takes the menu's caption) or the notification-area icon.
  void WireMenus();
  ui::TLabel& LabelByName(std::string_view name);
  void BuildMenus();
  void AddEntries(ui::TMenuItem& parent, const std::vector<TCatalogueEntry>& entries);

  // One row of the hover rules: moving over `over` gives the listed labels the base colour,
  // the highlighted label the highlight colour, and sets the bar's height unless it is 0.
  struct THoverRow {
    ui::TControl* over;
    std::vector<ui::TLabel*> toBase;
    ui::TLabel* highlight;
    int height;
  };
  static constexpr int kUnchanged = 0;

  std::vector<THoverRow> hoverRows_;
  bool creating_ = false;  // in FormCreate
  TLauncher launcher_;
};

}  // namespace telvix
