// The Windows shell's entry point: picks the backends — plain Win32 windows for the component
// layer, the Win32 platform for the rest — and runs the shared composition root.
#include "os/win32/WindowsApi.h"

#include <shellapi.h>
#include <shlobj.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/Composition.h"
#include "app/ProgramArguments.h"
#include "os/Resources.h"
#include "os/win32/ResourceStrings.h"
#include "os/win32/WideText.h"
#include "os/win32/Win32Platform.h"
#include "ui/Application.h"
#include "ui/StartupTrace.h"
#include "ui/win32/Win32Toolkit.h"
#include "upgrade/lang/LanguageTables.h"

namespace os {
extern const EmbeddedResource kProgramResources[];  // generated: the program's own resources
}

namespace {

using os::win32::Narrow;
using os::win32::Widen;

// The command line's arguments after the program's name, as UTF-8.
std::vector<std::string> Arguments() {
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 1; argv != nullptr && i < count; ++i) args.push_back(Narrow(argv[i]));
  LocalFree(argv);
  return args;
}

// Text for the user when the program will not start its windows: on the console it was started
// from, else in a box.
void Tell(const std::string& text, bool error) {
  HANDLE out = GetStdHandle(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  DWORD written = 0;
  if (out != nullptr && out != INVALID_HANDLE_VALUE &&
      WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != FALSE) {
    return;
  }
  MessageBoxW(nullptr, Widen(text).c_str(), L"telvix", error ? MB_ICONERROR : MB_ICONINFORMATION);
}

// The user's own catalogue: telvix\catalogue.json in the user's roaming application data.
std::string UserCatalogueFile() {
  PWSTR folder = nullptr;
  std::string file;
  if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &folder) == S_OK) {
    file = Narrow(folder) + "\\telvix\\catalogue.json";
  }
  CoTaskMemFree(folder);
  return file;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR /*commandLine*/,
                    int /*show*/) {
  if (_wgetenv(L"TELVIX_TRACE_STARTUP") != nullptr) ui::EnableStartupTrace();
  // The command line first: --version and --help start no windows.
  const telvix::ProgramArguments parsed = telvix::ParseProgramArguments(Arguments());
  switch (parsed.action) {
    case telvix::ProgramArguments::Action::PrintVersion:
      Tell(std::string("telvix ") + TELVIX_VERSION + "\n", false);
      return 0;
    case telvix::ProgramArguments::Action::PrintHelp:
      Tell(std::string(telvix::ProgramUsage()), false);
      return 0;
    case telvix::ProgramArguments::Action::Refuse:
      Tell("telvix: 未知的选项 " + parsed.refused + " / unknown option " + parsed.refused +
               "\n\"telvix --help\" 列出选项 / lists the options.\n",
           true);
      return 2;
    case telvix::ProgramArguments::Action::Run:
      break;
  }
  os::RegisterResources(os::kProgramResources);
  // The catalogue is read while the windows' classes and the platform are made.
  telvix::StartOptions options;
  options.userCatalogue = UserCatalogueFile();
  options.catalogue = telvix::ReadCatalogueAhead(options.userCatalogue);
  // The upgrade's texts are the program's string resources, where a translator may change them.
  telvix::SetTableStringReader(&os::win32::LoadResourceString);
  ui::win32::Win32Toolkit toolkit(instance);
  ui::TApplication app(toolkit);
  // The shell opens pages and programs on behalf of the bar, the main form.
  const os::Platform platform = os::win32::MakePlatform([&app, &toolkit]() -> HWND {
    for (const auto& [window, form] : toolkit.Forms()) {
      if (form == app.MainForm()) return window;
    }
    return nullptr;
  });
  toolkit.SetOpenExternal(
      [shell = platform.shell](const std::string& address) { shell->Open(address); });
  options.firstParameter = parsed.firstParameter;
  options.systemLanguageId = GetUserDefaultUILanguage();
  // TELVIX_INFO_URL may point the upgrade at another server (a test or staging server).
  if (const wchar_t* url = _wgetenv(L"TELVIX_INFO_URL"); url != nullptr) {
    options.infoFileUrl = Narrow(url);
  }
  return telvix::RunTelvix(app, platform, std::move(options));
}
