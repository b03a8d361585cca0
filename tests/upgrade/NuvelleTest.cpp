// The upgrade controller end to end over the Linux platform against a local server: the real
// transport (libcurl), files and upgrade lock, and cryptography, for a whole upgrade, a
// password-protected file, a signed upgrade and a second copy holding the lock. What each answer
// of the server, each failure and each answer of the user leads to is in NuvelleScriptedTest.cpp.
#include <gtest/gtest.h>
#include <httplib.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <mutex>

#include "os/posix/OpenSslCrypto.h"
#include "os/posix/PosixFiles.h"
#include "os/posix/PosixPlatform.h"
#include "support/FakeToolkit.h"
#include "support/LocalHttpServer.h"
#include "support/ReadFile.h"
#include "support/ScriptedHttp.h"
#include "support/ScriptedUpgrade.h"
#include "text/Base64.h"
#include "ui/Application.h"
#include "ui/Form.h"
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
    return true;  // this test program carries no helper: `image` is empty
  }
  bool Start(const std::string&, const std::vector<std::string>& args) override {
    startedArguments.push_back(args);
    return true;
  }
  os::DecodedText DecodeCodePage(std::string_view bytes) override {
    return {"decoded:" + std::string(bytes), std::nullopt};
  }
  std::vector<std::string> written;
  std::vector<std::vector<std::string>> startedArguments;
  std::string folder;
};

// The Linux platform with the fake above for files, program starts and GBK text, and its real
// transport behind `http`, which only counts the workers so that a test can wait for them.
os::Platform PlatformOver(FakeUpgradeSystem& system,
                          const std::shared_ptr<fake::ScriptedHttp>& http) {
  os::Platform platform = os::posix::MakePlatform();
  platform.files = std::shared_ptr<os::IFiles>(std::shared_ptr<void>(), &system);
  platform.processes = std::shared_ptr<os::IProcesses>(std::shared_ptr<void>(), &system);
  platform.text = std::shared_ptr<os::ITextCodec>(std::shared_ptr<void>(), &system);
  http->ForwardUnscripted(platform.http);
  platform.http = http;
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
    toolkit.onHandOff = [http = http] { http->Poke(); };
    telvix::SelectLanguage(telvix::TnvNuvelleLanguage::wlEnglish, 0x0409);
    server.Start();
    MakeUpgrade("");
  }
  ~Upgrade() override {
    upgrade.reset();
    // No worker of this test may outlive it, not even an abandoned one.
    EXPECT_TRUE(fake::PumpUntilDone(app, *http, [this] { return http->WorkersEnded(); }));
    server.Stop();
    fs::remove_all(folder);
  }

  void MakeUpgrade(const std::string& publisherKey) {
    upgrade = std::make_unique<TnvNuvelle>(
        app, telvix::TNuvelleServices{owner, PlatformOver(system, http), 0x0409, "", publisherKey});
    upgrade->InfoFileURL = server.Url("/telvix2005.inf");
    upgrade->VersionDate = "12/26/2009";
    upgrade->OnEndUpgrade = [this](auto&) { events.push_back("EndUpgrade"); };
    upgrade->OnAborted = [this](auto&) { events.push_back("Aborted"); };
    upgrade->OnFileStart = [this](auto&, const std::string& url, std::int64_t, telvix::TDateTime,
                                  bool&) {
      events.push_back("FileStart " + url.substr(url.rfind('/') + 1));
    };
    upgrade->OnFileDone = [this](auto&, const std::string& file) {
      events.push_back("FileDone " + file.substr(file.rfind('/') + 1));
    };
  }

  void Serve(const std::string& path, const std::string& body) {
    server.server.Get(path, [body](const httplib::Request&, httplib::Response& res) {
      res.set_content(body, "application/octet-stream");
    });
  }
  // Runs a check until no transfer runs and every worker it started has ended.
  void Check() {
    upgrade->CheckForUpgrade();
    ASSERT_TRUE(fake::PumpUntilDone(app, *http,
                                    [this] { return !upgrade->Busy() && http->WorkersEnded(); }));
  }

  fake::FakeToolkit toolkit;
  ui::TApplication app{toolkit};
  ui::TForm owner{app, "Form1"};
  std::string folder;
  FakeUpgradeSystem system;
  std::shared_ptr<fake::ScriptedHttp> http = std::make_shared<fake::ScriptedHttp>();
  fake::LocalHttpServer server;
  std::unique_ptr<TnvNuvelle> upgrade;
  std::vector<std::string> events;
};

