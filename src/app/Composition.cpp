/*
 * Loads the start catalogue, either from the read-ahead future or on this thread, then builds the
 * program and runs its message loop. The program gets a factory that makes the bar's upgrade
 * component and a check callback that reaches that component.
 */
#include "app/Composition.h"

#include <memory>
#include <utility>

#include "app/Program.h"
#include "catalogue/Catalogue.h"
#include "telvix/Endpoints.h"
#include "ui/StartupTrace.h"
#include "upgrade/BarCheck.h"
#include "upgrade/Nuvelle.h"

namespace telvix {

std::future<StartCatalogue> ReadCatalogueAhead(const std::string& userCatalogue) {
  return std::async(std::launch::async, LoadStartCatalogue, userCatalogue);
}

int RunTelvix(ui::TApplication& app, const os::Platform& platform, StartOptions options) {
  app.SetTitle(kApplicationTitle);
  StartCatalogue start;
  try {
    // A default-constructed future is not valid, so the catalogue is read here instead. get()
    // rethrows what the reading thread threw, so both paths land in the same catch.
    start = options.catalogue.valid() ? options.catalogue.get()
                                      : LoadStartCatalogue(options.userCatalogue);
  } catch (const TCatalogueError& e) {
    app.ShowException(e.what());
    return 1;
  }
  ui::TraceStartup("catalogue loaded");

  // The bar's upgrade component, made once the bar exists, before its creation handler runs
  // the first check.
  TnvNuvelle* upgrade = nullptr;
  auto makeUpgrade = [&](TForm1& bar) -> std::unique_ptr<ui::TComponent> {
    TNuvelleServices services{bar, platform, options.systemLanguageId, options.firstParameter,
                              endpoints::kPublisherKey};
    auto made =
        MakeBarUpgrade(app, std::move(services),
                       options.infoFileUrl.empty() ? endpoints::kInfoFileUrl : options.infoFileUrl);
    // TProgram hands the made component to the bar, which owns it; this pointer only lets the
    // check callback below reach it.
    upgrade = made.get();
    return made;
  };
  TProgram program(app, {start.catalogue, *platform.shell, *platform.handoff, *platform.autoStart,
                         [&](bool byUser) {
                           // The pointer is null until makeUpgrade has run, so a check asked for
                           // before the bar exists does nothing.
                           if (upgrade != nullptr) CheckForUpgradeAsAsked(*upgrade, byUser);
                         },
                         makeUpgrade, std::move(start.notice)});
  return program.Run();
}

}  // namespace telvix
