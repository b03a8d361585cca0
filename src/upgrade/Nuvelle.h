// TnvNuvelle keeps the program up to date: it fetches the upgrade information file, decides
// whether a newer build is published, asks the user, downloads the listed files into the
// program's folder as "<name>.uTMP" while the wizard shows progress, then writes the replacement
// helper, starts it and closes the program; the helper puts the files in place and starts the
// program again with RestartParams. A download arrives as "<name>.uPART" and takes its ".uTMP"
// name only once complete (and, in a signed build, checked); the helper installs exactly the
// ".uTMP" files the program names to it. One copy of the program upgrades at a time. It is itself
// the HTTP component that does the transfers, one at a time, and every decision runs on the
// user-interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "os/Platform.h"
#include "ui/Controls.h"
#include "upgrade/InfoFile.h"
#include "upgrade/SignedInfo.h"
#include "upgrade/dialogs/UpgradeDialogs.h"
#include "upgrade/lang/LanguageTables.h"
#include "upgrade/transport/TnvCustomHTTP.h"

namespace ui {
class TForm;
}

namespace telvix {

enum class TnvMiscFilesUpgradeBehavior { mfuAlwaysDownload = 0, mfuOnlyIfSizeDifferent = 1 };

// Which built-in dialogs and message boxes may appear: bit n for element n.
using TnvNuvelleShowMessages = std::uint8_t;
inline constexpr TnvNuvelleShowMessages mAskUpgrade = 1u << 0;
inline constexpr TnvNuvelleShowMessages mConnLost = 1u << 1;
inline constexpr TnvNuvelleShowMessages mHostUnreachable = 1u << 2;
inline constexpr TnvNuvelleShowMessages mLostFile = 1u << 3;
inline constexpr TnvNuvelleShowMessages mNoInfoFile = 1u << 4;
inline constexpr TnvNuvelleShowMessages mNoUpdateAvailable = 1u << 5;
inline constexpr TnvNuvelleShowMessages mPasswordRequest = 1u << 6;
inline constexpr TnvNuvelleShowMessages kDefaultShowMessages =
    mAskUpgrade | mConnLost | mLostFile | mPasswordRequest;  // 75

// What the information file on the server describes, kept with the component's design.
struct TnvNuvelleInfo {
  std::vector<std::string> Files;
  TnvUpgradeMethod UpgradeMethod = TnvUpgradeMethod::umSelfUpgrade;
  std::string UpgradeMsg;
};

class TnvNuvelle;

struct TnvNuvelleWizard {
  bool Enabled = true;
  std::string Pic118x218;  // a resource name; empty: the wizard's own picture
  bool StayOnTop = true;
  TnvNuvelleLanguage Language() const { return language_; }
  // Stores the language and selects its block (wlAuto: from the system's language).
  void SetLanguage(TnvNuvelleLanguage language);

 private:
  friend class TnvNuvelle;
  TnvNuvelleLanguage language_ = TnvNuvelleLanguage::wlAuto;
  std::uint16_t systemLanguageId_ = 0x0409;
};

using TNVBeginUpgradeEvent =
    std::function<void(ui::TComponent& sender, const std::string& message, TnvUpgradeMethod method,
                       std::vector<std::string>& files, bool& canUpgrade)>;
using TNVProgressEvent = std::function<void(
    ui::TComponent& sender, const std::string& fileURL, std::int64_t fileSize,
    std::int64_t bytesRead, std::int64_t elapsedTime, std::int64_t estimatedTimeLeft,
    std::uint8_t percentsDone, std::uint8_t totalPercentsDone, float transferRate)>;
using TNVFileStartEvent =
    std::function<void(ui::TComponent& sender, const std::string& fileURL, std::int64_t fileSize,
                       TDateTime fileTime, bool& canUpgrade)>;
using TNVFileDoneEvent = std::function<void(ui::TComponent& sender, const std::string& fileName)>;
using TNVHostUnreachableEvent = std::function<void(ui::TComponent& sender, const std::string& url,
                                                   const std::string& hostname)>;
using TNVLostFileEvent = std::function<void(ui::TComponent& sender, const std::string& fileURL,
                                            int errorCode, bool& continueUpgrade)>;

struct TNuvelleServices {
  ui::TForm& owner;  // the form that owns the component (its timer lives there)
  os::Platform platform;
  std::uint16_t systemLanguageId = 0x0409;  // the user's language, as a Windows language id
  std::string firstParameter;               // the program's first command-line parameter
  // The publisher's public key (the text form of os/Crypto.h). With one, the information file's
  // signature is checked, and only signed files whose downloads match their signed size and
  // SHA-256 are installed. Empty: information files are taken as they come.
  std::string publisherKey;
};

class TnvNuvelle : public TnvCustomHTTP, private IUpgradeDialogHost {
 public:
  static constexpr const char* kDefaultRestartParams = "/afterupgrade";
  static constexpr const char* kHelperResource = "NVUPG";
  static constexpr unsigned kAutoCheckInterval = 10000;

