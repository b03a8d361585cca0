#include "tools/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include "tools/CommandLine.h"

namespace telvix::tool {

namespace {

namespace fs = std::filesystem;

std::string Reason() { return std::strerror(errno); }

// Ctrl-C and the usual requests to end are held back while it lives (and delivered after), so
// that they cannot end the program while a temporary file has a name.
class TSignalHold {
 public:
  TSignalHold() {
    sigset_t held;
    sigemptyset(&held);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&held, s);
    pthread_sigmask(SIG_BLOCK, &held, &previous_);
  }
  TSignalHold(const TSignalHold&) = delete;
  TSignalHold& operator=(const TSignalHold&) = delete;
  ~TSignalHold() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

 private:
  sigset_t previous_{};
};

// The temporary file, in the folder of the file it will replace. Where the file system allows,
// it is created without a name (O_TMPFILE) and only linked under one for the rename; elsewhere
// it is named from the start, and the termination signals are held back until it is renamed or
// removed. Closes the descriptor and removes a named file unless the write completed.
class TTempFile {
 public:
  explicit TTempFile(const std::string& target) : target_(target) {
    const std::string folder = fs::path(target).parent_path().string();
    fd_ = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ >= 0) return;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return;
    // No unnamed files here: a named one, made while the signals are held.
    hold_.emplace();
    path_ = target + ".XXXXXX";
    fd_ = ::mkostemp(path_.data(), O_CLOEXEC);
    if (fd_ < 0) path_.clear();
  }
  TTempFile(const TTempFile&) = delete;
  TTempFile& operator=(const TTempFile&) = delete;
  ~TTempFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty() && !kept_) ::unlink(path_.c_str());
  }

  int fd() const { return fd_; }

  // Gives the written file the target's name. Throws TToolError with the reason.
  void ReplaceTarget() {
    if (path_.empty()) {
      hold_.emplace();
      // The unnamed file gets a name beside the target just for the rename. A file of that name
      // can only be left from an earlier run that was killed at this point: it is replaced.
      const std::string name = target_ + ".tmp" + std::to_string(::getpid());
      if (!Link(name) && !(errno == EEXIST && ::unlink(name.c_str()) == 0 && Link(name))) {
        throw TToolError(Reason());
      }
      path_ = name;
    }
    if (::rename(path_.c_str(), target_.c_str()) != 0) throw TToolError(Reason());
    kept_ = true;
    SyncFolder();
  }

 private:
  // Gives the unnamed file a name: through /proc, or (where that is not mounted) directly, which
  // some systems allow only to privileged programs.
  bool Link(const std::string& name) const {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      return true;
    }
    if (errno != ENOENT) return false;
    return ::linkat(fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0;
  }

  // Makes the rename itself durable.
  void SyncFolder() const {
    const std::string folder = fs::path(target_).parent_path().string();
    const int dir =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    ::fsync(dir);
    ::close(dir);
  }

  std::string target_;
  std::string path_;  // the temporary file's name; empty while it has none
  int fd_ = -1;
  bool kept_ = false;
  std::optional<TSignalHold> hold_;
};

void WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw TToolError(Reason());
    data.remove_prefix(static_cast<std::size_t>(n));
  }
}

// An existing file's permissions; for a new one what the umask leaves of rw-rw-rw-.
mode_t ModeFor(const std::string& path) {
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0) return old.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The file a write to `path` replaces: the path itself, or the file its links lead to.
std::string WriteTarget(const std::string& path) {
  std::error_code error;
  if (!fs::is_symlink(path, error)) return path;
  const fs::path target = fs::canonical(path, error);
  if (error) {
    const fs::path link = fs::read_symlink(path, error);
    throw TToolError("cannot write " + path + ": it is a link to " + link.string() +
                     ", which leads to no file");
  }
  return target.string();
}

}  // namespace

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw TToolError("cannot read " + path + ": " + Reason());
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) throw TToolError("cannot read " + path + ": " + Reason());
  return std::move(bytes).str();
}

void WriteFileAtomically(const std::string& path, std::string_view data) {
  const std::string target = WriteTarget(path);
  TTempFile temp(target);
  if (temp.fd() < 0) throw TToolError("cannot write " + path + ": " + Reason());
  try {
    WriteAll(temp.fd(), data);
    const mode_t mode = ModeFor(target);
    if (::fchmod(temp.fd(), mode) != 0 || ::fsync(temp.fd()) != 0) throw TToolError(Reason());
    temp.ReplaceTarget();
  } catch (const TToolError& e) {
    throw TToolError("cannot write " + path + ": " + e.what());
  }
}

}  // namespace telvix::tool
