// What the upgrade controller needs of the operating system beyond HTTP.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace os {

class IUpgradeSystem {
 public:
  IUpgradeSystem() = default;
  IUpgradeSystem(const IUpgradeSystem&) = delete;
  IUpgradeSystem& operator=(const IUpgradeSystem&) = delete;
  virtual ~IUpgradeSystem() = default;

  // The running program's executable, full path.
  virtual std::string ProgramPath() = 0;
  // Where the replacement helper is written: a folder only this user can write.
  virtual std::string HelperPath() = 0;
  // Writes a new program file at `path`: an old file there is removed first, the new one is
  // created exclusively (never through a link) and may be run. False when it could not be.
  virtual bool WriteProgram(const std::string& path, std::span<const unsigned char> image) = 0;
  virtual void DeleteFile(const std::string& path) = 0;
  // Gives the file `from` the name `to` in one step, replacing what `to` was. False when it
  // could not be done.
  virtual bool RenameFile(const std::string& from, const std::string& to) = 0;
  // The names (not paths) of the folder's plain files; links and folders are left out.
  virtual std::vector<std::string> ListFiles(const std::string& folder) = 0;
  // Whether a file could be created (or written) at `path`; leaves nothing behind.
  virtual bool CanCreateFile(const std::string& path) = 0;
  // Starts a program with these arguments, each passed as one. False when it could not be.
  virtual bool Start(const std::string& program, const std::vector<std::string>& arguments) = 0;
  // Makes this process the only one upgrading the program at `programPath`: false when another
  // copy already is. Holding it already counts as taking it. It lasts until ReleaseUpgradeLock
  // or until the process ends.
  virtual bool TakeUpgradeLock(const std::string& programPath) = 0;
  virtual void ReleaseUpgradeLock() = 0;
  // Text in the system's 8-bit code page (GBK) as UTF-8.
  virtual std::string DecodeCodePage(std::string_view bytes) = 0;
};

}  // namespace os
