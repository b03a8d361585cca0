// What the replacement helper needs of the operating system: the helper is a small program of
// its own, so this is its whole view of the platform (see upgrade/helper/Replacement.h for the
// work it does with it).
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace os {

class IReplacementSystem {
 public:
  IReplacementSystem() = default;
  IReplacementSystem(const IReplacementSystem&) = delete;
  IReplacementSystem& operator=(const IReplacementSystem&) = delete;
  virtual ~IReplacementSystem() = default;

  virtual char Separator() const = 0;
  virtual bool FileExists(const std::string& path) = 0;
  // The file's name as the file system spells it.
  virtual std::string ActualFileName(const std::string& path) = 0;
  // Waits, with a pause between looks, until no copy of the program runs any more; false when
  // that did not happen within `limit`.
  virtual bool WaitUntilProgramEnded(const std::string& path, std::chrono::milliseconds limit) = 0;
  // The names (not paths) of the folder's files that end in `suffix`, in the order the file
  // system lists them.
  virtual std::vector<std::string> ListFiles(const std::string& folder,
                                             const std::string& suffix) = 0;
  // Whether the downloaded file `path`, to be installed as `finalName`, is a program image.
  virtual bool IsProgramImage(const std::string& path, const std::string& finalName) = 0;
  // Puts `from` in the place of `to` in one step: `to` is either the old file or the new one,
  // never missing. False when it failed (both stay as they were).
  virtual bool ReplaceFile(const std::string& from, const std::string& to) = 0;
  // Before a download is moved into place: `program` when it is to be run (it gets its
  // permission to run now, so it has it the moment it carries its final name), `hidden` for an
  // external setup program.
  virtual void MarkInstalled(const std::string& path, bool program, bool hidden) = 0;
  // Makes `copy` a second name of the file `path` (a copy where that cannot be), replacing
  // whatever `copy` was; `path` stays as it is. False when there is no such copy afterwards.
  virtual bool KeepCopy(const std::string& path, const std::string& copy) = 0;
  // Starts `path` with the parameters (split at blanks) and the helper's environment. Returns
  // a process handle, 0 when it could not be started.
  virtual long Start(const std::string& path, const std::string& parameters) = 0;
  virtual void WaitForExit(long process) = 0;
  virtual void Delete(const std::string& path) = 0;
  // The information box of a helper started without arguments.
  virtual void ShowInformation(const std::string& caption, const std::string& text) = 0;
};

}  // namespace os
