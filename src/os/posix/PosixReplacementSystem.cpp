#include "os/posix/PosixReplacementSystem.h"

#include "os/posix/PosixProcesses.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <thread>

namespace os::posix {

namespace {

constexpr std::chrono::milliseconds kPollPause{100};

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

bool PosixReplacementSystem::FileExists(const std::string& path) { return IsRegularFile(path); }

std::string PosixReplacementSystem::ActualFileName(const std::string& path) {
  return path.substr(path.rfind('/') + 1);
}

bool PosixReplacementSystem::WaitUntilProgramEnded(const std::string& path,
                                                   std::chrono::milliseconds limit) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return true;  // nothing there to wait for
  const auto deadline = std::chrono::steady_clock::now() + limit;
  bool free = false;
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
      flock(fd, LOCK_UN);
      free = true;
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(kPollPause);
  }
  close(fd);
  return free;
}

std::vector<std::string> PosixReplacementSystem::ListFiles(const std::string& folder,
                                                           const std::string& suffix) {
  std::vector<std::string> names;
  std::unique_ptr<DIR, DirCloser> dir(opendir(folder.empty() ? "." : folder.c_str()));
  if (!dir) return names;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string name = entry->d_name;
    // Regular files only: a link named like a download is never followed.
    if (name.size() > suffix.size() && name.ends_with(suffix) && IsRegularFile(folder + name)) {
      names.push_back(name);
    }
  }
  return names;
}

bool PosixReplacementSystem::IsProgramImage(const std::string& path, const std::string&) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  char magic[4] = {};
  const bool elf = read(fd, magic, sizeof magic) == 4 && magic[0] == 0x7f && magic[1] == 'E' &&
                   magic[2] == 'L' && magic[3] == 'F';
  close(fd);
  return elf;
}

bool PosixReplacementSystem::ReplaceFile(const std::string& from, const std::string& to) {
  // rename() replaces the target in one step: the old file or the new one, never neither.
  return std::rename(from.c_str(), to.c_str()) == 0;
}

void PosixReplacementSystem::MarkInstalled(const std::string& path, bool program, bool) {
  // No hidden or archive attributes here; a program must be allowed to run. The download itself
  // is changed, never a file a link points to.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return;
  if (program || IsProgramImage(path, {})) fchmod(fd, 0755);
  close(fd);
}

bool PosixReplacementSystem::KeepCopy(const std::string& path, const std::string& copy) {
  // A second name of the same file: it costs nothing and keeps the file as it is, mode and all.
  unlink(copy.c_str());
  return link(path.c_str(), copy.c_str()) == 0;
}

long PosixReplacementSystem::Start(const std::string& path, const std::string& parameters) {
  std::vector<std::string> argv{path};
  std::istringstream words(parameters);
  for (std::string word; words >> word;) argv.push_back(word);
  return StartProgram(argv);
}

void PosixReplacementSystem::WaitForExit(long process) {
  int status = 0;
  while (waitpid(static_cast<pid_t>(process), &status, 0) < 0 && errno == EINTR) {
  }
}

void PosixReplacementSystem::Delete(const std::string& path) { unlink(path.c_str()); }

void PosixReplacementSystem::ShowInformation(const std::string& caption, const std::string& text) {
  std::cout << caption << "\n" << text << "\n";
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) return;
  // A box through whichever dialog tool the desktop has.
  for (const auto& argv : std::initializer_list<std::vector<std::string>>{
           {"zenity", "--info", "--title=" + caption, "--text=" + text},
           {"kdialog", "--title", caption, "--msgbox", text},
           {"xmessage", "-center", std::string(caption).append(": ").append(text)}}) {
    if (const long pid = StartProgram(argv); pid != 0) {
      WaitForExit(pid);
      return;
    }
  }
}

}  // namespace os::posix
