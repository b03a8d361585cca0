// The Linux shell's entry point: picks the backends — Qt Widgets for the windows, the posix
// platform (GIO, libcurl, OpenSSL) for the rest — and runs the shared composition root.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/Composition.h"
#include "app/ProgramArguments.h"
#include "os/Resources.h"
#include "os/posix/PosixPlatform.h"
#include "os/posix/ProgramLock.h"
#include "os/posix/UserConfig.h"
#include "ui/Application.h"
#include "ui/StartupTrace.h"
#include "ui/qt/QtStartup.h"
#include "ui/qt/QtToolkit.h"
#include "upgrade/lang/LanguageTables.h"

namespace os {
extern const EmbeddedResource kProgramResources[];  // generated: the replacement helper
}

int main(int argc, char* argv[]) {
  if (std::getenv("TELVIX_TRACE_STARTUP") != nullptr) ui::EnableStartupTrace();
  // The command line first: --version and --help need no display.
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const telvix::ProgramArguments parsed = telvix::ParseProgramArguments(args);
  switch (parsed.action) {
    case telvix::ProgramArguments::Action::PrintVersion:
      std::printf("telvix %s\n", TELVIX_VERSION);
      return 0;
    case telvix::ProgramArguments::Action::PrintHelp:
      std::fwrite(telvix::ProgramUsage().data(), 1, telvix::ProgramUsage().size(), stdout);
      return 0;
    case telvix::ProgramArguments::Action::Refuse:
      std::fprintf(stderr,
                   "telvix: 未知的选项 %s / unknown option %s\n"
                   "\"telvix --help\" 列出选项 / lists the options.\n",
                   parsed.refused.c_str(), parsed.refused.c_str());
      return 2;
    case telvix::ProgramArguments::Action::Run:
      break;
  }
  os::posix::HoldProgramLock();
  os::RegisterResources(os::kProgramResources);
  ui::qt::QtStartup::PrepareEnvironment();
  // The catalogue is read while Qt starts: the two overlap on a machine with two processors.
  telvix::StartOptions options;
  options.userCatalogue = os::posix::UserCatalogueFile();
  options.catalogue = telvix::ReadCatalogueAhead(options.userCatalogue);
  ui::qt::QtStartup qt(argc, argv);
  ui::TraceStartup("QApplication made");
  ui::qt::QtToolkit toolkit;
  toolkit.AfterFirstPaint([&qt] { qt.AfterFirstPaint(); });
  ui::TApplication app(toolkit);
  const os::Platform platform = os::posix::MakePlatform();
  ui::TraceStartup("platform made");
  toolkit.SetOpenExternal(
      [shell = platform.shell](const std::string& address) { shell->Open(address); });
  options.firstParameter = parsed.firstParameter;
  options.systemLanguageId = telvix::SystemLanguageId(
      std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
  // TELVIX_INFO_URL may point the upgrade at another server (a test or staging server).
  if (const char* url = std::getenv("TELVIX_INFO_URL"); url != nullptr) options.infoFileUrl = url;
  return telvix::RunTelvix(app, platform, std::move(options));
}
