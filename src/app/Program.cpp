#include "app/Program.h"

#include <string>
#include <utility>

#include "ui/StartupTrace.h"

namespace telvix {

namespace {

// Creates each portal window in the order given, files it in the window set and runs its
// creation handler before the next one is created.
template <typename... Forms>
void MakePortals(ui::TApplication& app, TPortalServices services,
                 std::vector<std::unique_ptr<ui::TForm>>& into) {
  (
      [&] {
        auto& form = *into.emplace_back(std::make_unique<Forms>(app, services));
        services.windows.Add(form);
        static_cast<Forms&>(form).FormCreate();
        if (ui::StartupTraceEnabled()) ui::TraceStartup("created " + form.Name());
      }(),
      ...);
}

}  // namespace

TProgram::TProgram(ui::TApplication& app, TProgramServices services)
    : app_(app),
      startNotice_(std::move(services.startNotice)),
      shell_(services.shell, [this](const std::string& text) { Tell(text); }),
      handoff_(services.handoff, [this](const std::string& text) { Tell(text); }) {
  app_.SetTitle(kApplicationTitle);

  form1_ = std::make_unique<TForm1>(
      app_, TBarServices{services.catalogue, shell_, handoff_, services.autoStart, windows_,
                         std::move(services.checkForUpgrade)});
  windows_.Add(*form1_);
  if (services.makeUpgrade) form1_->nvNuvelle1 = services.makeUpgrade(*form1_);
  form1_->FormCreate();
  ui::TraceStartup("created Form1");

  // The bar is all the first frame shows: the other windows, hidden at first, are created in
  // their order once the bar has been painted (where the backend paints at all), and their
  // pages start loading then.
  app_.AfterFirstPaint([this] {
    form3_ = std::make_unique<TForm3>(app_, shell_);
    windows_.Add(*form3_);
    ui::TraceStartup("created Form3");

    // The content windows in their start-up order (what each is: catalogue/WindowSet.h).
    MakePortals<TForm4, TForm6, TForm7, TForm5, TForm8, TForm9, TForm10>(
        app_, TPortalServices{windows_, shell_}, portals_);
    notice_ = std::make_unique<TNoticeForm>(app_);
    ui::TraceStartup("created FormNotice");
    if (!startNotice_.empty()) Tell(std::exchange(startNotice_, {}));
  });
}

void TProgram::Tell(const std::string& text) {
  if (notice_ != nullptr) notice_->Tell(text);
}

TProgram::~TProgram() {
  // Reverse creation order; the references go first so nothing reaches a destroyed window.
  windows_ = TWindowSet{};
  notice_.reset();
  while (!portals_.empty()) portals_.pop_back();
  form3_.reset();
  form1_.reset();
}

int TProgram::Run() {
  app_.Run();
  return 0;
}

}  // namespace telvix
