// The upgrade controller's operating-system side on Linux.
#pragma once

#include "os/UpgradeSystem.h"

namespace os::posix {

class PosixUpgradeSystem : public IUpgradeSystem {
 public:
  PosixUpgradeSystem() = default;
  ~PosixUpgradeSystem() override;

  std::string ProgramPath() override;
  // "Vozudazo3" in $XDG_RUNTIME_DIR when it is this user's private folder, otherwise in
  // ~/.cache/telvix, created for this user only.
  std::string HelperPath() override;
  bool WriteProgram(const std::string& path, std::span<const unsigned char> image) override;
  void DeleteFile(const std::string& path) override;
  bool RenameFile(const std::string& from, const std::string& to) override;
  std::vector<std::string> ListFiles(const std::string& folder) override;
  bool CanCreateFile(const std::string& path) override;
  bool Start(const std::string& program, const std::vector<std::string>& arguments) override;
  // An exclusive advisory lock (flock) on ".<program name>.uLOCK" in the program's folder. When
  // that file can be neither created nor opened, no copy can take it and the upgrade goes on
  // unlocked (it cannot store its downloads there either).
  bool TakeUpgradeLock(const std::string& programPath) override;
  void ReleaseUpgradeLock() override;
  std::string DecodeCodePage(std::string_view bytes) override;

 private:
  int lockFd_ = -1;
};

}  // namespace os::posix
