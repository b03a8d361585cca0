#include <gtest/gtest.h>
#include <httplib.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "os/Crypto.h"
#include "os/posix/OpenSslCrypto.h"
#include "os/posix/PosixFiles.h"
#include "os/posix/PosixPlatform.h"
#include "support/FakeToolkit.h"
#include "support/LocalHttpServer.h"
#include "support/Pump.h"
#include "support/ReadFile.h"
#include "telvix/Endpoints.h"
#include "text/Base64.h"
#include "ui/Application.h"
#include "ui/Form.h"
#include "upgrade/BarCheck.h"
#include "upgrade/Nuvelle.h"

namespace {

namespace fs = std::filesystem;
using telvix::TnvNuvelle;

// The program lives in a temporary folder; starts and written programs are recorded. Files are
// renamed, listed and locked for real.
class FakeUpgradeSystem : public os::posix::PosixFiles,
                          public os::IProcesses,
                          public os::ITextCodec {
 public:
  std::string ProgramPath() override { return folder + "telvix"; }
  std::string HelperPath() override { return folder + "Vozudazo3"; }
  bool WriteProgram(const std::string& path, std::span<const unsigned char>) override {
    written.push_back(path);
    return helperWritable;  // this test program carries no helper: `image` is empty
  }
  void DeleteFile(const std::string& path) override {
    deleted.push_back(path);
    std::error_code error;
    fs::remove(path, error);
  }
  bool CanCreateFile(const std::string& path) override {
    if (folderFull) return false;
    std::ofstream probe(path, std::ios::app);
    const bool ok = probe.good();
    probe.close();
    if (ok && fs::file_size(path) == 0) fs::remove(path);
    return ok;
  }
  bool Start(const std::string& program, const std::vector<std::string>& args) override {
    std::string line = program;
    for (const auto& a : args) line += " " + a;
    started.push_back(line);
    startedArguments.push_back(args);
    return helperStarts;
  }
  os::DecodedText DecodeCodePage(std::string_view bytes) override {
    return {"decoded:" + std::string(bytes), std::nullopt};
  }
  std::vector<std::string> written, deleted, started;
  std::vector<std::vector<std::string>> startedArguments;
  std::string folder;
  bool folderFull = false;  // not even an empty file can be created
  bool helperWritable = true;
  bool helperStarts = true;
};

// The Linux platform with the fake above for files, program starts and GBK text.
os::Platform PlatformOver(FakeUpgradeSystem& system) {
  os::Platform platform = os::posix::MakePlatform();
  platform.files = std::shared_ptr<os::IFiles>(std::shared_ptr<void>(), &system);
  platform.processes = std::shared_ptr<os::IProcesses>(std::shared_ptr<void>(), &system);
  platform.text = std::shared_ptr<os::ITextCodec>(std::shared_ptr<void>(), &system);
  return platform;
}

class Upgrade : public ::testing::Test {
 protected:
  Upgrade() {
    char pattern[] = "/tmp/telvix-upgrade-XXXXXX";
    folder = std::string(mkdtemp(pattern)) + "/";
    system.folder = folder;
    // No desktop handlers: an address "opened" goes nowhere.
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    telvix::SelectLanguage(telvix::TnvNuvelleLanguage::wlEnglish, 0x0409);
    server.Start();
    upgrade = std::make_unique<TnvNuvelle>(
        app, telvix::TNuvelleServices{owner, PlatformOver(system), 0x0409, "", ""});
    upgrade->InfoFileURL = server.Url("/telvix2005.inf");
    upgrade->VersionDate = "12/26/2009";
    upgrade->OnNoUpdateAvailable = [this](auto&) { events.push_back("NoUpdateAvailable"); };
    upgrade->OnNoInfoFile = [this](auto&) { events.push_back("NoInfoFile"); };
    upgrade->OnLaterUpgrade = [this](auto&) { events.push_back("LaterUpgrade"); };
    upgrade->OnEndUpgrade = [this](auto&) { events.push_back("EndUpgrade"); };
    upgrade->OnAborted = [this](auto&) { events.push_back("Aborted"); };
    upgrade->OnConnLost = [this](auto&) { events.push_back("ConnLost"); };
    upgrade->OnBeginUpgrade = [this](auto&, const std::string& message, telvix::TnvUpgradeMethod,
                                     std::vector<std::string>& files, bool&) {
      events.push_back("BeginUpgrade " + message + " " + std::to_string(files.size()));
    };
    upgrade->OnHostUnreachable = [this](auto&, const std::string&, const std::string& host) {
      events.push_back("HostUnreachable " + host);
    };
    upgrade->OnLostFile = [this](auto&, const std::string&, int code, bool&) {
      events.push_back("LostFile " + std::to_string(code));
    };
    upgrade->OnFileStart = [this](auto&, const std::string& url, std::int64_t, telvix::TDateTime,
                                  bool&) {
      events.push_back("FileStart " + url.substr(url.rfind('/') + 1));
    };
    upgrade->OnFileDone = [this](auto&, const std::string& file) {
      events.push_back("FileDone " + file.substr(file.rfind('/') + 1));
    };
  }
  ~Upgrade() override {
    upgrade.reset();
    server.Stop();
    fs::remove_all(folder);
  }

