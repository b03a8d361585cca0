// A stand-in media player for the Windows end-to-end tests: appends "<process id> <argument>" as
// one UTF-8 line to player.log beside itself, for the address it was started with, and then
// stays until it is ended, as a player playing a stream would.
#include <windows.h>

#include <shellapi.h>

#include <string>

namespace {

std::string Utf8(const std::wstring& text) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                    nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*commandLine*/,
                    int /*show*/) {
  std::wstring log(MAX_PATH, L'\0');
  log.resize(GetModuleFileNameW(nullptr, log.data(), MAX_PATH));
  log = log.substr(0, log.find_last_of(L'\\') + 1) + L"player.log";

  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  std::wstring address;
  for (int i = 1; argv != nullptr && i < count; ++i)
    address += (i > 1 ? L"|" : L"") + std::wstring(argv[i]);
  LocalFree(argv);

  const std::string line = std::to_string(GetCurrentProcessId()) + " " + Utf8(address) + "\n";
  HANDLE file = CreateFileW(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
  Sleep(300000);
  return 0;
}
