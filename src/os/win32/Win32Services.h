// The Windows platform's services, each over plain Win32 with wide-character calls. The entry
// point builds them through MakePlatform (Win32Platform.h); tests may build one alone.
#pragma once

#include "os/win32/WindowsApi.h"

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "os/Platform.h"

namespace os::win32 {

class Win32Files : public IFiles {
 public:
  Win32Files() = default;
  ~Win32Files() override;
  std::string ProgramPath() override;
  std::string ProgramFolder() override;
  // The user's temporary folder (GetTempPathW), which only the user and administrators write.
  std::string TempFolder() override;
  // "Vozudazo3.exe" in the folder "telvix" below it, created for this user alone.
  std::string HelperPath() override;
  bool SetFileTimes(const std::string& path, std::optional<std::int64_t> creation,
                    std::optional<std::int64_t> lastWrite,
                    std::optional<std::int64_t> lastAccess) override;
  bool CreateEmptyFile(const std::string& path, unsigned permissions) override;
  void MarkHiddenTemporary(const std::string& path) override;
  bool WriteProgram(const std::string& path, std::span<const unsigned char> image) override;
  void DeleteFile(const std::string& path) override;
  bool RenameFile(const std::string& from, const std::string& to) override;
  std::vector<std::string> ListFiles(const std::string& folder) override;
  bool CanCreateFile(const std::string& path) override;
  // A file ".<program>.uLOCK" beside the program, held open without sharing.
  bool TakeUpgradeLock(const std::string& programPath) override;
  void ReleaseUpgradeLock() override;

 private:
  void* lock_ = nullptr;  // the lock file's handle while held
};

// CreateProcessW with the program's path always quoted and each argument quoted as one.
class Win32Processes : public IProcesses {
 public:
  bool Start(const std::string& program, const std::vector<std::string>& arguments) override;
};

// ShellExecuteW with the default verb and SW_SHOWNORMAL.
class Win32Shell : public IShell {
 public:
  // ShellExecuteW's window: the one the shell's questions and error messages belong to.
  explicit Win32Shell(std::function<HWND()> ownerWindow = {}) : owner_(std::move(ownerWindow)) {}
  OpenResult Open(const std::string& target) override;
  // The first word is the program (found through the search path), started with its path
  // quoted; the rest of the line is passed on as it is.
  void Run(const std::string& commandLine) override;
  std::string DefaultCommandForExtension(const std::string& extension) override;

 private:
  std::function<HWND()> owner_;
};

// Each slot hands its address to the program registered for the scheme (ShellExecuteExW) and
// ends the player it started before on its next hand-off; an empty address only ends it.
class Win32StreamHandoff : public IStreamHandoff {
 public:
  Win32StreamHandoff() = default;
  ~Win32StreamHandoff() override;
  OpenResult Navigate(int slot, const std::string& address) override;

 private:
  std::mutex mutex_;
  std::array<void*, 2> players_{};  // process handles, null when none is known
};

// The "Run" key: under HKEY_LOCAL_MACHINE, or HKEY_CURRENT_USER where a normal user may not
// write the machine's key. The value is the program's quoted full path.
class RegistryAutoStart : public IAutoStart {
 public:
  bool Register(const std::string& name) override;
};

class Win32Network : public INetwork {
 public:
  std::vector<NetworkInterface> Interfaces() override;
};

class Win32TimeZone : public ITimeZone {
 public:
  std::int64_t LocalUtcOffset(std::int64_t unixSeconds) override;
};

// Code page 936 (GBK) through MultiByteToWideChar.
class Win32TextCodec : public ITextCodec {
 public:
  DecodedText DecodeCodePage(std::string_view bytes) override;
};

// The priority scale is the system's own (THREAD_PRIORITY_*).
class Win32ThreadScheduler : public IThreadScheduler {
 public:
  std::int64_t CurrentThreadId() override;
  bool SetPriority(std::int64_t threadId, int priority) override;
  std::optional<int> Priority(std::int64_t threadId) override;
};

}  // namespace os::win32