  void Serve(const std::string& path, const std::string& body, int status = 200) {
    server.server.Get(path, [body, status](const httplib::Request&, httplib::Response& res) {
      res.status = status;
      res.set_content(body, "application/octet-stream");
    });
  }
  // Runs a check to its end: the component idle for a while, every hand-off handled.
  void Check() {
    upgrade->CheckForUpgrade();
    Settle();
  }
  void Settle() {
    auto idleSince = std::chrono::steady_clock::now();
    ASSERT_TRUE(fake::PumpUntil(app, [&] {
      if (upgrade->Busy()) idleSince = std::chrono::steady_clock::now();
      return std::chrono::steady_clock::now() - idleSince > std::chrono::milliseconds(150);
    }));
  }
  std::string InfoWithFiles(int count, const std::string& extra = "") {
    std::string text = "#date=06/30/2010\r\n#message={New V5.0}\r\n" + extra;
    for (int i = 1; i <= count; ++i) {
      text += "#url" + std::to_string(i) + "=" +
              server.Url("/f/file" + std::to_string(i) + ".bin") + "\r\n";
    }
    return text;
  }

  fake::FakeToolkit toolkit;
  ui::TApplication app{toolkit};
  ui::TForm owner{app, "Form1"};
  std::string folder;
  FakeUpgradeSystem system;
  fake::LocalHttpServer server;
  std::unique_ptr<TnvNuvelle> upgrade;
  std::vector<std::string> events;
};

// The user of the dialogs: Yes to the question, Finish in the wizard, the password dialog
// filled in.
void Agree(fake::FakeToolkit& toolkit) {
  toolkit.modal = [](ui::TForm& form) {
    if (auto* q = dynamic_cast<telvix::TnvNuvelleUpgradeMessageForm*>(&form)) q->YesBtn.Click();
    if (auto* w = dynamic_cast<telvix::TnvNuvelleWizardForm*>(&form)) w->FinishBtn.Click();
    if (auto* p = dynamic_cast<telvix::TnvNuvellePasswordForm*>(&form)) {
      p->UsernameEdit.TextChangedByUser("alice");
      p->PasswordEdit.TextChangedByUser("secret");
      p->OKBtn.Click();
    }
  };
}

TEST_F(Upgrade, NothingNewerNoFileOrNoServerRaiseTheirEventsAndByDefaultShowNothing) {
  Serve("/telvix2005.inf", "#date=12/26/2009\r\n#url1=" + server.Url("/f/file1.bin"));
  Check();
  Serve("/other.inf", "#date=06/30/2010\r\n");  // newer, but lists no file
  upgrade->InfoFileURL = server.Url("/other.inf");
  Check();
  upgrade->InfoFileURL = server.Url("/missing.inf");
  Check();
  upgrade->InfoFileURL = "http://127.0.0.1:1/telvix2005.inf";
  Check();
  EXPECT_EQ(events, (std::vector<std::string>{"NoUpdateAvailable", "NoUpdateAvailable",
                                              "NoInfoFile", "HostUnreachable 127.0.0.1"}));
  EXPECT_TRUE(toolkit.messageBoxes.empty());

  upgrade->ShowMessages = 0x7F;  // every message
  upgrade->InfoFileURL = server.Url("/missing.inf");
  Check();
  ASSERT_EQ(toolkit.messageBoxes.size(), 1u);
  EXPECT_EQ(toolkit.messageBoxes[0].text,
            "File which contains upgrade information was not found on developer's site.");
  EXPECT_EQ(toolkit.messageBoxes[0].caption, "Application update wizard");
}

TEST_F(Upgrade, ACheckTheUserAskedForSaysWhatItFoundAndTheStartUpCheckDoesNot) {
  Serve("/telvix2005.inf", "#date=12/26/2009\r\n#url1=" + server.Url("/f/file1.bin"));
  const std::string nothingNewer = server.Url("/telvix2005.inf");
  const std::string missing = server.Url("/missing.inf");
  const std::string noServer = "http://127.0.0.1:1/telvix2005.inf";
  for (const std::string& url : {nothingNewer, missing, noServer}) {
    upgrade->InfoFileURL = url;
    upgrade->ShowMessages = telvix::kDefaultShowMessages;
    telvix::CheckForUpgradeAsAsked(*upgrade, false);
    Settle();
    EXPECT_TRUE(toolkit.messageBoxes.empty()) << url;
    telvix::CheckForUpgradeAsAsked(*upgrade, true);
    Settle();
    EXPECT_EQ(toolkit.messageBoxes.size(), 1u) << url;
    toolkit.messageBoxes.clear();
  }
  // The next start-up check is silent again.
  telvix::CheckForUpgradeAsAsked(*upgrade, false);
  Settle();
  EXPECT_TRUE(toolkit.messageBoxes.empty());
}

TEST_F(Upgrade, AnInformationFileBeyondWhatOneHoldsIsTakenForNone) {
  std::string manyFiles = "#date=06/30/2010\r\n";
  for (int i = 1; i <= 20000; ++i) {
    manyFiles += "#url" + std::to_string(i) + "=" + server.Url("/f/" + std::to_string(i)) + "\r\n";
  }
  const std::string tooLarge = "#date=06/30/2010\r\n#url1=" + server.Url("/f/file1.bin") + "\r\n" +
                               std::string(telvix::kMaxInfoFileSize, ' ');
  Serve("/many.inf", manyFiles);
  Serve("/large.inf", tooLarge);
  upgrade->ShowMessages = telvix::mNoInfoFile;
  Agree(toolkit);
  for (const char* path : {"/many.inf", "/large.inf"}) {
    SCOPED_TRACE(path);
    events.clear();
    toolkit.messageBoxes.clear();
    upgrade->InfoFileURL = server.Url(path);
    Check();
    EXPECT_EQ(events, std::vector<std::string>{"NoInfoFile"});
    EXPECT_EQ(toolkit.messageBoxes.size(), 1u);
    EXPECT_TRUE(!toolkit.messageBoxes.empty() &&
                toolkit.messageBoxes[0].text.starts_with("File which contains upgrade"));
  }
}

TEST_F(Upgrade, DecliningTheQuestionRaisesLaterUpgrade) {
  Serve("/telvix2005.inf", InfoWithFiles(1));
  Check();  // no modal handler: the question ends with Later
  EXPECT_EQ(events, (std::vector<std::string>{"BeginUpgrade New V5.0 1", "LaterUpgrade"}));
  EXPECT_EQ(toolkit.modalForms, std::vector<std::string>{"nvNuvelleUpgradeMessageForm"});
}

TEST_F(Upgrade, AnAcceptedUpgradeDownloadsEveryFileThenStartsTheHelperAndCloses) {
  Serve("/telvix2005.inf", InfoWithFiles(2, "#method=7\r\n"));  // "7" is a self-upgrade
  Serve("/f/file1.bin", "first");
  Serve("/f/file2.bin", "second file");
  Agree(toolkit);
  Check();
  EXPECT_EQ(events, (std::vector<std::string>{"BeginUpgrade New V5.0 2", "FileStart file1.bin",
                                              "FileDone file1.bin.uTMP", "FileStart file2.bin",
                                              "FileDone file2.bin.uTMP", "EndUpgrade"}));
  EXPECT_EQ(fake::ReadWholeFile(folder + "file1.bin.uTMP"), "first");
  EXPECT_TRUE(fs::exists(folder + "file2.bin.uTMP"));
  EXPECT_EQ(system.written, std::vector<std::string>{folder + "Vozudazo3"});
  EXPECT_EQ(system.startedArguments,
            (std::vector<std::vector<std::string>>{
                {folder + "telvix", "+/afterupgrade0", "file1.bin.uTMP", "file2.bin.uTMP"}}));
  EXPECT_EQ(system.started.size(), 1u);
  EXPECT_TRUE(system.started.empty() || system.started[0].starts_with(folder + "Vozudazo3 "));
  EXPECT_TRUE(app.Terminated());
}

TEST_F(Upgrade, WhatEarlierUpgradesLeftIsRemovedAndOnlyThisOnesFilesGoToTheHelper) {
  // A program and a data file of upgrades that broke off or were never installed.
  std::ofstream(folder + "telvix.uTMP") << "half a program";
  std::ofstream(folder + "file1.bin.uTMP") << "stale";
  std::ofstream(folder + "old.bin.uPART") << "part";
  std::ofstream(folder + "notes.txt") << "mine";
  Serve("/telvix2005.inf", InfoWithFiles(1));
  Serve("/f/file1.bin", "first");
  Agree(toolkit);
  Check();
  EXPECT_EQ(events.back(), "EndUpgrade");
  EXPECT_FALSE(fs::exists(folder + "telvix.uTMP"));
  EXPECT_FALSE(fs::exists(folder + "old.bin.uPART"));
  EXPECT_EQ(fake::ReadWholeFile(folder + "file1.bin.uTMP"), "first");
  EXPECT_EQ(fake::ReadWholeFile(folder + "notes.txt"), "mine");
  EXPECT_EQ(system.startedArguments,
            (std::vector<std::vector<std::string>>{
                {folder + "telvix", "+/afterupgrade0", "file1.bin.uTMP"}}));
}

TEST_F(Upgrade, ADownloadIsNamedForInstallingOnlyOnceCompleteAndABrokenOneLeavesNothing) {
  Serve("/telvix2005.inf", InfoWithFiles(2));
  Serve("/f/file1.bin", std::string(std::size_t{64} * 1024, 'a'));
  server.server.Get("/f/file2.bin", [](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(100000, "application/octet-stream",
                             [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                               if (offset > 0) return false;  // the connection is dropped
                               const std::string part(8192, 'b');
                               sink.write(part.data(), part.size());
                               return true;
                             });
  });
  std::vector<std::string> seenDuringTransfer;
  upgrade->OnProgress = [&](auto&, const std::string& url, std::int64_t, std::int64_t bytesRead,
                            std::int64_t, std::int64_t, std::uint8_t, std::uint8_t, float) {
    const std::string name = url.substr(url.rfind('/') + 1);
    if (bytesRead > 0 && fs::exists(folder + name + ".uTMP"))
      seenDuringTransfer.push_back(name + ".uTMP");
  };
  Agree(toolkit);
  Check();
  EXPECT_EQ(events.back(), "ConnLost");
  EXPECT_TRUE(seenDuringTransfer.empty()) << seenDuringTransfer.front();
  EXPECT_FALSE(fs::exists(folder + "file2.bin.uTMP"));
  EXPECT_FALSE(fs::exists(folder + "file2.bin.uPART"));
  EXPECT_TRUE(system.started.empty());
}

TEST_F(Upgrade, ANameThatIsNoFileOfTheProgramsFolderIsNeitherDownloadedNorInstalled) {
  int requests = 0;
  server.server.Get(R"(/f/.*)", [&requests](const httplib::Request&, httplib::Response& res) {
    ++requests;
    res.set_content("body", "application/octet-stream");
  });
  Agree(toolkit);
  toolkit.messageBoxAnswer = ui::IDNO;
  for (const std::string name : {"..", ".", "Vozudazo3"}) {
    SCOPED_TRACE(name);
    events.clear();
    Serve("/" + name + ".inf", "#date=06/30/2010\r\n#url1=" + server.Url("/f/" + name) + "\r\n");
    upgrade->InfoFileURL = server.Url("/" + name + ".inf");
    Check();
    EXPECT_EQ(events, (std::vector<std::string>{"BeginUpgrade  1", "LostFile 0", "Aborted"}));
  }
  EXPECT_EQ(requests, 0);
  EXPECT_TRUE(system.started.empty());
}

TEST_F(Upgrade, WhileAnotherCopyUpgradesTheProgramThisOnesUpgradeEndsQuietly) {
  os::posix::PosixFiles otherCopy;
  ASSERT_TRUE(otherCopy.TakeUpgradeLock(folder + "telvix"));
  std::ofstream(folder + "file1.bin.uPART") << "the other copy's download";
  Serve("/telvix2005.inf", InfoWithFiles(1));
  Serve("/f/file1.bin", "first");
  Agree(toolkit);
  Check();
  EXPECT_EQ(events, std::vector<std::string>{"BeginUpgrade New V5.0 1"});
  EXPECT_TRUE(toolkit.messageBoxes.empty());
  EXPECT_EQ(toolkit.modalForms, std::vector<std::string>{"nvNuvelleUpgradeMessageForm"});
  EXPECT_EQ(fake::ReadWholeFile(folder + "file1.bin.uPART"), "the other copy's download");
  EXPECT_TRUE(system.started.empty());

  otherCopy.ReleaseUpgradeLock();  // once the other copy is done, this one may upgrade
  events.clear();
  Check();
  EXPECT_EQ(events.back(), "EndUpgrade");
  EXPECT_EQ(fake::ReadWholeFile(folder + "file1.bin.uTMP"), "first");
}

TEST_F(Upgrade, AHelperThatCannotBeWrittenOrStartedIsReportedAndTheProgramKeepsRunning) {
  Serve("/telvix2005.inf", InfoWithFiles(1));
  Serve("/f/file1.bin", "first");
  Agree(toolkit);
  for (const bool writable : {false, true}) {
    SCOPED_TRACE(writable ? "cannot be started" : "cannot be written");
    system.helperWritable = writable;
    system.helperStarts = false;
    events.clear();
    toolkit.messageBoxes.clear();
    Check();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "Aborted");
    ASSERT_EQ(toolkit.messageBoxes.size(), 1u);
    EXPECT_EQ(toolkit.messageBoxes[0].text,
              "The upgrade helper could not be written or started.\r\rNothing was installed.");
    EXPECT_FALSE(fs::exists(folder + "file1.bin.uTMP"));
    EXPECT_FALSE(app.Terminated());
  }
  // Written but not started: the wizard said it was done, the helper file goes again.
  EXPECT_EQ(system.started.size(), 1u);
  EXPECT_EQ(std::count(system.deleted.begin(), system.deleted.end(), folder + "Vozudazo3"), 3);
}

