/*
 * Carries out the replacement helper's file and process steps over the wide-character Windows
 * calls, widening every UTF-8 path first. The waiting steps (program end, setup exit, a refused
 * deletion) all use WaitAPause, which pauses up to kPollPauseMs while still dispatching this
 * thread's messages, so the helper's windows keep responding. Start hands out the raw process
 * handle as a long; WaitForExit turns it back into a handle and closes it.
 */
#include "os/win32/Win32ReplacementSystem.h"

#include "os/win32/WindowsApi.h"

#include <cstdint>

#include "os/win32/WideText.h"

namespace os::win32 {

namespace {

constexpr DWORD kPollPauseMs = 50;
// Bound for Delete's retries: 5000 ms at 50 ms pauses gives roughly 100 tries, or more when
// arriving messages end pauses early.
constexpr std::chrono::milliseconds kDeleteLimit{5000};

// Drains the queue without blocking; the null window filter takes the messages of every window of
// this thread and its thread messages.
void PumpMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// Waits for the handle (or only the pause, without one), handling messages that arrive
// meanwhile. True when the handle was signalled.
bool WaitAPause(HANDLE handle) {
  // Without a handle the wait counts zero objects, so it returns only on timeout or new input.
  const DWORD count = handle != nullptr ? 1 : 0;
  const DWORD result = MsgWaitForMultipleObjects(count, handle != nullptr ? &handle : nullptr,
                                                 FALSE, kPollPauseMs, QS_ALLINPUT);
  // Messages are dispatched after every wait, however it ended, so the input that woke it is
  // handled before the caller looks again.
  PumpMessages();
  // With zero objects WAIT_OBJECT_0 means that input arrived, hence the count check; input and
  // timeout both count as not signalled.
  return count == 1 && result == WAIT_OBJECT_0;
}

DWORD Attributes(const std::wstring& path) { return GetFileAttributesW(path.c_str()); }

// Undoes Start's cast through intptr_t; 0, Start's failure value, becomes a null handle.
HANDLE ToHandle(long process) {
  return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(process));
}

}  // namespace

bool Win32ReplacementSystem::FileExists(const std::string& path) {
  const DWORD attributes = Attributes(Widen(path));
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

// FindFirstFileW yields the name as stored on disk, such as its case; on failure, the text after
// the last separator is returned, or the whole path when there is none, since npos + 1 wraps to 0.
std::string Win32ReplacementSystem::ActualFileName(const std::string& path) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(Widen(path).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return path.substr(path.find_last_of("\\/") + 1);
  FindClose(search);
  return Narrow(found.cFileName);
}

bool Win32ReplacementSystem::WaitUntilProgramEnded(const std::string& path,
                                                   std::chrono::milliseconds limit) {
  const std::wstring wide = Widen(path);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // A probe only: it opens the existing file and changes nothing.
    HANDLE probe = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
      CloseHandle(probe);
      return true;
    }
    const DWORD error = GetLastError();
    // A missing file means nothing runs from it, so that counts as ended; any other error is
    // retried.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return true;
    // The deadline is checked only after a failed probe, so a limit of 0 still gives one try.
    if (std::chrono::steady_clock::now() >= deadline) return false;
    WaitAPause(nullptr);
  }
}

std::vector<std::string> Win32ReplacementSystem::ListFiles(const std::string& folder,
                                                           const std::string& suffix) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  // `folder` must already end in a separator, because "*" is appended directly.
  HANDLE search = FindFirstFileW(Widen(folder + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
      continue;
    }
    const std::string name = Narrow(found.cFileName);
    // The size test keeps out a file named exactly the suffix: ".new" matches "a.new" but not
    // ".new".
    if (name.size() > suffix.size() && name.ends_with(suffix)) names.push_back(name);
  } while (FindNextFileW(search, &found) != FALSE);
  FindClose(search);
  return names;
}

bool Win32ReplacementSystem::IsProgramImage(const std::string& /*path*/,
                                            const std::string& finalName) {
  // The path is never read; "xexe" also counts.
  return finalName.ends_with("exe");
}

