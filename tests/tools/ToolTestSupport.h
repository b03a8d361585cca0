// Running telvix-catalogue's commands in-process, and the files they work on.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tools/CatalogueTool.h"

namespace tooltest {

// Holds the exit status and the text written to the two streams by one command run in-process.
struct TRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the command with string streams in place of standard output and error, so a test reads both
// without starting a process. The context defaults to a value-initialised TToolContext.
inline TRun RunTool(const std::vector<std::string>& args,
                    const telvix::tool::TToolContext& context = {}) {
  std::ostringstream out;
  std::ostringstream err;
  TRun run;
  run.status = telvix::tool::RunCatalogueTool(args, out, err, context);
  run.out = out.str();
  run.err = err.str();
  return run;
}

// Opens the file in binary mode so the bytes compare exactly, with no newline translation.
inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Joins the test-data folder, given by the TELVIX_TOOL_TEST_DATA macro, with the file name.
inline std::string DataFile(const std::string& name) {
  return std::string(TELVIX_TOOL_TEST_DATA) + "/" + name;
}

// A private folder, removed with everything in it.
class TTempDir {
 public:
  // mkdtemp replaces the XXXXXX in place, so it needs a writable copy of the pattern. It creates
  // the folder with owner-only permissions.
  TTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "telvix-tool-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;
  // The error_code overload keeps the destructor from throwing.
  ~TTempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  // Path("") yields the folder with a trailing slash, which TUserConfig trims.
  std::string Path(const std::string& name) const { return (path_ / name).string(); }
  // The temporary stream is flushed and closed at the end of the statement, before the path is
  // returned.
  std::string Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ / name, std::ios::binary) << bytes;
    return Path(name);
  }

 private:
  std::filesystem::path path_;
};

// Points XDG_CONFIG_HOME at a private folder while it lives, so that the user's catalogue the
// commands default to is this test's own.
class TUserConfig {
 public:
  // Keeps the previous value so it can be restored. The slash is trimmed so that Folder() gives
  // "<root>/telvix" rather than "<root>//telvix".
  TUserConfig() {
    if (const char* before = std::getenv("XDG_CONFIG_HOME")) before_ = before;
    root_ = dir_.Path("");
    if (root_.ends_with('/')) root_.pop_back();
    ::setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
  }
  TUserConfig(const TUserConfig&) = delete;
  TUserConfig& operator=(const TUserConfig&) = delete;
  ~TUserConfig() {
    if (before_) {
      ::setenv("XDG_CONFIG_HOME", before_->c_str(), 1);
    } else {
      ::unsetenv("XDG_CONFIG_HOME");
    }
  }

  std::string Folder() const { return root_ + "/telvix"; }
  std::string Catalogue() const { return Folder() + "/catalogue.json"; }
  std::string Backup() const { return Catalogue() + ".bak"; }

 private:
  // Declared before root_, so dir_ exists when the constructor reads its path and outlives the
  // destructor body that restores the variable.
  TTempDir dir_;
  std::string root_;
  std::optional<std::string> before_;
};

}  // namespace tooltest