TEST_F(Upgrade, ALostFileIsSkippedOrEndsTheUpgradeAsTheUserAnswers) {
  Serve("/telvix2005.inf", InfoWithFiles(2));
  Serve("/f/file2.bin", "second");  // file1 is missing
  Agree(toolkit);
  toolkit.messageBoxAnswer = ui::IDYES;  // skip it
  upgrade->OnDoOwnCloseAppMethod = [this](auto&) { events.push_back("OwnClose"); };
  Check();
  ASSERT_EQ(toolkit.messageBoxes.size(), 1u);
  EXPECT_EQ(toolkit.messageBoxes[0].caption, "Error #404");
  EXPECT_EQ(
      toolkit.messageBoxes[0].text,
      "File file1.bin not found or inaccessible.\r\rTry to skip this file and continue upgrade?");
  EXPECT_EQ(events.back(), "OwnClose");
  EXPECT_FALSE(app.Terminated());

  events.clear();
  toolkit.messageBoxAnswer = ui::IDNO;  // stop here
  Check();
  EXPECT_EQ(events, (std::vector<std::string>{"BeginUpgrade New V5.0 2", "FileStart file1.bin",
                                              "LostFile 404", "Aborted"}));
}

TEST_F(Upgrade, AnAbortedUpgradeLeavesNoneOfItsDownloads) {
  Serve("/telvix2005.inf", InfoWithFiles(2));
  Serve("/f/file1.bin", "first");  // file2 is missing
  Agree(toolkit);
  toolkit.messageBoxAnswer = ui::IDNO;  // the lost file ends the upgrade
  Check();
  EXPECT_EQ(events.back(), "Aborted");
  EXPECT_FALSE(fs::exists(folder + "file1.bin.uTMP"));  // complete, but of an aborted upgrade
  EXPECT_FALSE(fs::exists(folder + "file2.bin.uTMP"));
  EXPECT_TRUE(system.started.empty());
}

