// Program starts, the shell's open and the stream hand-off slots.
#include "os/win32/WindowsApi.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <stdexcept>

#include "os/win32/CommandLine.h"
#include "os/win32/WideText.h"
#include "os/win32/Win32Services.h"

namespace os::win32 {

namespace {

// Starts the command line; the program is its first, quoted word, looked up through the search
// path when it is a bare name. The new program outlives this one.
bool StartCommandLine(std::wstring commandLine) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                     &startup, &process) == FALSE) {
    return false;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

// Whether a shell failure means that no program is registered for the address.
bool IsNoHandler(DWORD error) {
  return error == ERROR_NO_ASSOCIATION || error == ERROR_FILE_NOT_FOUND ||
         error == ERROR_PATH_NOT_FOUND || error == SE_ERR_NOASSOC;
}

}  // namespace

bool Win32Processes::Start(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::wstring> wide;
  wide.reserve(arguments.size());
  for (const std::string& arg : arguments) wide.push_back(Widen(arg));
  return StartCommandLine(BuildCommandLine(Widen(program), wide));
}

OpenResult Win32Shell::Open(const std::string& target) {
  const HINSTANCE result = ShellExecuteW(owner_ ? owner_() : nullptr, nullptr,
                                         Widen(target).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  // Above 32 is success; below, an error code in the old numbering.
  return reinterpret_cast<INT_PTR>(result) > 32 ? OpenResult::Opened : OpenResult::NoHandler;
}

void Win32Shell::Run(const std::string& commandLine) {
  const ProgramAndRest split = SplitProgram(Widen(commandLine));
  if (split.program.empty()) return;
  std::wstring line = L"\"" + split.program + L"\"";
  if (!split.rest.empty()) line += L" " + split.rest;
  StartCommandLine(line);
}

std::string Win32Shell::DefaultCommandForExtension(const std::string& extension) {
  DWORD size = 0;
  const std::wstring ext = Widen(extension);
  if (AssocQueryStringW(ASSOCF_NOTRUNCATE, ASSOCSTR_COMMAND, ext.c_str(), nullptr, nullptr,
                        &size) != S_FALSE ||
      size == 0) {
    return {};
  }
  std::wstring command(size, L'\0');
  if (AssocQueryStringW(ASSOCF_NOTRUNCATE, ASSOCSTR_COMMAND, ext.c_str(), nullptr, command.data(),
                        &size) != S_OK) {
    return {};
  }
  command.resize(size > 0 ? size - 1 : 0);  // without the terminating zero
  return Narrow(command);
}

Win32StreamHandoff::~Win32StreamHandoff() {
  // The players go on playing when the program ends; only the handles are let go.
  for (void* player : players_) {
    if (player != nullptr) CloseHandle(static_cast<HANDLE>(player));
  }
}

OpenResult Win32StreamHandoff::Navigate(int slot, const std::string& address) {
  if (slot < 0 || slot >= static_cast<int>(players_.size())) {
    throw std::invalid_argument("no such player slot");
  }
  const std::lock_guard lock(mutex_);
  void*& player = players_[static_cast<std::size_t>(slot)];
  if (player != nullptr) {
    TerminateProcess(static_cast<HANDLE>(player), 0);
    CloseHandle(static_cast<HANDLE>(player));
    player = nullptr;
  }
  if (address.empty()) return OpenResult::Opened;
  const std::wstring file = Widen(address);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  info.lpFile = file.c_str();
  info.nShow = SW_SHOWNORMAL;
  if (ShellExecuteExW(&info) == FALSE) {
    const DWORD error = GetLastError();
    if (IsNoHandler(error)) return OpenResult::NoHandler;
    throw std::runtime_error("the address could not be handed to a player (error " +
                             std::to_string(error) + ")");
  }
  // Null when the handler took the address without starting a process of its own.
  player = info.hProcess;
  return OpenResult::Opened;
}

bool RegistryAutoStart::Register(const std::string& name) {
  std::wstring path(MAX_PATH, L'\0');
  const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  if (n == 0 || n >= path.size()) return false;
  path.resize(n);
  const std::wstring value = L"\"" + path + L"\"";
  const std::wstring valueName = Widen(name);
  const auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
  const wchar_t* const key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
  // The machine's key first; a normal user may not write it, and then the user's own key
  // starts the program for that user.
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    HKEY run = nullptr;
    if (RegCreateKeyExW(root, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &run, nullptr) !=
        ERROR_SUCCESS) {
      continue;
    }
    const LSTATUS status = RegSetValueExW(run, valueName.c_str(), 0, REG_SZ,
                                          reinterpret_cast<const BYTE*>(value.c_str()), bytes);
    RegCloseKey(run);
    if (status == ERROR_SUCCESS) return true;
  }
  return false;
}

}  // namespace os::win32
