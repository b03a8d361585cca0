// The replacement helper's operating-system side on Windows. A running program's executable
// cannot be opened for writing (the system keeps its image in use), so the helper knows the
// program has ended when it can. A downloaded file is a program when its final name ends in
// "exe", compared exactly ("SETUP.EXE" is not one). Waits look again after a short pause,
// handling the helper's messages in between, and give up after their bound.
#pragma once

#include <chrono>

#include "os/Replacement.h"

namespace os::win32 {

class Win32ReplacementSystem : public os::IReplacementSystem {
 public:
  // How long the helper waits for an external setup program to end before it goes on.
  static constexpr std::chrono::hours kSetupLimit{1};

  char Separator() const override { return '\\'; }
  // A plain file: not a folder, not a link (reparse point).
  bool FileExists(const std::string& path) override;
  std::string ActualFileName(const std::string& path) override;
  bool WaitUntilProgramEnded(const std::string& path, std::chrono::milliseconds limit) override;
  std::vector<std::string> ListFiles(const std::string& folder, const std::string& suffix) override;
  bool IsProgramImage(const std::string& path, const std::string& finalName) override;
  // MoveFileExW over the target in one step (written through to the disk); a read-only or
  // hidden target is made normal first, and keeps its attributes when the move fails.
  bool ReplaceFile(const std::string& from, const std::string& to) override;
  // Archive, and hidden for an external setup program.
  void MarkInstalled(const std::string& path, bool program, bool hidden) override;
  // A hard link, a copy where the file system has none.
  bool KeepCopy(const std::string& path, const std::string& copy) override;
  // CreateProcessW, the path quoted, the parameters after it as they are, shown normally.
  long Start(const std::string& path, const std::string& parameters) override;
  // Waits for the process to end (at most kSetupLimit) and lets its handle go.
  void WaitForExit(long process) override;
  // Deletes a file, also a read-only or hidden one; a program that has just ended may keep its
  // file in use for a moment, so a refused deletion is tried again for a few seconds.
  void Delete(const std::string& path) override;
  // MessageBoxW, information icon and OK.
  void ShowInformation(const std::string& caption, const std::string& text) override;
};

}  // namespace os::win32