TEST_F(Upgrade, ACheckAfterADeclinedLostFileStillReportsALostConnection) {
  Serve("/telvix2005.inf", InfoWithFiles(1));  // file1 is missing
  server.server.Get("/broken.inf", [](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(1000, "text/plain",
                             [](std::size_t, std::size_t, httplib::DataSink& sink) {
                               sink.write("#date=06/30/2010\r\n", 18);
                               return false;  // the connection is dropped
                             });
  });
  Agree(toolkit);
  toolkit.messageBoxAnswer = ui::IDNO;  // stop at the lost file
  Check();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), "Aborted");

  events.clear();
  toolkit.messageBoxes.clear();
  upgrade->InfoFileURL = server.Url("/broken.inf");
  Check();
  EXPECT_EQ(events, std::vector<std::string>{"ConnLost"});
  ASSERT_EQ(toolkit.messageBoxes.size(), 1u);
  EXPECT_TRUE(toolkit.messageBoxes[0].text.starts_with("Connection with remote server lost."));
}

TEST_F(Upgrade, AFileSentWithoutALengthIsStoredLikeAnyOther) {
  Serve("/telvix2005.inf", InfoWithFiles(1));
  server.server.Get("/f/file1.bin", [](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("application/octet-stream",
                                     [](std::size_t offset, httplib::DataSink& sink) {
                                       if (offset == 0) sink.write("streamed build", 14);
                                       if (offset != 0) sink.done();
                                       return true;
                                     });
  });
  Agree(toolkit);
  Check();
  EXPECT_EQ(fake::ReadWholeFile(folder + "file1.bin.uTMP"), "streamed build");
  EXPECT_EQ(events.back(), "EndUpgrade");
  EXPECT_EQ(system.started.size(), 1u);
}

