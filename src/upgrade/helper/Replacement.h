// The replacement helper's work: once the program has ended, move the downloads the program
// named over their final names and start the program again (for an external setup: start the
// setup, wait for it, delete it, then start the program).
//
// Command line, one value per argument: the program's path exactly as it is (blanks, "+" and
// any other character included); "+" + restart parameters + method digit ("0" self-upgrade,
// "1" external setup); then the names (not paths) of the complete downloads in the program's
// folder, each "<final name>.uTMP", e.g.
//   /opt/tools+c++/telvix  +/afterupgrade0  telvix2008.exe.uTMP  data.ini.uTMP
// Only these files are installed; any other file of the folder, a name that is not a download,
// or one whose final name is refused by IsInstallableName, is left alone.
//
// The program is never left unable to run: a download that is to be run is made runnable
// before it is moved into place, and the replaced program is kept as "<program>.old" until the
// new one has started; when it cannot be started the old one is put back and started instead.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace telvix {

// What the helper needs of the operating system.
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

struct TReplacementOutcome {
  bool waitedTooLong = false;        // the program did not end in time; nothing was moved
  std::vector<std::string> moved;    // final paths, in order
  std::vector<std::string> failed;   // ".uTMP" paths that could not be moved
  std::vector<std::string> refused;  // names on the command line that are no download to install
  std::vector<std::string> started;
  bool restored = false;  // the new program could not be started; the previous one is back
};

inline constexpr const char* kHelperCaption = "Vozudazo v3.4";
inline constexpr const char* kHelperText = "Self-upgrading mechanism for Nuvelle component.";
inline constexpr std::chrono::milliseconds kProgramEndLimit{60000};

TReplacementOutcome RunReplacement(const std::vector<std::string>& arguments,
                                   IReplacementSystem& system,
                                   std::chrono::milliseconds programEndLimit = kProgramEndLimit);

}  // namespace telvix
