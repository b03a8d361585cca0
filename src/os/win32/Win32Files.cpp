// Files, folders and the upgrade lock over the wide-character file calls.
#include "os/win32/WindowsApi.h"

#include <algorithm>

#include "os/win32/WideText.h"
#include "os/win32/Win32Services.h"
#include "upgrade/helper/UpgradeFiles.h"

namespace os::win32 {

namespace {

std::string WithBackslash(std::string folder) {
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
  return folder;
}

// Seconds since 1970 as a FILETIME (100-nanosecond steps since 1601).
FILETIME ToFileTime(std::int64_t unixSeconds) {
  const auto ticks = static_cast<std::uint64_t>((unixSeconds + 11644473600LL) * 10000000LL);
  FILETIME time;
  time.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
  time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return time;
}

}  // namespace

Win32Files::~Win32Files() { ReleaseUpgradeLock(); }

std::string Win32Files::ProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      return Narrow(path);
    }
    path.resize(path.size() * 2);
  }
}

std::string Win32Files::ProgramFolder() {
  const std::string path = ProgramPath();
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string Win32Files::TempFolder() {
  std::wstring buffer(MAX_PATH + 1, L'\0');
  const DWORD n = GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
  if (n == 0 || n > buffer.size()) return {};
  buffer.resize(n);
  return WithBackslash(Narrow(buffer));
}

std::string Win32Files::HelperPath() {
  const std::string folder = TempFolder();
  return folder.empty() ? std::string() : folder + std::string(telvix::kHelperName) + ".exe";
}

bool Win32Files::SetFileTimes(const std::string& path, std::optional<std::int64_t> creation,
                              std::optional<std::int64_t> lastWrite,
                              std::optional<std::int64_t> lastAccess) {
  HANDLE file = CreateFileW(Widen(path).c_str(), FILE_WRITE_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  FILETIME c{};
  FILETIME w{};
  FILETIME a{};
  if (creation) c = ToFileTime(*creation);
  if (lastWrite) w = ToFileTime(*lastWrite);
  if (lastAccess) a = ToFileTime(*lastAccess);
  const BOOL ok = ::SetFileTime(file, creation ? &c : nullptr, lastAccess ? &a : nullptr,
                                lastWrite ? &w : nullptr);
  CloseHandle(file);
  return ok != FALSE;
}

bool Win32Files::CreateEmptyFile(const std::string& path, unsigned /*permissions*/) {
  HANDLE file = CreateFileW(Widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

void Win32Files::MarkHiddenTemporary(const std::string& path) {
  SetFileAttributesW(Widen(path).c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY);
}

bool Win32Files::WriteProgram(const std::string& path, std::span<const unsigned char> image) {
  if (path.empty() || image.empty()) return false;
  const std::wstring wide = Widen(path);
  ::DeleteFileW(wide.c_str());
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::size_t written = 0;
  bool ok = true;
  while (ok && written < image.size()) {
    DWORD n = 0;
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(image.size() - written, 1u << 20));
    ok = WriteFile(file, image.data() + written, chunk, &n, nullptr) != FALSE && n > 0;
    written += n;
  }
  CloseHandle(file);
  if (!ok) ::DeleteFileW(wide.c_str());
  return ok;
}

void Win32Files::DeleteFile(const std::string& path) { ::DeleteFileW(Widen(path).c_str()); }

bool Win32Files::RenameFile(const std::string& from, const std::string& to) {
  return MoveFileExW(Widen(from).c_str(), Widen(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

std::vector<std::string> Win32Files::ListFiles(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(Widen(WithBackslash(folder) + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    // Folders and links (reparse points) are left out.
    if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
      continue;
    }
    names.push_back(Narrow(found.cFileName));
  } while (FindNextFileW(search, &found) != FALSE);
  FindClose(search);
  return names;
}

bool Win32Files::CanCreateFile(const std::string& path) {
  const std::wstring wide = Widen(path);
  if (GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES) {
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
  }
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

bool Win32Files::TakeUpgradeLock(const std::string& programPath) {
  if (lock_ != nullptr) return true;
  const std::size_t slash = programPath.find_last_of("\\/");
  const std::string folder = slash == std::string::npos ? "" : programPath.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? programPath : programPath.substr(slash + 1);
  HANDLE file =
      CreateFileW(Widen(folder + "." + name + ".uLOCK").c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  lock_ = file;
  return true;
}

void Win32Files::ReleaseUpgradeLock() {
  if (lock_ == nullptr) return;
  CloseHandle(static_cast<HANDLE>(lock_));
  lock_ = nullptr;
}

}  // namespace os::win32