TEST_F(Upgrade, AnUpgradeThatStoredNothingNeitherCompletesNorRestarts) {
  Serve("/telvix2005.inf", InfoWithFiles(2));
  Serve("/f/file2.bin", "broken", 500);  // file1 is missing
  Agree(toolkit);
  toolkit.messageBoxAnswer = ui::IDYES;  // skip each
  Check();
  EXPECT_EQ(events, (std::vector<std::string>{"BeginUpgrade New V5.0 2", "FileStart file1.bin",
                                              "LostFile 404", "FileStart file2.bin", "LostFile 500",
                                              "Aborted"}));
  EXPECT_EQ(toolkit.messageBoxes.size(), 2u);
  EXPECT_TRUE(system.written.empty());
  EXPECT_TRUE(system.started.empty());
  EXPECT_FALSE(app.Terminated());
}

// Files written by this process may grow to `bytes` only, as on a nearly full disk: a write
// beyond fails instead of raising SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    savedSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, saved_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, savedSignal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*savedSignal_)(int) = SIG_DFL;
};

TEST_F(Upgrade, AFullDiskEndsTheUpgradeAsSuchAndLeavesNoPartialFile) {
  const std::string build(std::size_t{200} * 1024, 'b');
  Serve("/telvix2005.inf", InfoWithFiles(2));
  Serve("/f/file1.bin", build);  // with a length: written as it arrives
  server.server.Get("/f/file2.bin", [&build](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("application/octet-stream",  // no length: kept in memory
                                     [&build](std::size_t offset, httplib::DataSink& sink) {
                                       if (offset == 0) sink.write(build.data(), build.size());
                                       if (offset != 0) sink.done();
                                       return true;
                                     });
  });
  Agree(toolkit);
  for (const char* name : {"file1.bin", "file2.bin"}) {
    SCOPED_TRACE(name);
    upgrade->OnFileStart = [&](auto&, const std::string& url, std::int64_t, telvix::TDateTime,
                               bool& go) {
      go = url.ends_with(name);  // the other file is passed over
      if (go) events.push_back("FileStart");
    };
    events.clear();
    toolkit.messageBoxes.clear();
    {
      const FileSizeLimit nearlyFull(rlim_t{16} * 1024);
      system.folderFull = true;
      Check();
      system.folderFull = false;
    }
    EXPECT_EQ(events,
              (std::vector<std::string>{"BeginUpgrade New V5.0 2", "FileStart", "Aborted"}));
    ASSERT_EQ(toolkit.messageBoxes.size(), 1u);
    EXPECT_EQ(toolkit.messageBoxes[0].text, "There is not enough disk space to store the file " +
                                                std::string(name) + ".\r\rNothing was installed.");
    EXPECT_FALSE(fs::exists(folder + name + ".uTMP"));
    EXPECT_TRUE(system.started.empty());
  }
}

