#include "app/Program.h"

namespace telvix {

namespace {

std::unique_ptr<TPortalForm> MakePortal(ui::TApplication& app, TWindowSet& windows,
                                        const TPortalDesign& design, ui::TForm*& ref) {
  auto form = std::make_unique<TPortalForm>(app, windows, design);
  ref = form.get();
  return form;
}

}  // namespace

TProgram::TProgram(ui::TApplication& app, TProgramServices services) : app_(app) {
  app_.SetTitle(kApplicationTitle);

  form1_ = std::make_unique<TForm1>(
      app_, TBarServices{services.catalogue, services.shell, services.handoff, services.autoStart,
                         windows_, std::move(services.checkForUpgrade)});
  windows_.Form1 = form1_.get();
  form1_->FormCreate();

  form3_ = std::make_unique<TForm3>(app_, services.shell);
  windows_.Form3 = form3_.get();

  form4_ = MakePortal(app_, windows_, kForm4Design, windows_.Form4);
  form6_ = MakePortal(app_, windows_, kForm6Design, windows_.Form6);
  form7_ = MakePortal(app_, windows_, kForm7Design, windows_.Form7);
  form5_ = MakePortal(app_, windows_, kForm5Design, windows_.Form5);
  form8_ = MakePortal(app_, windows_, kForm8Design, windows_.Form8);
  form9_ = MakePortal(app_, windows_, kForm9Design, windows_.Form9);
  form10_ = MakePortal(app_, windows_, kForm10Design, windows_.Form10);
}

TProgram::~TProgram() {
  // Reverse creation order; the references go first so nothing reaches a destroyed window.
  windows_ = TWindowSet{};
  form10_.reset();
  form9_.reset();
  form8_.reset();
  form5_.reset();
  form7_.reset();
  form6_.reset();
  form4_.reset();
  form3_.reset();
  form1_.reset();
}

int TProgram::Run() {
  app_.Run();
  return 0;
}

}  // namespace telvix
