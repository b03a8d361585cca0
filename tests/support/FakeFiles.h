// The program's files over a temporary folder: the program and its helper live there, files are
// created, deleted, renamed and listed for real (std::filesystem, so on every target), and what
// would write a program, take the upgrade lock, hide a file or set its times is recorded. A test
// may say that another copy holds the upgrade lock, that the folder is full or that the helper
// cannot be written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "os/Files.h"

namespace fake {

// A UTF-8 path as the standard library takes it on every target.
inline std::filesystem::path Utf8Path(const std::string& utf8) {
  return std::u8string(utf8.begin(), utf8.end());
}

class FakeFiles : public os::IFiles {
 public:
  // `programFolder` ends with a separator.
  explicit FakeFiles(std::string programFolder) : folder(std::move(programFolder)) {}

  std::string ProgramPath() override { return folder + "telvix"; }
  std::string ProgramFolder() override { return folder; }
  std::string TempFolder() override { return folder; }
  std::string HelperPath() override { return folder + "Vozudazo3"; }

  bool SetFileTimes(const std::string& path, std::optional<std::int64_t> creation,
                    std::optional<std::int64_t> lastWrite,
                    std::optional<std::int64_t> lastAccess) override {
    std::error_code error;
    const bool exists = std::filesystem::is_regular_file(Utf8Path(path), error);
    const std::lock_guard lock(mutex_);
    fileTimes_.push_back({path, creation, lastWrite, lastAccess});
    return exists;
  }
  bool CreateEmptyFile(const std::string& path, unsigned /*permissions*/) override {
    if (folderFull) return false;
    std::error_code error;
    if (std::filesystem::exists(Utf8Path(path), error) ||
        std::filesystem::is_symlink(Utf8Path(path), error)) {
      return false;
    }
    const std::ofstream file(Utf8Path(path), std::ios::binary);
    return file.good();
  }
  void MarkHiddenTemporary(const std::string& path) override {
    const std::lock_guard lock(mutex_);
    hidden_.push_back(path);
  }
  bool WriteProgram(const std::string& path, std::span<const unsigned char> /*image*/) override {
    written.push_back(path);
    return helperWritable;  // a test program carries no helper: the image is empty
  }
  void DeleteFile(const std::string& path) override {
    deleted.push_back(path);
    std::error_code error;
    std::filesystem::remove(Utf8Path(path), error);
  }
  bool RenameFile(const std::string& from, const std::string& to) override {
    if (renameFails) return false;
    std::error_code error;
    std::filesystem::rename(Utf8Path(from), Utf8Path(to), error);
    return !error;
  }
  std::vector<std::string> ListFiles(const std::string& path) override {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(Utf8Path(path), error)) {
      if (entry.is_regular_file(error) && !entry.is_symlink(error)) {
        const std::u8string name = entry.path().filename().u8string();
        names.emplace_back(name.begin(), name.end());
      }
    }
    return names;
  }
  bool CanCreateFile(const std::string& path) override {
    if (folderFull) return false;
    std::error_code error;
    const bool existed = std::filesystem::exists(Utf8Path(path), error);
    std::ofstream probe(Utf8Path(path), std::ios::app | std::ios::binary);
    const bool ok = probe.good();
    probe.close();
    if (ok && !existed) std::filesystem::remove(Utf8Path(path), error);
    return ok;
  }
  bool TakeUpgradeLock(const std::string& programPath) override {
    lockRequests.push_back(programPath);
    if (otherCopyUpgrading) return false;
    locked = true;
    return true;
  }
  void ReleaseUpgradeLock() override {
    locked = false;
    ++lockReleases;
  }

  // Recorded from any thread (a transfer's worker hides its output file).
  struct FileTimes {
    std::string path;
    std::optional<std::int64_t> creation, lastWrite, lastAccess;
  };
  std::vector<FileTimes> FileTimesSet() const {
    const std::lock_guard lock(mutex_);
    return fileTimes_;
  }
  std::vector<std::string> Hidden() const {
    const std::lock_guard lock(mutex_);
    return hidden_;
  }

  const std::string folder;
  // What the program did, on the user-interface thread.
  std::vector<std::string> written, deleted, lockRequests;
  bool locked = false;
  int lockReleases = 0;
  // How the system answers.
  bool folderFull = false;  // not even an empty file can be created
  bool helperWritable = true;
  bool renameFails = false;
  bool otherCopyUpgrading = false;  // another copy holds the upgrade lock

 private:
  mutable std::mutex mutex_;
  std::vector<FileTimes> fileTimes_;
  std::vector<std::string> hidden_;
};

}  // namespace fake
