// The replacement helper's operating-system side on Linux. A running copy of the program holds
// a shared lock on its executable (HoldProgramLock); the helper knows the program has ended when
// it can take that lock exclusively — unlike "opening the file for writing fails", which not
// every kernel reports for a running program. A downloaded file is a program image when it is
// an ELF file.
#pragma once

#include "os/Replacement.h"

namespace os::posix {

class PosixReplacementSystem : public os::IReplacementSystem {
 public:
  char Separator() const override { return '/'; }
  bool FileExists(const std::string& path) override;
  std::string ActualFileName(const std::string& path) override;
  bool WaitUntilProgramEnded(const std::string& path, std::chrono::milliseconds limit) override;
  std::vector<std::string> ListFiles(const std::string& folder, const std::string& suffix) override;
  bool IsProgramImage(const std::string& path, const std::string& finalName) override;
  bool ReplaceFile(const std::string& from, const std::string& to) override;
  void MarkInstalled(const std::string& path, bool program, bool hidden) override;
  bool KeepCopy(const std::string& path, const std::string& copy) override;
  long Start(const std::string& path, const std::string& parameters) override;
  void WaitForExit(long process) override;
  void Delete(const std::string& path) override;
  void ShowInformation(const std::string& caption, const std::string& text) override;
};

}  // namespace os::posix
