// The file system on Linux.
#include "os/posix/PosixFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "upgrade/helper/UpgradeFiles.h"

namespace os::posix {

namespace {

// Appends a slash unless the text is empty or already ends in one: "/tmp" gives "/tmp/".
std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// A folder that only this user can reach: a real directory (no link), ours, mode 0700.
bool IsOwnClosedFolder(const std::string& path) {
  // lstat, so a symbolic link to a folder fails the directory test; any group or other permission
  // bit at all fails the mode test.
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
         (st.st_mode & 0077) == 0;
}

// A folder that exists, is a real folder (not a link), belongs to this user and only this user
// may write.
bool IsPrivateFolder(const std::string& path) {
  // Unlike IsOwnClosedFolder, read and search bits for others are allowed; only their write bits
  // fail.
  struct stat st {};
  return !path.empty() && lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         st.st_uid == geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The runtime folder is used when it is private; otherwise ~/.cache and its telvix folder are
// made, mkdir results ignored because an existing folder is fine, and the final check decides.
// Empty on failure.
std::string PrivateFolder() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr) {
    if (IsPrivateFolder(runtime)) return runtime;
  }
  const char* home = std::getenv("HOME");
  const std::string cache = std::string(home != nullptr ? home : "") + "/.cache";
  mkdir(cache.c_str(), 0700);
  const std::string folder = cache + "/telvix";
  mkdir(folder.c_str(), 0700);
  return IsPrivateFolder(folder) ? folder : std::string();
}

}  // namespace

std::string PosixFiles::ProgramPath() {
  std::string path(4096, '\0');
  // readlink adds no terminator; its byte count sizes the string, and a failure gives an empty
  // path.
  const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
  path.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return path;
}

std::string PosixFiles::HelperPath() {
  const std::string folder = PrivateFolder();
  return folder.empty() ? std::string() : folder + "/" + std::string(telvix::kHelperName);
}

// Any old file is unlinked first, so O_EXCL with O_NOFOLLOW creates a new file and never writes
// through a link; the loop resumes after partial writes and EINTR, and a short or failed write
// removes the file.
bool PosixFiles::WriteProgram(const std::string& path, std::span<const unsigned char> image) {
  if (path.empty() || image.empty()) return false;
  unlink(path.c_str());
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
  if (fd < 0) return false;
  std::size_t written = 0;
  while (written < image.size()) {
    const ssize_t n = write(fd, image.data() + written, image.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  const bool ok = close(fd) == 0 && written == image.size();
  if (!ok) unlink(path.c_str());
  return ok;
}

void PosixFiles::DeleteFile(const std::string& path) {
  if (!path.empty()) unlink(path.c_str());
}

bool PosixFiles::RenameFile(const std::string& from, const std::string& to) {
  return !from.empty() && !to.empty() && std::rename(from.c_str(), to.c_str()) == 0;
}

// An empty folder lists the current one. lstat keeps only regular files, so folders (. and ..
// among them) and links are left out; names come back without the folder.
std::vector<std::string> PosixFiles::ListFiles(const std::string& folder) {
  std::vector<std::string> names;
  const auto closer = [](DIR* d) { closedir(d); };
  std::unique_ptr<DIR, decltype(closer)> dir(opendir(folder.empty() ? "." : folder.c_str()),
                                             closer);
  if (!dir) return names;
  const std::string prefix = folder.empty() || folder.ends_with('/') ? folder : folder + "/";
  while (const dirent* entry = readdir(dir.get())) {
    struct stat st {};
    const std::string name = entry->d_name;
    if (lstat((prefix + name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.push_back(name);
  }
  return names;
}

bool PosixFiles::CanCreateFile(const std::string& path) {
  // An existing file only needs write access; otherwise creating and deleting a probe file shows
  // whether the folder allows it.
  if (access(path.c_str(), F_OK) == 0) return access(path.c_str(), W_OK) == 0;
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  close(fd);
  unlink(path.c_str());
  return true;
}

PosixFiles::~PosixFiles() { ReleaseUpgradeLock(); }

// False only when another holder has the lock; a repeat call after success is true at once.
// "/opt/t/prog" locks "/opt/t/.prog.uLOCK"; with no slash, npos + 1 wraps to 0 and the file is
// ".prog.uLOCK" in the current folder.
bool PosixFiles::TakeUpgradeLock(const std::string& programPath) {
  if (lockFd_ >= 0) return true;
  const std::size_t slash = programPath.rfind('/');
  const std::string path = programPath.substr(0, slash + 1) + "." +
                           programPath.substr(slash == std::string::npos ? 0 : slash + 1) +
                           ".uLOCK";
  // Readable by everyone: a copy run by another user can lock it too. Never through a link.
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  // A lock file another user created with 0644 can still be opened read-only, and flock works on
  // such a descriptor.
  if (fd < 0) fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return true;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool busy = errno == EWOULDBLOCK;
    close(fd);
    return !busy;  // a file system without locks cannot keep any copy from upgrading
  }
  lockFd_ = fd;
  return true;
}

void PosixFiles::ReleaseUpgradeLock() {
  if (lockFd_ < 0) return;
  close(lockFd_);  // closing the only descriptor releases the lock
  lockFd_ = -1;
}

std::string PosixFiles::TempFolder() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    if (IsOwnClosedFolder(runtime)) return WithSlash(runtime);
  }
  const char* tmp = std::getenv("TMPDIR");
  const std::string base = tmp && *tmp ? tmp : "/tmp";
  // With TMPDIR unset and euid 1000 this is "/tmp/telvix-1000"; the returned path ends in a slash,
  // or is empty when the check fails.
  const std::string folder = WithSlash(base) + "telvix-" + std::to_string(geteuid());
  mkdir(folder.c_str(), 0700);  // an existing one is checked below like a new one
  return IsOwnClosedFolder(folder) ? WithSlash(folder) : std::string();
}

std::string PosixFiles::ProgramFolder() {
  std::array<char, 4096> buffer{};
  // One byte of the buffer is kept back; on failure the current folder "./" stands in, and the
  // result keeps its trailing slash.
  const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return "./";
  std::string path(buffer.data(), static_cast<std::size_t>(n));
  return path.substr(0, path.rfind('/') + 1);
}

// The creation time is ignored. futimens takes access then modification time; an absent value
// becomes UTIME_OMIT and keeps the old time. Opening for writing needs write permission.
bool PosixFiles::SetFileTimes(const std::string& path, std::optional<std::int64_t> /*creation*/,
                              std::optional<std::int64_t> lastWrite,
                              std::optional<std::int64_t> lastAccess) {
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

bool PosixFiles::CreateEmptyFile(const std::string& path, unsigned permissions) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      static_cast<mode_t>(permissions & 0777));
  if (fd < 0) return false;
  close(fd);
  return true;
}

void PosixFiles::MarkHiddenTemporary(const std::string& /*path*/) {
  // Linux files have no such attributes; the ".uTMP" naming carries the meaning.
}

}  // namespace os::posix
