#include "tools/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tools/CommandLine.h"

namespace telvix::tool {

namespace {

std::string Reason() { return std::strerror(errno); }

// Closes the descriptor and removes the temporary file unless the write completed.
class TTempFile {
 public:
  explicit TTempFile(std::string path) : path_(std::move(path)) { fd_ = ::mkstemp(path_.data()); }
  TTempFile(const TTempFile&) = delete;
  TTempFile& operator=(const TTempFile&) = delete;
  ~TTempFile() {
    if (fd_ < 0) return;
    ::close(fd_);
    if (!kept_) ::unlink(path_.c_str());
  }

  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  void Keep() { kept_ = true; }

 private:
  std::string path_;
  int fd_ = -1;
  bool kept_ = false;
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
  TTempFile temp(path + ".XXXXXX");
  if (temp.fd() < 0) throw TToolError("cannot write " + path + ": " + Reason());
  try {
    WriteAll(temp.fd(), data);
    const mode_t mode = ModeFor(path);
    if (::fchmod(temp.fd(), mode) != 0 || ::fsync(temp.fd()) != 0) throw TToolError(Reason());
    if (::rename(temp.path().c_str(), path.c_str()) != 0) throw TToolError(Reason());
    temp.Keep();
  } catch (const TToolError& e) {
    throw TToolError("cannot write " + path + ": " + e.what());
  }
}

}  // namespace telvix::tool
