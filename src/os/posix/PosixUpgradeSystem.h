// The upgrade controller's operating-system side on Linux.
#pragma once

#include "os/UpgradeSystem.h"

namespace os::posix {

class PosixUpgradeSystem : public IUpgradeSystem {
 public:
  std::string ProgramPath() override;
  // "Vozudazo3" in $XDG_RUNTIME_DIR when it is this user's private folder, otherwise in
  // ~/.cache/telvix, created for this user only.
  std::string HelperPath() override;
  bool WriteProgram(const std::string& path, std::span<const unsigned char> image) override;
  void DeleteFile(const std::string& path) override;
  bool CanCreateFile(const std::string& path) override;
  void Start(const std::string& program, const std::vector<std::string>& arguments) override;
  std::string DecodeCodePage(std::string_view bytes) override;
};

}  // namespace os::posix
