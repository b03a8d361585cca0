#include "windows/PortalForms.h"

#include "ui/Application.h"

namespace telvix {

const TPortalDesign kForm4Design{
    "Form4", "P2P电视Telvix    友情提示：选择电视节目后，请稍等几秒种即可播放",
    657,     443,
    true,    0,
    0,       ui::biSystemMenu,
    true};
const TPortalDesign kForm5Design{"Form5", "Telvix音乐休闲", 688, 30, false, 196,
                                 -2,      ui::biSystemMenu, true};
const TPortalDesign kForm6Design{"Form6", "推荐电视台",     683, 431, true, 0,
                                 0,       ui::biSystemMenu, true};
const TPortalDesign kForm7Design{"Form7", "网络电视台2",    280, 492, true, 0,
                                 0,       ui::biSystemMenu, true};
const TPortalDesign kForm8Design{"Form8", "网络电视台1",    282, 445, false, 328,
                                 0,       ui::biSystemMenu, true};
const TPortalDesign kForm9Design{
    "Form9", "网络电视Telvix……P2P电视大本营", 784, 493, true, 0, 0, ui::biSystemMenu, true};
const TPortalDesign kForm10Design{
    "Form10", "QQ一点通", 207, 37, false, 804, 644, ui::biSystemMenu | ui::biMaximize, false};

TPortalForm::TPortalForm(ui::TApplication& app, TWindowSet& windows, const TPortalDesign& design)
    : TForm(app, design.name), windows_(windows) {
  SetCaption(design.caption);
  SetBorder(ui::TFormBorderStyle::bsSingle, design.icons);
  SetPosition(design.centred ? ui::TPosition::poScreenCenter : ui::TPosition::poDesigned);
  SetBounds(design.left, design.top, design.clientWidth, design.clientHeight);
  if (design.showsBarOnClose) {
    OnClose = [this](auto&, ui::TCloseAction&) {
      if (windows_.Form1 != nullptr) windows_.Form1->Show();
    };
  }
}

}  // namespace telvix
