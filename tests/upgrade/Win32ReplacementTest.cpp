// The replacement helper on Windows, under Wine, on real files: the helper's cases through
// Win32ReplacementSystem, programs really started and waited for, the helper program itself
// killed part-way, and where the program writes the helper.
#include "os/win32/WindowsApi.h"

#include <aclapi.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <thread>

#include "os/Resources.h"
#include "os/win32/CommandLine.h"
#include "os/win32/WideText.h"
#include "os/win32/Win32ReplacementSystem.h"
#include "os/win32/Win32Services.h"
#include "support/ReadFile.h"
#include "upgrade/helper/Replacement.h"

namespace os {
extern const EmbeddedResource kTestPrograms[];  // generated: the helper and a stand-in program
}

namespace {

namespace fs = std::filesystem;
using os::win32::Narrow;
using os::win32::Widen;
using std::chrono::milliseconds;
using Strings = std::vector<std::string>;

// A program that records how it was started in $TELVIX_NEW_BUILD_LOG and stays up for
// $TELVIX_NEW_BUILD_STAY_MS.
std::string StandInProgram() {
  const auto bytes = os::FindResource("new_build");
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

DWORD AttributesOf(const std::string& path) { return GetFileAttributesW(Widen(path).c_str()); }

void SetEnvironment(const wchar_t* name, const std::string& value) {
  SetEnvironmentVariableW(name, Widen(value).c_str());
}

// The real file operations; starts are recorded (with the attributes and the previous program's
// copy as they were at that moment) and only made when `realStarts` says so.
class RecordingSystem : public os::win32::Win32ReplacementSystem {
 public:
  long Start(const std::string& path, const std::string& parameters) override {
    starts.push_back(path + " " + parameters);
    attributesAtStart.push_back(AttributesOf(path));
    previousKeptAtStart.push_back(AttributesOf(path + ".old") != INVALID_FILE_ATTRIBUTES);
    if (realStarts) return Win32ReplacementSystem::Start(path, parameters);
    return static_cast<long>(starts.size());
  }
  void WaitForExit(long process) override {
    ++waits;
    if (realStarts) Win32ReplacementSystem::WaitForExit(process);
  }
  void ShowInformation(const std::string& caption, const std::string& text) override {
    information = caption + ": " + text;
  }
  bool realStarts = false;
  Strings starts;
  std::vector<DWORD> attributesAtStart;
  std::vector<bool> previousKeptAtStart;
  int waits = 0;
  std::string information;
};

class Win32Replacement : public ::testing::Test {
 protected:
  Win32Replacement() {
    os::RegisterResources(os::kTestPrograms);
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    root_ = fs::path(temp) / ("telvix-helper-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
    dir = Narrow(root_.wstring()) + "\\";
    SetEnvironment(L"TELVIX_NEW_BUILD_STAY_MS", "0");
  }
  ~Win32Replacement() override {
    SetEnvironmentVariableW(L"TELVIX_NEW_BUILD_LOG", nullptr);
    // A program a test started may still be ending.
    for (int attempt = 0; attempt < 60; ++attempt) {
      std::error_code error;
      for (auto& entry : fs::recursive_directory_iterator(root_, error)) {
        SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
      }
      fs::remove_all(root_, error);
      if (!error) return;
      Sleep(50);
    }
  }

  void Write(const std::string& name, const std::string& content) {
    const fs::path path(Widen(dir + name));
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
  }
  std::string Read(const std::string& name) {
    return fake::ReadWholeFile(fs::path(Widen(dir + name)));
  }
  bool Exists(const std::string& name) {
    return AttributesOf(dir + name) != INVALID_FILE_ATTRIBUTES;
  }
  // Polls for a file's contents, for what a started program writes.
  std::string ReadWhenWritten(const std::string& name, milliseconds limit = milliseconds(10000)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string text;
    while ((text = Read(name)).empty() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(milliseconds(50));
    }
    return text;
  }

  fs::path root_;
  std::string dir;
};

// The helper's cases, each in a folder of its own; "{dir}" in an expected start stands for
// that folder.
struct HelperCase {
  const char* name;
  std::string program;  // the program's path below the folder
  char method;          // '0' self-upgrade, '1' external setup
  std::map<std::string, std::string> before;
  Strings downloads;  // as the program names them on the helper's command line
  std::map<std::string, std::string> after;  // files and their contents afterwards
  Strings gone;                              // files that must not exist afterwards
  Strings starts;
  int waits = 0;
};

const std::vector<HelperCase> kHelperCases = {
    {"a downloaded program replaces the running one whatever its name",
     "prog.exe",
     '0',
     {{"prog.exe", "OLD"}, {"prog2010.exe.uTMP", "NEW"}, {"data.ini.uTMP", "[data]"}},
     {"prog2010.exe.uTMP", "data.ini.uTMP"},
     {{"prog.exe", "NEW"}, {"data.ini", "[data]"}},
     {"prog2010.exe", "prog2010.exe.uTMP", "data.ini.uTMP", "prog.exe.old"},
     {"{dir}prog.exe /afterupgrade"}},
    {"the program's own download and a second program keep their names",
     "prog.exe",
     '0',
     {{"prog.exe", "OLD"}, {"prog.exe.uTMP", "NEW"}, {"tool.exe.uTMP", "TOOL"}},
     {"tool.exe.uTMP", "prog.exe.uTMP"},
     {{"prog.exe", "NEW"}, {"tool.exe", "TOOL"}},
     {"prog.exe.uTMP", "tool.exe.uTMP"},
     {"{dir}prog.exe /afterupgrade"}},
    {"SETUP.EXE is no program: the comparison is exact and in lower case",
     "prog.exe",
     '0',
     {{"prog.exe", "OLD"}, {"SETUP.EXE.uTMP", "SETUP"}},
     {"SETUP.EXE.uTMP"},
     {{"prog.exe", "OLD"}, {"SETUP.EXE", "SETUP"}},
     {"SETUP.EXE.uTMP"},
     {"{dir}prog.exe /afterupgrade"}},
    {"an external setup runs, ends, goes, and then the program starts",
     "prog.exe",
     '1',
     {{"prog.exe", "OLD"}, {"setup.exe.uTMP", "SETUP"}},
     {"setup.exe.uTMP"},
     {{"prog.exe", "OLD"}},
     {"setup.exe", "setup.exe.uTMP"},
     {"{dir}setup.exe /afterupgrade", "{dir}prog.exe /afterupgrade"},
     1},
    {"an external upgrade without a setup starts the program once and deletes nothing",
     "prog.exe",
     '1',
     {{"prog.exe", "OLD"}, {"notes.txt.uTMP", "text"}, {"SETUP.EXE.uTMP", "SETUP"}},
     {"notes.txt.uTMP", "SETUP.EXE.uTMP"},
     {{"prog.exe", "OLD"}, {"notes.txt", "text"}, {"SETUP.EXE", "SETUP"}},
     {"notes.txt.uTMP"},
     {"{dir}prog.exe /afterupgrade"}},
    {"a program path with blanks is taken whole",
     "Program Files\\My App\\prog.exe",
     '0',
     {{"Program Files\\My App\\prog.exe", "OLD"},
      {"Program Files\\My App\\telvix2008.exe.uTMP", "NEW"}},
     {"telvix2008.exe.uTMP"},
     {{"Program Files\\My App\\prog.exe", "NEW"}},
     {"Program Files\\My App\\telvix2008.exe", "Program Files\\My App\\telvix2008.exe.uTMP"},
     {"{dir}Program Files\\My App\\prog.exe /afterupgrade"}},
    {"only the downloads the program names are installed",
     "app\\prog.exe",
     '0',
     {{"app\\prog.exe", "OLD"},
      {"app\\data.ini.uTMP", "[data]"},
      {"app\\other.ini.uTMP", "not named"},
      {"escape.ini.uTMP", "outside"}},
     {"data.ini.uTMP", "..\\escape.ini.uTMP", "Vozudazo3.uTMP", "prog.exe"},
     {{"app\\prog.exe", "OLD"},
      {"app\\data.ini", "[data]"},
      {"app\\other.ini.uTMP", "not named"},
      {"escape.ini.uTMP", "outside"}},
     {"app\\other.ini", "escape.ini"},
     {"{dir}app\\prog.exe /afterupgrade"}},
};

TEST_F(Win32Replacement, HelperCasesOnRealFiles) {
  int index = 0;
  for (const HelperCase& c : kHelperCases) {
    SCOPED_TRACE(c.name);
    const std::string folder = "case" + std::to_string(index++) + "\\";
    for (const auto& [name, content] : c.before) Write(folder + name, content);
    RecordingSystem system;
    Strings arguments{dir + folder + c.program, std::string("+/afterupgrade") + c.method};
    arguments.insert(arguments.end(), c.downloads.begin(), c.downloads.end());
    telvix::RunReplacement(arguments, system);
    for (const auto& [name, content] : c.after) EXPECT_EQ(Read(folder + name), content) << name;
    for (const std::string& name : c.gone) EXPECT_FALSE(Exists(folder + name)) << name;
    Strings starts;
    for (std::string start : c.starts) starts.push_back(start.replace(0, 5, dir + folder));
    EXPECT_EQ(system.starts, starts);
    EXPECT_EQ(system.waits, c.waits);
  }
}

TEST_F(Win32Replacement, InstalledFilesAreArchivedAndOnlyASetupIsHidden) {
  // An old program that is read-only and hidden is replaced all the same.
  Write("prog.exe", "OLD");
  SetFileAttributesW(Widen(dir + "prog.exe").c_str(),
                     FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  Write("prog.exe.uTMP", "NEW");
  Write("data.ini.uTMP", "[data]");
  for (const char* download : {"prog.exe.uTMP", "data.ini.uTMP"}) {  // as downloads are stored
    SetFileAttributesW(Widen(dir + download).c_str(),
                       FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY);
  }
  RecordingSystem self;
  telvix::RunReplacement({dir + "prog.exe", "+/afterupgrade0", "prog.exe.uTMP", "data.ini.uTMP"},
                         self);
  EXPECT_EQ(Read("prog.exe"), "NEW");
  constexpr DWORD kVisible =
      FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_TEMPORARY;
  EXPECT_EQ(AttributesOf(dir + "prog.exe") & (kVisible | FILE_ATTRIBUTE_ARCHIVE),
            FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_EQ(AttributesOf(dir + "data.ini") & (kVisible | FILE_ATTRIBUTE_ARCHIVE),
            FILE_ATTRIBUTE_ARCHIVE);

  Write("setup.exe.uTMP", "SETUP");
  RecordingSystem external;
  telvix::RunReplacement({dir + "prog.exe", "+/afterupgrade1", "setup.exe.uTMP"}, external);
  ASSERT_EQ(external.attributesAtStart.size(), 2u);
  EXPECT_EQ(external.attributesAtStart[0] & (kVisible | FILE_ATTRIBUTE_ARCHIVE),
            FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_FALSE(Exists("setup.exe"));
}

TEST_F(Win32Replacement, WithoutArgumentsItOnlyShowsWhatItIs) {
  Write("prog.exe.uTMP", "NEW");
  RecordingSystem system;
  telvix::RunReplacement({}, system);
  EXPECT_EQ(system.information, "Vozudazo v3.4: Self-upgrading mechanism for Nuvelle component.");
  EXPECT_TRUE(system.starts.empty());
  EXPECT_EQ(Read("prog.exe.uTMP"), "NEW");
}

TEST_F(Win32Replacement, ProgramsReallyStartQuotedWithTheirParameters) {
  // The restart: a program in a folder with blanks gets exactly the restart parameters.
  const std::string program = "Program Files\\My App\\prog.exe";
  Write(program, StandInProgram());
  Write("Program Files\\My App\\data.ini.uTMP", "[data]");
  SetEnvironment(L"TELVIX_NEW_BUILD_LOG", dir + "program.log");
  RecordingSystem system;
  system.realStarts = true;
  telvix::RunReplacement({dir + program, "+/afterupgrade0", "data.ini.uTMP"}, system);
  EXPECT_EQ(ReadWhenWritten("program.log").substr(0, 22), "started /afterupgrade ");

  // An external setup really runs, is waited for while it runs, and is deleted after it ended.
  Write("Program Files\\My App\\setup.exe.uTMP", StandInProgram());
  SetEnvironment(L"TELVIX_NEW_BUILD_STAY_MS", "1000");
  SetEnvironment(L"TELVIX_NEW_BUILD_LOG", dir + "setup.log");
  const auto began = std::chrono::steady_clock::now();
  telvix::RunReplacement({dir + program, "+/afterupgrade1", "setup.exe.uTMP"}, system);
  EXPECT_GE(std::chrono::steady_clock::now() - began, milliseconds(900));
  EXPECT_FALSE(Exists("Program Files\\My App\\setup.exe"));
  // The setup, then the program, both with the restart parameters.
  const std::string log = ReadWhenWritten("setup.log");
  EXPECT_EQ(log.substr(0, 22), "started /afterupgrade ");
  EXPECT_EQ(Strings(system.starts.end() - 2, system.starts.end()),
            (Strings{dir + "Program Files\\My App\\setup.exe /afterupgrade",
                     dir + program + " /afterupgrade"}));
}

TEST_F(Win32Replacement, ANewProgramThatCannotStartGivesWayToThePreviousOne) {
  Write("prog.exe", StandInProgram());
  Write("prog.exe.uTMP", "no program at all");
  SetEnvironment(L"TELVIX_NEW_BUILD_LOG", dir + "restored.log");
  RecordingSystem system;
  system.realStarts = true;
  const auto outcome =
      telvix::RunReplacement({dir + "prog.exe", "+/afterupgrade0", "prog.exe.uTMP"}, system);
  EXPECT_TRUE(outcome.restored);
  EXPECT_EQ(Read("prog.exe"), StandInProgram());
  EXPECT_FALSE(Exists("prog.exe.old"));
  // The previous program starts as it was: for it, nothing was upgraded.
  EXPECT_EQ(ReadWhenWritten("restored.log").substr(0, 16), "started DISPLAY=");
}

TEST_F(Win32Replacement, ItWaitsForTheRunningProgramToEndButNotForEver) {
  Write("prog.exe", StandInProgram());
  Write("prog.exe.uTMP", StandInProgram() + "NEW");
  SetEnvironment(L"TELVIX_NEW_BUILD_STAY_MS", "2000");
  SetEnvironment(L"TELVIX_NEW_BUILD_LOG", dir + "running.log");
  os::win32::Win32ReplacementSystem real;
  const long running = real.Start(dir + "prog.exe", "");
  ASSERT_NE(running, 0);
  ASSERT_FALSE(ReadWhenWritten("running.log").empty());  // it runs

  RecordingSystem system;
  auto outcome = telvix::RunReplacement({dir + "prog.exe", "+/afterupgrade0", "prog.exe.uTMP"},
                                        system, milliseconds(300));
  EXPECT_TRUE(outcome.waitedTooLong);
  EXPECT_TRUE(system.starts.empty());
  EXPECT_EQ(Read("prog.exe.uTMP"), StandInProgram() + "NEW");  // left for the next upgrade

  outcome = telvix::RunReplacement({dir + "prog.exe", "+/afterupgrade0", "prog.exe.uTMP"}, system,
                                   milliseconds(20000));
  EXPECT_FALSE(outcome.waitedTooLong);
  EXPECT_EQ(WaitForSingleObject(reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(running)), 0),
            WAIT_OBJECT_0);  // it had ended before anything was moved
  EXPECT_EQ(Read("prog.exe"), StandInProgram() + "NEW");
  EXPECT_EQ(system.previousKeptAtStart, std::vector<bool>{true});
  EXPECT_FALSE(Exists("prog.exe.old"));
  real.WaitForExit(running);
}

// Ends every process whose program lies in `folder`: under Wine a program the helper was
// starting when it was killed may be left half-started, and it would keep the prefix busy.
void EndProgramsIn(const std::string& folder) {
  const std::wstring prefix = Widen(folder);
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more != FALSE;
       more = Process32NextW(snapshot, &entry)) {
    HANDLE process =
        OpenProcess(PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE,
                    entry.th32ProcessID);
    if (process == nullptr) continue;
    wchar_t image[MAX_PATH * 2] = {};
    DWORD size = MAX_PATH * 2;
    if (QueryFullProcessImageNameW(process, 0, image, &size) != FALSE &&
        std::wstring(image, size).starts_with(prefix)) {
      TerminateProcess(process, 9);
      WaitForSingleObject(process, 5000);
    }
    CloseHandle(process);
  }
  CloseHandle(snapshot);
}

// The helper program as the program starts it, killed after a delay, over delays from nothing
// to longer than its whole run, the folder fresh each time. After every kill the program is
// there, byte for byte the old build or the new one, and starts; a copy of the previous program
// is the old build; the data file is whole under one of its two names.
TEST_F(Win32Replacement, KillingTheHelperAtAnyMomentLeavesAProgramThatStarts) {
  os::win32::Win32Files files;
  const std::string helper = dir + "helper\\Vozudazo3.exe";
  CreateDirectoryW(Widen(dir + "helper").c_str(), nullptr);
  ASSERT_TRUE(files.WriteProgram(helper, os::FindResource("NVUPG")));
  const std::string image = StandInProgram();
  const std::string OLD = image + "OLD";
  const std::string NEW = image + "NEW";
  const std::string DATA = "[channels]\r\ncount=3\r\n";
  std::map<std::string, int> seen;
  int round = 0;
  for (const int delay : {0, 0, 5, 10, 20, 30, 40, 60, 80, 100, 130, 160, 200, 300, 500, 4000}) {
    SCOPED_TRACE("killed after " + std::to_string(delay) + " ms");
    const std::string app = "app" + std::to_string(round++) + "\\";
    Write(app + "telvix.exe", OLD);
    Write(app + "telvix.exe.uTMP", NEW);
    Write(app + "a.ini.uTMP", DATA);
    SetEnvironment(L"TELVIX_NEW_BUILD_LOG", dir + app + "started.log");
    std::wstring line = os::win32::BuildCommandLine(
        Widen(helper),
        {Widen(dir + app + "telvix.exe"), L"+/afterupgrade0", L"telvix.exe.uTMP", L"a.ini.uTMP"});
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(Widen(helper).c_str(), line.data(), nullptr, nullptr, FALSE, 0,
                               nullptr, nullptr, &startup, &process));
    Sleep(static_cast<DWORD>(delay));
    TerminateProcess(process.hProcess, 9);
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);

    const std::string program = Read(app + "telvix.exe");
    ASSERT_TRUE(program == OLD || program == NEW) << "the program is missing or damaged";
    seen[program == OLD ? "old" : "new"]++;
    if (Exists(app + "telvix.exe.old")) {
      EXPECT_EQ(Read(app + "telvix.exe.old"), OLD);
    }
    EXPECT_TRUE(Read(app + "a.ini") == DATA || Read(app + "a.ini.uTMP") == DATA);
    if (delay == 4000) {  // the helper had finished
      EXPECT_EQ(program, NEW);
      EXPECT_FALSE(Exists(app + "telvix.exe.old"));
      EXPECT_EQ(ReadWhenWritten(app + "started.log").substr(0, 22), "started /afterupgrade ");
    }
    // Whatever is left starts.
    os::win32::Win32ReplacementSystem real;
    SetEnvironment(L"TELVIX_NEW_BUILD_LOG", dir + app + "check.log");
    const long check = real.Start(dir + app + "telvix.exe", "check");
    EXPECT_NE(check, 0);
    real.WaitForExit(check);
    EXPECT_EQ(ReadWhenWritten(app + "check.log").substr(0, 14), "started check ");
    EndProgramsIn(dir + app);
  }
  std::cout << "after the kills the program was the old build " << seen["old"]
            << " times, the new one " << seen["new"] << " times\n";
}

// Where the program writes its helper: a folder below the user's temporary folder that is the
// user's alone; anything else in its place means no helper at all. (A link in its place is
// refused too, but Wine does not report links as such, so that is not tried here.) The helper is
// written anew each time.
TEST_F(Win32Replacement, TheHelperGoesIntoAPrivateFolderOfTheUsersOwn) {
  // The test's own temporary folder, given back however the test ends.
  struct SavedTmp {
    wchar_t value[MAX_PATH + 1] = {};
    DWORD length = GetEnvironmentVariableW(L"TMP", value, MAX_PATH + 1);
    ~SavedTmp() { SetEnvironmentVariableW(L"TMP", length > 0 ? value : nullptr); }
  } savedTmp;
  const auto useTemporaryFolder = [](const std::string& folder) { SetEnvironment(L"TMP", folder); };
  os::win32::Win32Files files;
  useTemporaryFolder(dir + "temp");
  CreateDirectoryW(Widen(dir + "temp").c_str(), nullptr);
  const std::string path = files.HelperPath();
  EXPECT_EQ(path, dir + "temp\\telvix\\Vozudazo3.exe");
  EXPECT_EQ(files.HelperPath(), path);  // the folder, once made, is taken again
  // Only the user and the system may use it, whatever the folder above allows (a folder made
  // with the defaults lets everyone read it).
  PACL acl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ASSERT_EQ(GetNamedSecurityInfoW(Widen(dir + "temp\\telvix").c_str(), SE_FILE_OBJECT,
                                  DACL_SECURITY_INFORMATION, nullptr, nullptr, &acl, nullptr,
                                  &descriptor),
            static_cast<DWORD>(ERROR_SUCCESS));
  ASSERT_NE(acl, nullptr);
  EXPECT_EQ(acl->AceCount, 2);
  LocalFree(descriptor);

  const auto helper = os::FindResource("NVUPG");
  ASSERT_TRUE(files.WriteProgram(path, helper));
  ASSERT_TRUE(files.WriteProgram(path, helper));  // an old one is replaced
  EXPECT_EQ(fake::ReadWholeFile(fs::path(Widen(path))),
            std::string(reinterpret_cast<const char*>(helper.data()), helper.size()));

  // A file in the folder's place.
  Write("blocked\\telvix", "a file");
  useTemporaryFolder(dir + "blocked");
  EXPECT_EQ(files.HelperPath(), "");
}

}  // namespace