TEST_F(Upgrade, AFileThatCannotBeStoredEndsLikeALostFile) {
  const std::string longName(300, 'x');
  Serve("/telvix2005.inf", "#date=06/30/2010\r\n#url1=" + server.Url("/f/" + longName));
  Serve("/f/" + longName, "body");
  Agree(toolkit);
  toolkit.messageBoxAnswer = ui::IDNO;
  Check();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), "Aborted");
  EXPECT_EQ(toolkit.messageBoxes.size(), 1u);
  EXPECT_EQ(toolkit.messageBoxes[0].caption, "Error #200");
}

TEST_F(Upgrade, APasswordRequestIsAnsweredThroughTheDialogAndTheRequestResent) {
  Serve("/telvix2005.inf", InfoWithFiles(1));
  server.server.Get("/f/file1.bin", [](const httplib::Request& req, httplib::Response& res) {
    if (req.get_header_value("Authorization") == "Basic YWxpY2U6c2VjcmV0") {
      res.set_content("protected", "application/octet-stream");
    } else {
      res.status = 401;
      res.set_header("WWW-Authenticate", "Basic realm=\"updates\"");
    }
  });
  Agree(toolkit);
  upgrade->OnDoOwnCloseAppMethod = [](auto&) {};
  Check();
  EXPECT_EQ(upgrade->HTTPUsername(), "alice");
  EXPECT_TRUE(fs::exists(folder + "file1.bin.uTMP"));
  EXPECT_EQ(events.back(), "EndUpgrade");
}

