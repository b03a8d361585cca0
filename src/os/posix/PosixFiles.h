// The file system on Linux. The upgrade lock is an exclusive advisory lock (flock) on
// ".<program name>.uLOCK" in the program's folder; when that file can be neither created nor
// opened, no copy can take it and the upgrade goes on unlocked (it cannot store its downloads
// there either).
#pragma once

#include "os/Files.h"

namespace os::posix {

class PosixFiles : public IFiles {
 public:
  PosixFiles() = default;
  ~PosixFiles() override;

  std::string ProgramPath() override;
  std::string ProgramFolder() override;
  std::string TempFolder() override;
  // "Vozudazo3" in $XDG_RUNTIME_DIR when it is this user's private folder, otherwise in
  // ~/.cache/telvix, created for this user only.
  std::string HelperPath() override;
  bool SetFileTimes(const std::string& path, std::optional<std::int64_t> creation,
                    std::optional<std::int64_t> lastWrite,
                    std::optional<std::int64_t> lastAccess) override;
  bool CreateEmptyFile(const std::string& path, unsigned permissions) override;
  void MarkHiddenTemporary(const std::string& path) override;
  bool WriteProgram(const std::string& path, std::span<const unsigned char> image) override;
  void DeleteFile(const std::string& path) override;
  bool RenameFile(const std::string& from, const std::string& to) override;
  std::vector<std::string> ListFiles(const std::string& folder) override;
  bool CanCreateFile(const std::string& path) override;
  bool TakeUpgradeLock(const std::string& programPath) override;
  void ReleaseUpgradeLock() override;

 private:
  int lockFd_ = -1;
};

}  // namespace os::posix