bool Win32ReplacementSystem::ReplaceFile(const std::string& from, const std::string& to) {
  const std::wstring source = Widen(from);
  const std::wstring target = Widen(to);
  const DWORD before = Attributes(target);
  // attributesChanged is true only when the flags were actually cleared, so a failed move restores
  // exactly what was changed.
  const bool attributesChanged =
      before != INVALID_FILE_ATTRIBUTES &&
      (before & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0 &&
      SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL) != FALSE;
  if (MoveFileExW(source.c_str(), target.c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE) {
    return true;
  }
  if (attributesChanged) SetFileAttributesW(target.c_str(), before);
  return false;
}

// The attributes are set, not added, so any earlier read-only or system flag is dropped.
void Win32ReplacementSystem::MarkInstalled(const std::string& path, bool /*program*/, bool hidden) {
  SetFileAttributesW(Widen(path).c_str(),
                     FILE_ATTRIBUTE_ARCHIVE | (hidden ? FILE_ATTRIBUTE_HIDDEN : 0));
}

bool Win32ReplacementSystem::KeepCopy(const std::string& path, const std::string& copy) {
  const std::wstring source = Widen(path);
  const std::wstring second = Widen(copy);
  // Any file already at `copy` goes first, since both CreateHardLinkW and CopyFileW with TRUE fail
  // on an existing name.
  SetFileAttributesW(second.c_str(), FILE_ATTRIBUTE_NORMAL);
  ::DeleteFileW(second.c_str());
  return CreateHardLinkW(second.c_str(), source.c_str(), nullptr) != FALSE ||
         CopyFileW(source.c_str(), second.c_str(), TRUE) != FALSE;
}

long Win32ReplacementSystem::Start(const std::string& path, const std::string& parameters) {
  // Always quoted: an unquoted "C:\Program Files\App\prog.exe" could start "C:\Program.exe".
  std::wstring commandLine = L"\"" + Widen(path) + L"\"";
  // Parameters are appended unquoted, so the caller's own quoting reaches the program unchanged.
  if (!parameters.empty()) commandLine += L" " + Widen(parameters);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION process{};
  // Passing the path as the application name too starts exactly that file, with no search-path
  // lookup of the first word.
  if (CreateProcessW(Widen(path).c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                     nullptr, &startup, &process) == FALSE) {
    return 0;
  }
  // Only the process handle is kept; the caller owns it until WaitForExit closes it.
  CloseHandle(process.hThread);
  return static_cast<long>(reinterpret_cast<std::intptr_t>(process.hProcess));
}

void Win32ReplacementSystem::WaitForExit(long process) {
  HANDLE handle = ToHandle(process);
  if (handle == nullptr) return;
  const auto deadline = std::chrono::steady_clock::now() + kSetupLimit;
  // The loop ends when the process is signalled or kSetupLimit passes; the handle is closed either
  // way, so one value must not be waited for twice.
  while (!WaitAPause(handle) && std::chrono::steady_clock::now() < deadline) {
  }
  CloseHandle(handle);
}

void Win32ReplacementSystem::Delete(const std::string& path) {
  const std::wstring wide = Widen(path);
  const DWORD attributes = Attributes(wide);
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  if ((attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) !=
      0) {
    SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
  }
  const auto deadline = std::chrono::steady_clock::now() + kDeleteLimit;
  // Only sharing and access errors are retried, since these mean the file is still in use; any
  // other failure ends at once.
  while (::DeleteFileW(wide.c_str()) == FALSE) {
    const DWORD error = GetLastError();
    if ((error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) ||
        std::chrono::steady_clock::now() >= deadline) {
      return;
    }
    WaitAPause(nullptr);
  }
}

void Win32ReplacementSystem::ShowInformation(const std::string& caption, const std::string& text) {
  MessageBoxW(nullptr, Widen(text).c_str(), Widen(caption).c_str(), MB_OK | MB_ICONINFORMATION);
}

}  // namespace os::win32