TEST_F(Upgrade, CompanionFilesOfUnchangedSizeAreSkippedButNeverTheProgramOrALoneFile) {
  Serve("/telvix2005.inf", "#date=06/30/2010\r\n#url1=" + server.Url("/f/telvix") +
                               "\r\n#url2=" + server.Url("/f/data.ini") + "\r\n");
  Serve("/f/telvix", "program");  // the same size as the local copy, but the program itself
  Serve("/f/data.ini", "1234");
  std::ofstream(folder + "telvix") << "PROGRAM";
  std::ofstream(folder + "data.ini") << "abcd";
  upgrade->MiscFilesUpgrade = telvix::TnvMiscFilesUpgradeBehavior::mfuOnlyIfSizeDifferent;
  upgrade->Wizard.Enabled = false;
  upgrade->OnDoOwnCloseAppMethod = [](auto&) {};
  Agree(toolkit);
  Check();
  EXPECT_TRUE(fs::exists(folder + "telvix.uTMP"));
  EXPECT_FALSE(fs::exists(folder + "data.ini.uTMP"));
  EXPECT_EQ(events,
            (std::vector<std::string>{"BeginUpgrade  2", "FileStart telvix", "FileDone telvix.uTMP",
                                      "FileStart data.ini", "EndUpgrade"}));
}

TEST_F(Upgrade, RedirectOpensTheFirstAddressAndDownloadsNothing) {
  Serve("/telvix2005.inf", InfoWithFiles(1, "#method=2\r\n"));
  Agree(toolkit);
  Check();
  EXPECT_EQ(events, std::vector<std::string>{"BeginUpgrade New V5.0 1"});
  EXPECT_FALSE(fs::exists(folder + "file1.bin.uTMP"));
  EXPECT_FALSE(app.Terminated());
}

TEST_F(Upgrade, ASecondCheckWhileOneRunsDoesNothing) {
  fake::Gate gate;
  Serve("/f/slow", "");
  server.server.Get("/telvix2005.inf", [&gate](const httplib::Request&, httplib::Response& res) {
    gate.Wait();
    res.set_content("#date=12/26/2009", "text/plain");
  });
  upgrade->CheckForUpgrade();
  upgrade->CheckForUpgrade();
  gate.Open();
  ASSERT_TRUE(fake::PumpUntil(app, [this] { return !upgrade->Busy() && !events.empty(); }));
  EXPECT_EQ(events, std::vector<std::string>{"NoUpdateAvailable"});
}

TEST(UpgradeRules, ProgressOfTheWholeUpgrade) {
  EXPECT_EQ(telvix::TotalPercentsDone(50, 1, 4), 37);
  EXPECT_EQ(telvix::TotalPercentsDone(100, 0, 1), 100);
  EXPECT_EQ(telvix::TotalPercentsDone(0, 0, 0), 0);
}

TEST_F(Upgrade, SettingsAndTheFirstStartAfterAnUpgrade) {
  upgrade->SetRestartParams("");
  EXPECT_EQ(upgrade->RestartParams(), " ");
  EXPECT_EQ(upgrade->ShowMessages, 75);
  EXPECT_EQ(system.deleted, std::vector<std::string>{folder + "Vozudazo3"});

  int restarts = 0;
  TnvNuvelle again(app, {owner, PlatformOver(system), 0x0409, "/afterupgrade", ""});
  again.OnAfterRestart = [&](auto&) { ++restarts; };
  again.Loaded();
  EXPECT_EQ(restarts, 1);
}

TEST_F(Upgrade, TheBarsComponentIsDatedAsTheBuildWasConfigured) {
  const auto bar = telvix::MakeBarUpgrade(app, {owner, PlatformOver(system), 0x0409, "", ""},
                                          server.Url("/telvix2005.inf"));
  EXPECT_EQ(bar->VersionDate, telvix::endpoints::kVersionDate);
  EXPECT_NE(telvix::ParseVersionDate(bar->VersionDate, -1.0), -1.0) << bar->VersionDate;
}

TEST_F(Upgrade, AnInformationFileInTheSystemCodePageIsDecoded) {
  Serve("/telvix2005.inf", "#date=12/26/2009\r\n#message={\xd7\xee}");
  Check();
  EXPECT_EQ(events, std::vector<std::string>{"NoUpdateAvailable"});
}

