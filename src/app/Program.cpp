#include "app/Program.h"

namespace telvix {

namespace {

// Creates one portal window, fills its reference and runs its creation handler.
template <typename Form>
std::unique_ptr<Form> MakePortal(ui::TApplication& app, TPortalServices services, ui::TForm*& ref) {
  auto form = std::make_unique<Form>(app, services);
  ref = form.get();
  form->FormCreate();
  return form;
}

}  // namespace

TProgram::TProgram(ui::TApplication& app, TProgramServices services)
    : app_(app),
      shell_(services.shell, [this](const std::string& text) { Tell(text); }),
      handoff_(services.handoff, [this](const std::string& text) { Tell(text); }) {
  app_.SetTitle(kApplicationTitle);

  form1_ = std::make_unique<TForm1>(
      app_, TBarServices{services.catalogue, shell_, handoff_, services.autoStart, windows_,
                         std::move(services.checkForUpgrade)});
  windows_.Form1 = form1_.get();
  if (services.makeUpgrade) form1_->nvNuvelle1 = services.makeUpgrade(*form1_);
  form1_->FormCreate();

  form3_ = std::make_unique<TForm3>(app_, shell_);
  windows_.Form3 = form3_.get();

  const TPortalServices portal{windows_, shell_};
  form4_ = MakePortal<TForm4>(app_, portal, windows_.Form4);
  form6_ = MakePortal<TForm6>(app_, portal, windows_.Form6);
  form7_ = MakePortal<TForm7>(app_, portal, windows_.Form7);
  form5_ = MakePortal<TForm5>(app_, portal, windows_.Form5);
  form8_ = MakePortal<TForm8>(app_, portal, windows_.Form8);
  form9_ = MakePortal<TForm9>(app_, portal, windows_.Form9);
  form10_ = MakePortal<TForm10>(app_, portal, windows_.Form10);
  notice_ = std::make_unique<TNoticeForm>(app_);
}

void TProgram::Tell(const std::string& text) {
  if (notice_ != nullptr) notice_->Tell(text);
}

TProgram::~TProgram() {
  // Reverse creation order; the references go first so nothing reaches a destroyed window.
  windows_ = TWindowSet{};
  notice_.reset();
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