TEST_F(Upgrade, AnAcceptedUpgradeDownloadsEveryFileThenStartsTheHelperAndCloses) {
  Serve("/telvix2005.inf", "#date=06/30/2010\r\n#message={New V5.0}\r\n#method=7\r\n#url1=" +
                               server.Url("/f/file1.bin") +
                               "\r\n#url2=" + server.Url("/f/file2.bin") + "\r\n");
  Serve("/f/file1.bin", "first");
  Serve("/f/file2.bin", std::string(std::size_t{200} * 1024, 'b'));
  fake::Agree(toolkit);
  Check();
  EXPECT_EQ(events, (std::vector<std::string>{"FileStart file1.bin", "FileDone file1.bin.uTMP",
                                              "FileStart file2.bin", "FileDone file2.bin.uTMP",
                                              "EndUpgrade"}));
  EXPECT_EQ(fake::ReadWholeFile(folder + "file1.bin.uTMP"), "first");
  EXPECT_EQ(fake::ReadWholeFile(folder + "file2.bin.uTMP").size(), std::size_t{200} * 1024);
  EXPECT_FALSE(fs::exists(folder + "file2.bin.uPART"));
  EXPECT_EQ(system.written, std::vector<std::string>{folder + "Vozudazo3"});
  EXPECT_EQ(system.startedArguments,
            (std::vector<std::vector<std::string>>{
                {folder + "telvix", "+/afterupgrade0", "file1.bin.uTMP", "file2.bin.uTMP"}}));
  EXPECT_TRUE(app.Terminated());
}

TEST_F(Upgrade, APasswordRequestIsAnsweredThroughTheDialogAndTheRequestResent) {
  Serve("/telvix2005.inf", "#date=06/30/2010\r\n#url1=" + server.Url("/f/file1.bin") + "\r\n");
  server.server.Get("/f/file1.bin", [](const httplib::Request& req, httplib::Response& res) {
    if (req.get_header_value("Authorization") == "Basic YWxpY2U6c2VjcmV0") {
      res.set_content("protected", "application/octet-stream");
    } else {
      res.status = 401;
      res.set_header("WWW-Authenticate", "Basic realm=\"updates\"");
    }
  });
  fake::Agree(toolkit);
  upgrade->OnDoOwnCloseAppMethod = [](auto&) {};
  Check();
  EXPECT_EQ(upgrade->HTTPUsername(), "alice");
  EXPECT_EQ(fake::ReadWholeFile(folder + "file1.bin.uTMP"), "protected");
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), "EndUpgrade");
}

// A publisher's key and a build that insists on its signature, with the real cryptography.
TEST_F(Upgrade, ACorrectlySignedUpgradeInstallsAndAFileChangedAfterSigningDoesNot) {
  const os::posix::TGeneratedKey key = *os::posix::GenerateEcdsaP256Key();
  MakeUpgrade(key.publicKey);
  upgrade->OnDoOwnCloseAppMethod = [](auto&) {};
  fake::Agree(toolkit);
  const std::string part =
      "#date=06/30/2010\n#url1=" + server.Url("/f/telvix2008.exe") +
      "\n#sha256_1=" + telvix::ToHex(os::posix::OpenSslCrypto().Sha256("new build")) +
      "\n#size_1=9\n";
  const auto signature = os::posix::SignEcdsaP256(key.privateKeyPem, part);
  ASSERT_TRUE(signature.has_value());
  Serve("/telvix2005.inf", part + "#signature=" + telvix::EncodeBase64(*signature) + "\n");
  std::mutex mutex;
  std::string served = "new build";
  server.server.Get("/f/telvix2008.exe", [&](const httplib::Request&, httplib::Response& res) {
    const std::lock_guard lock(mutex);
    res.set_content(served, "application/octet-stream");
  });
  Check();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), "EndUpgrade");
  EXPECT_EQ(fake::ReadWholeFile(folder + "telvix2008.exe.uTMP"), "new build");
  EXPECT_EQ(system.startedArguments.size(), 1u);

  {
    const std::lock_guard lock(mutex);
    served = "evil build";
  }
  events.clear();
  Check();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), "Aborted");
  EXPECT_FALSE(fs::exists(folder + "telvix2008.exe.uTMP"));
  EXPECT_EQ(system.startedArguments.size(), 1u);
}

TEST_F(Upgrade, WhileAnotherCopyUpgradesTheProgramThisOnesUpgradeEndsQuietly) {
  os::posix::PosixFiles otherCopy;
  ASSERT_TRUE(otherCopy.TakeUpgradeLock(folder + "telvix"));
  std::ofstream(folder + "file1.bin.uPART") << "the other copy's download";
  Serve("/telvix2005.inf", "#date=06/30/2010\r\n#url1=" + server.Url("/f/file1.bin") + "\r\n");
  Serve("/f/file1.bin", "first");
  fake::Agree(toolkit);
  upgrade->OnDoOwnCloseAppMethod = [](auto&) {};
  Check();
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(fake::ReadWholeFile(folder + "file1.bin.uPART"), "the other copy's download");
  EXPECT_TRUE(system.startedArguments.empty());

  otherCopy.ReleaseUpgradeLock();  // once the other copy is done, this one may upgrade
  Check();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), "EndUpgrade");
  EXPECT_EQ(fake::ReadWholeFile(folder + "file1.bin.uTMP"), "first");
  EXPECT_FALSE(fs::exists(folder + "file1.bin.uPART"));
}

}  // namespace
