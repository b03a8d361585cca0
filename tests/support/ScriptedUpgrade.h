// The upgrade controller over a platform of fakes, as a test fixture: the program lives in a
// temporary folder (FakeFiles), the server is a script (ScriptedHttp), signatures and digests are
// stand-ins (FakeCrypto), and a check runs until the controller and every worker it started are
// done — no network, no waiting for a while. Portable C++ only: it runs under Wine too.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "os/Platform.h"
#include "support/FakeCrypto.h"
#include "support/FakeFiles.h"
#include "support/FakeNetwork.h"
#include "support/FakeProcesses.h"
#include "support/FakeShell.h"
#include "support/FakeTextCodec.h"
#include "support/FakeTimeZone.h"
#include "support/FakeToolkit.h"
#include "support/ReadFile.h"
#include "support/ScriptedHttp.h"
#include "ui/Application.h"
#include "ui/Form.h"
#include "upgrade/Nuvelle.h"

namespace fake {

// A fresh, empty folder under the system's temporary folder, with a trailing separator.
inline std::string MakeTemporaryFolder() {
  static std::atomic<unsigned> made{0};
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  std::random_device random;
  for (;;) {
    const std::filesystem::path folder =
        base / ("telvix-scripted-" + std::to_string(random()) + "-" + std::to_string(++made));
    std::error_code error;
    if (std::filesystem::create_directory(folder, error)) return folder.string() + "/";
    if (error) throw std::filesystem::filesystem_error("no temporary folder", folder, error);
  }
}

// The user of the dialogs: Yes to the question, Finish in the wizard, the password dialog
// filled in with alice/secret.
inline void Agree(FakeToolkit& toolkit) {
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

// What a controller is built with beyond the fixture's own platform.
struct UpgradeOptions {
  std::string firstParameter;
  std::string publisherKey;  // a FakeCrypto key: with one, only what it signed is installed
};

class ScriptedUpgrade : public ::testing::Test {
 protected:
  static constexpr const char* kInfoUrl = "http://updates.example/telvix2005.inf";

  using Options = UpgradeOptions;

  ScriptedUpgrade() {
    toolkit.onHandOff = [http = http] { http->Poke(); };
    telvix::SelectLanguage(telvix::TnvNuvelleLanguage::wlEnglish, 0x0409);
    upgrade = MakeUpgrade();
  }

  ~ScriptedUpgrade() override {
    upgrade.reset();
    // No worker of this test may outlive it, not even an abandoned one.
    EXPECT_TRUE(PumpUntilDone(app, *http, [this] { return http->WorkersEnded(); }));
    std::error_code error;
    std::filesystem::remove_all(Utf8Path(folder), error);
  }

  // The platform of fakes: the controller reaches no other service (no hand-off to players,
  // no autostart, worker priorities left as they are).
  os::Platform Platform() const {
    os::Platform platform;
    platform.files = fileSystem;
    platform.processes = processes;
    platform.shell = shell;
    platform.network = network;
    platform.timeZone = timeZone;
    platform.crypto = crypto;
    platform.text = codec;
    platform.http = http;
    return platform;
  }
  // The services every controller of these tests takes: the one place that knows their shape.
  telvix::TNuvelleServices Services(Options options = {}) {
    return telvix::TNuvelleServices{owner, Platform(), 0x0409, std::move(options.firstParameter),
                                    std::move(options.publisherKey)};
  }

  // A controller with the tests' design values and every event recorded in `events`.
  std::unique_ptr<telvix::TnvNuvelle> MakeUpgrade(Options options = {}) {
    auto u = std::make_unique<telvix::TnvNuvelle>(app, Services(std::move(options)));
    u->InfoFileURL = kInfoUrl;
    u->VersionDate = "12/26/2009";
    u->OnNoUpdateAvailable = [this](auto&) { events.push_back("NoUpdateAvailable"); };
    u->OnNoInfoFile = [this](auto&) { events.push_back("NoInfoFile"); };
    u->OnLaterUpgrade = [this](auto&) { events.push_back("LaterUpgrade"); };
    u->OnEndUpgrade = [this](auto&) { events.push_back("EndUpgrade"); };
    u->OnAborted = [this](auto&) { events.push_back("Aborted"); };
    u->OnConnLost = [this](auto&) { events.push_back("ConnLost"); };
    u->OnBeginUpgrade = [this](auto&, const std::string& message, telvix::TnvUpgradeMethod,
                               std::vector<std::string>& files, bool&) {
      events.push_back("BeginUpgrade " + message + " " + std::to_string(files.size()));
    };
    u->OnHostUnreachable = [this](auto&, const std::string&, const std::string& host) {
      events.push_back("HostUnreachable " + host);
    };
    u->OnLostFile = [this](auto&, const std::string&, int code, bool&) {
      events.push_back("LostFile " + std::to_string(code));
    };
    u->OnFileStart = [this](auto&, const std::string& url, std::int64_t, telvix::TDateTime, bool&) {
      events.push_back("FileStart " + url.substr(url.rfind('/') + 1));
    };
    u->OnFileDone = [this](auto&, const std::string& file) {
      events.push_back("FileDone " + file.substr(file.rfind('/') + 1));
    };
    return u;
  }

  // Runs a check to its end.
  void Check() {
    upgrade->CheckForUpgrade();
    Settle();
  }
  // Handles hand-offs until no transfer runs and every worker that used the transport ended.
  void Settle() {
    ASSERT_TRUE(
        PumpUntilDone(app, *http, [this] { return !upgrade->Busy() && http->WorkersEnded(); }));
  }

  static std::string FileUrl(const std::string& name) { return "http://updates.example/f/" + name; }
  // A newer build with `count` files, file1.bin …
  static std::string InfoWithFiles(int count, const std::string& extra = "") {
    std::string text = "#date=06/30/2010\r\n#message={New V5.0}\r\n" + extra;
    for (int i = 1; i <= count; ++i) {
      text +=
          "#url" + std::to_string(i) + "=" + FileUrl("file" + std::to_string(i) + ".bin") + "\r\n";
    }
    return text;
  }
  void ServeInfo(const std::string& text) { http->Serve(kInfoUrl, Reply::Body(text)); }
  void ServeFile(const std::string& name, Reply reply) {
    http->Serve(FileUrl(name), std::move(reply));
  }

  bool Exists(const std::string& name) const {
    std::error_code error;
    return std::filesystem::exists(Utf8Path(folder + name), error);
  }
  std::string Contents(const std::string& name) const {
    return ReadWholeFile(Utf8Path(folder + name));
  }
  void Write(const std::string& name, const std::string& contents) const {
    std::ofstream(Utf8Path(folder + name), std::ios::binary) << contents;
  }

  std::string folder = MakeTemporaryFolder();
  // Shared, as the platform's services are: a worker holds what it uses.
  std::shared_ptr<FakeFiles> fileSystem = std::make_shared<FakeFiles>(folder);
  std::shared_ptr<FakeProcesses> processes = std::make_shared<FakeProcesses>();
  std::shared_ptr<FakeShell> shell = std::make_shared<FakeShell>();
  std::shared_ptr<FakeNetwork> network = std::make_shared<FakeNetwork>();
  std::shared_ptr<FakeTimeZone> timeZone = std::make_shared<FakeTimeZone>();
  std::shared_ptr<FakeCrypto> crypto = std::make_shared<FakeCrypto>();
  std::shared_ptr<FakeTextCodec> codec = std::make_shared<FakeTextCodec>();
  std::shared_ptr<ScriptedHttp> http = std::make_shared<ScriptedHttp>();
  FakeToolkit toolkit;
  ui::TApplication app{toolkit};
  ui::TForm owner{app, "Form1"};
  std::vector<std::string> events;
  std::unique_ptr<telvix::TnvNuvelle> upgrade;
};

}  // namespace fake