  TnvNuvelle(ui::TApplication& app, TNuvelleServices services, std::string name = "nvNuvelle1");
  ~TnvNuvelle() override;

  // After the design values were set: raises OnAfterRestart on the first start after an upgrade.
  void Loaded();
  // Starts a check; does nothing while a transfer runs.
  void CheckForUpgrade();
  void AbortUpgrade() override;

  bool AutoCheck() const { return autoCheck_; }
  void SetAutoCheck(bool on);
  TnvNuvelleInfo InfoFile;
  std::string InfoFileURL = "http://";
  const std::string& RestartParams() const { return restartParams_; }
  // The empty text is stored as a single blank.
  void SetRestartParams(std::string params) {
    restartParams_ = params.empty() ? " " : std::move(params);
  }
  TnvMiscFilesUpgradeBehavior MiscFilesUpgrade = TnvMiscFilesUpgradeBehavior::mfuAlwaysDownload;
  TnvNuvelleVersionControl VersionControl = TnvNuvelleVersionControl::byDate;
  std::string VersionDate;
  bool VersionDateAutoSet = true;
  std::string VersionNumber;
  TnvNuvelleShowMessages ShowMessages = kDefaultShowMessages;
  TnvNuvelleWizard Wizard;

  TNVBeginUpgradeEvent OnBeginUpgrade;
  ui::TNotifyEvent OnEndUpgrade;
  ui::TNotifyEvent OnLaterUpgrade;
  TNVProgressEvent OnProgress;
  TNVFileStartEvent OnFileStart;
  TNVFileDoneEvent OnFileDone;
  ui::TNotifyEvent OnDoOwnCloseAppMethod;
  ui::TNotifyEvent OnAfterRestart;
  ui::TNotifyEvent OnAborted;
  ui::TNotifyEvent OnConnLost;
  TNVHostUnreachableEvent OnHostUnreachable;
  ui::TNotifyEvent OnNoUpdateAvailable;
  ui::TNotifyEvent OnNoInfoFile;
  TNVLostFileEvent OnLostFile;
  TnvHTTPPasswordRequestEvent OnPasswordRequest;

  // State, for the dialogs and for tests.
  const std::vector<std::string>& FileList() const { return fileList_; }
  bool CheckingInfo() const { return checkingInfo_; }
  bool AutoCheckMode() const { return autoCheckMode_; }
  TnvUpgradeMethod ResolvedMethod() const { return resolvedMethod_; }
  TUpgradeDialogs& Dialogs() { return dialogs_; }
  const std::string& HelperPath() const { return helperPath_; }

  // The local file a URL's download is installed from: the program's folder, the URL's file
  // name, ".uTMP". It arrives as "<name>.uPART" and is renamed once complete.
  std::string LocalFileFor(const std::string& url);

 private:
  // Checks a signature with the publisher's key; empty without one.
  TSignatureVerifier SignatureVerifier() const;
  // IUpgradeDialogHost
  std::string CurrentUsername() const override { return HTTPUsername(); }
  void StoreCredentials(const std::string& user, const std::string& password) override {
    SetHTTPUsername(user);
    SetHTTPPassword(password);
  }
  std::string CurrentURL() const override { return URL(); }
  bool WizardStayOnTop() const override { return Wizard.StayOnTop; }
  std::string WizardPicture() const override { return Wizard.Pic118x218; }

