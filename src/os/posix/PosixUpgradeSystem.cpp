/*
 * Gives the upgrade controller its Linux file, process and locking operations. It finds the
 * running executable through /proc and puts the helper in a folder only this user may write.
 * Programs are written without following links, and the helper is started in a new session. An
 * flock on a file beside the program keeps two copies from upgrading at once. The lock descriptor
 * lockFd_ is the only state: TakeUpgradeLock does nothing more once it holds one, and the
 * destructor releases it.
 */
#include "os/posix/PosixUpgradeSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <iconv.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "upgrade/helper/UpgradeFiles.h"

// Passed to posix_spawn so the helper inherits this process's environment.
extern char** environ;

namespace os::posix {

namespace {

// A folder that exists, is a real folder (not a link), belongs to this user and only this user
// may write.
bool IsPrivateFolder(const std::string& path) {
  // lstat judges a link as the link itself, so a link to a folder fails S_ISDIR and is refused.
  struct stat st {};
  return !path.empty() && lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         st.st_uid == geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::string PrivateFolder() {
  // $XDG_RUNTIME_DIR is used only when it passes the private-folder check; otherwise the cache
  // subfolder is tried.
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr) {
    if (IsPrivateFolder(runtime)) return runtime;
  }
  const char* home = std::getenv("HOME");
  const std::string cache = std::string(home != nullptr ? home : "") + "/.cache";
  // The mkdir results are ignored, since a folder that already exists is fine; the final
  // IsPrivateFolder check alone decides, and an empty string means no usable folder.
  mkdir(cache.c_str(), 0700);
  const std::string folder = cache + "/telvix";
  mkdir(folder.c_str(), 0700);
  return IsPrivateFolder(folder) ? folder : std::string();
}

}  // namespace

std::string PosixUpgradeSystem::ProgramPath() {
  std::string path(4096, '\0');
  // readlink writes no terminating NUL, so its count sets the length; a failure (-1) gives an
  // empty path.
  const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
  path.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return path;
}

std::string PosixUpgradeSystem::HelperPath() {
  const std::string folder = PrivateFolder();
  return folder.empty() ? std::string() : folder + "/" + std::string(telvix::kHelperName);
}

bool PosixUpgradeSystem::WriteProgram(const std::string& path,
                                      std::span<const unsigned char> image) {
  if (path.empty() || image.empty()) return false;
  // Removing the old file and then creating with O_EXCL and O_NOFOLLOW makes open fail on anything
  // placed there in between, instead of writing through it.
  unlink(path.c_str());
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
  if (fd < 0) return false;
  std::size_t written = 0;
  while (written < image.size()) {
    const ssize_t n = write(fd, image.data() + written, image.size() - written);
    // An interrupted write is retried; zero or another error ends the loop, and the short count
    // then makes ok false.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  const bool ok = close(fd) == 0 && written == image.size();
  // A partly written file is removed, so no truncated program is left behind to start.
  if (!ok) unlink(path.c_str());
  return ok;
}

void PosixUpgradeSystem::DeleteFile(const std::string& path) {
  if (!path.empty()) unlink(path.c_str());
}

bool PosixUpgradeSystem::RenameFile(const std::string& from, const std::string& to) {
  return !from.empty() && !to.empty() && std::rename(from.c_str(), to.c_str()) == 0;
}

std::vector<std::string> PosixUpgradeSystem::ListFiles(const std::string& folder) {
  std::vector<std::string> names;
  const auto closer = [](DIR* d) { closedir(d); };
  std::unique_ptr<DIR, decltype(closer)> dir(opendir(folder.empty() ? "." : folder.c_str()),
                                             closer);
  if (!dir) return names;
  // For example, "dl" becomes "dl/", "dl/" stays as it is, and an empty folder stays empty so
  // names resolve against the working directory.
  const std::string prefix = folder.empty() || folder.ends_with('/') ? folder : folder + "/";
  while (const dirent* entry = readdir(dir.get())) {
    struct stat st {};
    const std::string name = entry->d_name;
    // Only regular files are kept: links and the "." and ".." directories fail the lstat check.
    if (lstat((prefix + name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.push_back(name);
  }
  return names;
}

bool PosixUpgradeSystem::CanCreateFile(const std::string& path) {
  // An existing file is judged by write permission; otherwise a probe file is created and removed
  // again.
  if (access(path.c_str(), F_OK) == 0) return access(path.c_str(), W_OK) == 0;
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  close(fd);
  unlink(path.c_str());
  return true;
}

bool PosixUpgradeSystem::Start(const std::string& program,
                               const std::vector<std::string>& arguments) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // The child gets its own session. Its pid is never kept or waited for here, so true only means
  // posix_spawn reported success.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);  // it outlives this program
  pid_t pid = 0;
  const int error = posix_spawn(&pid, program.c_str(), nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  return error == 0;
}

PosixUpgradeSystem::~PosixUpgradeSystem() { ReleaseUpgradeLock(); }

bool PosixUpgradeSystem::TakeUpgradeLock(const std::string& programPath) {
  // A second call while the lock is held returns true without opening the file again.
  if (lockFd_ >= 0) return true;
  // For example, "/opt/app/tv" gives "/opt/app/.tv.uLOCK"; with no slash, npos + 1 wraps to 0 and
  // "tv" gives ".tv.uLOCK" in the working directory.
  const std::size_t slash = programPath.rfind('/');
  const std::string path = programPath.substr(0, slash + 1) + "." +
                           programPath.substr(slash == std::string::npos ? 0 : slash + 1) +
                           ".uLOCK";
  // Readable by everyone: a copy run by another user can lock it too. Never through a link.
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  // Read-only fallback for a lock file made by another user; flock also works on a read-only
  // descriptor.
  if (fd < 0) fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return true;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Only EWOULDBLOCK means another copy holds the lock and returns false; any other flock error
    // lets the upgrade go on.
    const bool busy = errno == EWOULDBLOCK;
    close(fd);
    return !busy;  // a file system without locks cannot keep any copy from upgrading
  }
  lockFd_ = fd;
  return true;
}

void PosixUpgradeSystem::ReleaseUpgradeLock() {
  if (lockFd_ < 0) return;
  close(lockFd_);  // closing the only descriptor releases the lock
  lockFd_ = -1;
}

// Performs the same conversion as PosixTextCodec::DecodeCodePage but returns only the text, with
// no position of skipped bytes; if no converter opens, the bytes are returned as they are.
std::string PosixUpgradeSystem::DecodeCodePage(std::string_view bytes) {
  // GB18030 is GBK's superset; what it cannot read is dropped rather than kept half-decoded.
  iconv_t cd = iconv_open("UTF-8", "GB18030");
  // iconv_open reports failure as (iconv_t)-1.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(bytes);
  std::string out(bytes.size() * 2 + 16, '\0');
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  char* outPtr = out.data();
  std::size_t outLeft = out.size();
  while (inLeft > 0) {
    if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) {
      const std::size_t used = out.size() - outLeft;
      out.resize(out.size() * 2);
      outPtr = out.data() + used;
      outLeft = out.size() - used;
    } else {
      ++in;  // an invalid or cut-off byte
      --inLeft;
    }
  }
  iconv_close(cd);
  // Trims the unused tail of the buffer, leaving exactly the converted bytes.
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace os::posix