// A publisher's key and a build that insists on its signature.
class SignedUpgrade : public Upgrade {
 protected:
  SignedUpgrade() {
    key = *os::posix::GenerateEcdsaP256Key();
    upgrade = std::make_unique<TnvNuvelle>(
        app, telvix::TNuvelleServices{owner, PlatformOver(system), 0x0409, "", key.publicKey});
    upgrade->InfoFileURL = server.Url("/telvix2005.inf");
    upgrade->VersionDate = "12/26/2009";
    upgrade->OnAborted = [this](auto&) { events.push_back("Aborted"); };
    upgrade->OnEndUpgrade = [this](auto&) { events.push_back("EndUpgrade"); };
    upgrade->OnDoOwnCloseAppMethod = [](auto&) {};
    Agree(toolkit);
  }

 public:
  // The information file for one file with `content`, signed with `signer`.
  std::string SignedInfo(const std::string& content, const std::string& date = "06/30/2010",
                         const std::string* signer = nullptr) {
    const std::string digest = telvix::ToHex(os::posix::OpenSslCrypto().Sha256(content));
    const std::string part = "#date=" + date + "\n#url1=" + server.Url("/f/telvix2008.exe") +
                             "\n#sha256_1=" + digest +
                             "\n#size_1=" + std::to_string(content.size()) + "\n";
    const auto signature =
        os::posix::SignEcdsaP256(signer != nullptr ? *signer : key.privateKeyPem, part);
    return part + "#signature=" + telvix::EncodeBase64(*signature) + "\n";
  }

 protected:
  // Nothing of the upgrade is left behind and nothing was handed to the helper.
  void ExpectNothingInstalled() {
    EXPECT_EQ(events.back(), "Aborted");
    EXPECT_FALSE(fs::exists(folder + "telvix2008.exe.uTMP"));
    EXPECT_TRUE(system.started.empty());
    EXPECT_TRUE(system.written.empty());
  }
  os::posix::TGeneratedKey key;
};

TEST_F(SignedUpgrade, ACorrectlySignedUpgradeInstalls) {
  Serve("/telvix2005.inf", SignedInfo("new build"));
  Serve("/f/telvix2008.exe", "new build");
  Check();
  EXPECT_EQ(events.back(), "EndUpgrade");
  EXPECT_TRUE(fs::exists(folder + "telvix2008.exe.uTMP"));
  EXPECT_EQ(system.started.size(), 1u);
}

TEST_F(SignedUpgrade, AnythingNotAsSignedEndsTheUpgradeAndInstallsNothing) {
  struct Case {
    const char* what;
    std::function<std::string(SignedUpgrade&)> info;
    std::string served;
    std::string message;  // how the box begins
  };
  const std::string other = os::posix::GenerateEcdsaP256Key()->privateKeyPem;
  const std::string notSigned = "The upgrade information is not signed";
  const std::string notAsSigned = "The downloaded file telvix2008.exe does not match";
  const Case cases[] = {
      {"one byte changed",
       [](SignedUpgrade& t) {
         std::string text = t.SignedInfo("new build");
         text[text.find("06/30")] = '0';
         text[text.find("06/30")] = '7';
         return text;
       },
       "new build", notSigned},
      {"the file swapped after signing", [](SignedUpgrade& t) { return t.SignedInfo("new build"); },
       "evil build", notAsSigned},
      {"a wrong size", [](SignedUpgrade& t) { return t.SignedInfo("new build"); },
       "new build and more", notAsSigned},
      {"no signature",
       [](SignedUpgrade& t) {
         std::string text = t.SignedInfo("new build");
         return text.substr(0, text.find("#signature="));
       },
       "new build", notSigned},
      {"a foreign signature",
       [&other](SignedUpgrade& t) { return t.SignedInfo("new build", "06/30/2010", &other); },
       "new build", notSigned},
      {"a downgrade", [](SignedUpgrade& t) { return t.SignedInfo("new build", "12/25/2009"); },
       "new build", "The offered version is older"},
  };
  // One pair of routes for every case: a route registered again would never be reached.
  std::mutex mutex;
  std::string info, served;
  server.server.Get("/telvix2005.inf", [&](const httplib::Request&, httplib::Response& res) {
    const std::lock_guard lock(mutex);
    res.set_content(info, "text/plain");
  });
  server.server.Get("/f/telvix2008.exe", [&](const httplib::Request&, httplib::Response& res) {
    const std::lock_guard lock(mutex);
    res.set_content(served, "application/octet-stream");
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      const std::lock_guard lock(mutex);
      info = c.info(*this);
      served = c.served;
    }
    events.clear();
    toolkit.messageBoxes.clear();
    Check();
    ASSERT_FALSE(events.empty());
    ExpectNothingInstalled();
    ASSERT_EQ(toolkit.messageBoxes.size(), 1u);
    EXPECT_TRUE(toolkit.messageBoxes[0].text.starts_with(c.message))
        << toolkit.messageBoxes[0].text;
  }
}

}  // namespace
