// File-system services on Linux.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <string>

#include "os/Files.h"

namespace os {

namespace {

std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// A folder that only this user can reach: a real directory (no link), ours, mode 0700.
bool IsPrivateFolder(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
         (st.st_mode & 0077) == 0;
}

}  // namespace

std::string TempFolder() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    if (IsPrivateFolder(runtime)) return WithSlash(runtime);
  }
  const char* tmp = std::getenv("TMPDIR");
  const std::string base = tmp && *tmp ? tmp : "/tmp";
  const std::string folder = WithSlash(base) + "telvix-" + std::to_string(geteuid());
  mkdir(folder.c_str(), 0700);  // an existing one is checked below like a new one
  return IsPrivateFolder(folder) ? WithSlash(folder) : std::string();
}

std::string ExecutableFolder() {
  std::array<char, 4096> buffer{};
  const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return "./";
  std::string path(buffer.data(), static_cast<std::size_t>(n));
  return path.substr(0, path.rfind('/') + 1);
}

bool SetFileTimes(const std::string& path, std::optional<std::int64_t> /*creation*/,
                  std::optional<std::int64_t> lastWrite, std::optional<std::int64_t> lastAccess) {
  const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  auto when = [](std::optional<std::int64_t> seconds) {
    timespec ts{};
    if (seconds) {
      ts.tv_sec = static_cast<time_t>(*seconds);
    } else {
      ts.tv_nsec = UTIME_OMIT;
    }
    return ts;
  };
  const std::array<timespec, 2> times = {when(lastAccess), when(lastWrite)};
  const bool ok = futimens(fd, times.data()) == 0;
  close(fd);
  return ok;
}

bool CreateEmptyFile(const std::string& path, unsigned permissions) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      static_cast<mode_t>(permissions & 0777));
  if (fd < 0) return false;
  close(fd);
  return true;
}

void MarkHiddenTemporary(const std::string& /*path*/) {
  // Linux files have no such attributes; the ".uTMP" naming carries the meaning.
}

}  // namespace os
