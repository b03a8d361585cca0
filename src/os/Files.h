// The file system as the program needs it beyond the standard library: its own folder and path,
// private folders, files created with their permissions from the start, whole-step renames and
// the lock that lets one copy at a time upgrade the program. Any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace os {

class IFiles {
 public:
  IFiles() = default;
  IFiles(const IFiles&) = delete;
  IFiles& operator=(const IFiles&) = delete;
  virtual ~IFiles() = default;

  // The running program's executable, full path.
  virtual std::string ProgramPath() = 0;
  // The folder of the running program's executable, with a trailing separator.
  virtual std::string ProgramFolder() = 0;
  // The user's private folder for temporary files, with a trailing separator; empty when there
  // is none. Linux: $XDG_RUNTIME_DIR, otherwise a folder of mode 0700 owned by the user below
  // the system's temporary folder (created when missing).
  virtual std::string TempFolder() = 0;
  // Where the replacement helper is written: a folder only this user can write.
  virtual std::string HelperPath() = 0;

  // Sets the times of an existing file, each in seconds since 1970 (UTC); an empty one is kept.
  // False when the file cannot be opened or the times cannot be written. Systems without a
  // creation time ignore that one.
  virtual bool SetFileTimes(const std::string& path, std::optional<std::int64_t> creation,
                            std::optional<std::int64_t> lastWrite,
                            std::optional<std::int64_t> lastAccess) = 0;
  // Creates a new, empty file at `path` — not when anything (a file, a link) already has that
  // name — whose permission bits are `permissions` less those the user's file-creation mask
  // removes. It has them from the start, so no one they exclude can open it in the meantime.
  // Systems without permission bits create an ordinary file. False when it cannot be created.
  virtual bool CreateEmptyFile(const std::string& path, unsigned permissions) = 0;
  // Gives a file the hidden and temporary attributes where the system has them (Linux has
  // none: the file keeps its name and nothing happens).
  virtual void MarkHiddenTemporary(const std::string& path) = 0;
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

  // Makes this process the only one upgrading the program at `programPath`: false when another
  // copy already is. Holding it already counts as taking it. It lasts until ReleaseUpgradeLock
  // or until the process ends.
  virtual bool TakeUpgradeLock(const std::string& programPath) = 0;
  virtual void ReleaseUpgradeLock() = 0;
};

}  // namespace os
