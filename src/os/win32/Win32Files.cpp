// Files, folders and the upgrade lock over the wide-character file calls.
#include "os/win32/WindowsApi.h"

#include <aclapi.h>
#include <sddl.h>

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

// What the process token says about its user: TokenUser or TokenOwner; empty when unknown.
std::vector<unsigned char> TokenInformation(TOKEN_INFORMATION_CLASS what) {
  HANDLE token = nullptr;
  if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token) == FALSE) return {};
  DWORD size = 0;
  GetTokenInformation(token, what, nullptr, 0, &size);
  std::vector<unsigned char> buffer(size);
  if (size == 0 || GetTokenInformation(token, what, buffer.data(), size, &size) == FALSE) {
    buffer.clear();
  }
  CloseHandle(token);
  return buffer;
}

PSID UserSid(const std::vector<unsigned char>& tokenUser) {
  return tokenUser.empty() ? nullptr
                           : reinterpret_cast<const TOKEN_USER*>(tokenUser.data())->User.Sid;
}

// A folder of its own (not a link to one) that belongs to this user: its owner is the user, the
// owner the system gives this user's new files, or the administrators or the system, who may do
// anything anyway (a copy of the program once run elevated made the folder theirs).
bool IsOwnFolder(const std::wstring& folder) {
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
      (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return false;
  }
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoW(folder.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                            nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  const std::vector<unsigned char> user = TokenInformation(TokenUser);
  const std::vector<unsigned char> defaultOwner = TokenInformation(TokenOwner);
  const bool own =
      owner != nullptr &&
      (IsWellKnownSid(owner, WinBuiltinAdministratorsSid) != FALSE ||
       IsWellKnownSid(owner, WinLocalSystemSid) != FALSE ||
       (!user.empty() && EqualSid(owner, UserSid(user)) != FALSE) ||
       (!defaultOwner.empty() &&
        EqualSid(owner, reinterpret_cast<const TOKEN_OWNER*>(defaultOwner.data())->Owner) !=
            FALSE));
  LocalFree(descriptor);
  return own;
}

// Creates `folder` so that only this user (and the system) may use it; an existing folder is
// left as it is.
void CreatePrivateFolder(const std::wstring& folder) {
  const std::vector<unsigned char> user = TokenInformation(TokenUser);
  LPWSTR sid = nullptr;
  if (user.empty() || ConvertSidToStringSidW(UserSid(user), &sid) == FALSE) return;
  // Full control for the user and the system only, nothing inherited from the folder above.
  const std::wstring sddl = std::wstring(L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;") + sid + L")";
  LocalFree(sid);
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                           &descriptor, nullptr) == FALSE) {
    return;
  }
  SECURITY_ATTRIBUTES security{sizeof(SECURITY_ATTRIBUTES), descriptor, FALSE};
  CreateDirectoryW(folder.c_str(), &security);
  LocalFree(descriptor);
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
  // A folder of the user's own below the temporary folder, never the temporary folder itself:
  // that may be a shared one (the system's, or one TMP names), where someone else could put a
  // file or a link under the helper's fixed name.
  const std::string temp = TempFolder();
  if (temp.empty()) return {};
  const std::wstring folder = Widen(temp + "telvix");
  CreatePrivateFolder(folder);
  if (!IsOwnFolder(folder)) return {};
  return temp + "telvix\\" + std::string(telvix::kHelperName) + ".exe";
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
  ::DeleteFileW(wide.c_str());  // a link of that name goes, never what it points to
  // Created new, and never through a link: a link left at the name makes this fail, where it
  // would otherwise create the file it points to.
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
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