  void RestartCheckTimer();
  void CheckTimerFired();
  void SetCheckingInfo(bool on);
  void ProcessInfoFile(const std::string& body);
  void DownloadNextFile(bool first);
  enum class TStored { Ok, CannotCreate, DiskFull };
  // Writes a body that arrived in memory to the current local file; leaves no file when it
  // cannot be stored.
  TStored StoreBody(TnvStream& data);
  // Ends the upgrade because the current file did not fit on the disk.
  void DiskFull();
  void LaunchReplacementHelper(const std::string& argument);
  // The helper could not be written or started: the upgrade ends with a message.
  void HandOverFailed();
  void StopTransfer();
  void DeleteDownloads();
  std::string ProgramFolder();
  // Deletes the ".uTMP" and ".uPART" files earlier upgrades left in the program's folder.
  void RemoveLeftovers();
  void ReleaseUpgrade();
  void LostFile(int errorCode);
  // The check found no information file, or none a sane publisher would write.
  void NoInfoFile();
  TDateTime Today() const;
  bool Shows(TnvNuvelleShowMessages flag) const { return (ShowMessages & flag) != 0; }
  bool Signed() const { return !services_.publisherKey.empty(); }
  // Ends a signed upgrade that must not go on: its downloads are deleted, the message shown.
  void RefuseUpgrade(const std::string& message);
  // Whether the file just downloaded is the one the publisher signed.
  bool DownloadMatchesSignature();

  void HeaderInfo(std::int64_t contentLength, TDateTime lastModified, bool& Continue);
  void Done(TnvStream* data);
  void Progress(std::int64_t contentLength, std::int64_t bytesRead, std::int64_t elapsed,
                std::int64_t left, std::uint8_t percents, float rate);
  void AnyError();
  void ConnectionLost();
  void HTTPError(int code);
  void NoResponse();
  void AuthenticationRequest(const std::string& realm, bool& tryAgain);

  ui::TApplication& app_;
  TNuvelleServices services_;
  TUpgradeDialogs dialogs_;
  ui::TTimer checkTimer_;
  std::string helperPath_;
  std::string restartParams_ = kDefaultRestartParams;
  bool autoCheck_ = false;
  bool checkingInfo_ = false;
  bool aborted_ = false;
  bool autoCheckStarted_ = false;
  bool autoCheckMode_ = false;
  bool fileFailed_ = false;  // this file already ended as a lost file
  bool storedAny_ = false;   // this upgrade stored at least one file
  TnvUpgradeMethod resolvedMethod_ = TnvUpgradeMethod::umSelfUpgrade;
  std::vector<std::string> fileList_;
  std::vector<std::pair<std::string, TFileDigest>> signedFiles_;  // by address
  std::vector<std::string> downloaded_;  // this upgrade's files, partial and complete
  std::vector<std::string> completed_;   // names of the ".uTMP" files it completed, in order
  bool upgradeLocked_ = false;           // this copy holds the upgrade lock
  std::size_t currentFileIndex_ = 0;
  std::string currentLocalFile_;
  std::string currentPartFile_;
  TDateTime currentFileTime_ = 0;
};

// The progress of the whole upgrade: the file's share of its own progress plus the share of the
// files before it, as a byte (the second of four files at 50 % gives 37).
std::uint8_t TotalPercentsDone(std::uint8_t percentsDone, std::size_t fileIndex,
                               std::size_t fileCount);

}  // namespace telvix

namespace telvix {

// The bar's upgrade component, with its design values: the information file at `infoFileURL`,
// the running build dated as configured (TELVIX_VERSION_DATE), the one-file list and the upgrade
// message.
std::unique_ptr<TnvNuvelle> MakeBarUpgrade(ui::TApplication& app, TNuvelleServices services,
                                           const std::string& infoFileURL);

}  // namespace telvix
