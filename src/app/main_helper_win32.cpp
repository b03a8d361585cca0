// The replacement helper program on Windows (no console, no window of its own but its
// information box); the main program carries it as the resource "NVUPG".
#include "os/win32/WindowsApi.h"

#include <shellapi.h>

#include <string>
#include <vector>

#include "os/win32/WideText.h"
#include "os/win32/Win32ReplacementSystem.h"
#include "upgrade/helper/Replacement.h"

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*commandLine*/,
                    int /*show*/) {
  // The arguments after the helper's own name, split as the program quoted them.
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 1; argv != nullptr && i < count; ++i)
    arguments.push_back(os::win32::Narrow(argv[i]));
  LocalFree(argv);
  os::win32::Win32ReplacementSystem system;
  telvix::RunReplacement(arguments, system);
  return 0;
}
