#include "upgrade/Nuvelle.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "os/Files.h"
#include "os/Resources.h"
#include "telvix/Endpoints.h"
#include "text/Utf8.h"
#include "ui/Application.h"
#include "ui/Form.h"
#include "upgrade/helper/UpgradeFiles.h"

namespace telvix {

namespace {

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

std::string FileNamePart(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A file's SHA-256, read in pieces; empty when it cannot be read.
std::optional<TSha256> HashFile(os::ICrypto& crypto, const std::string& path) {
  std::ifstream in(std::filesystem::path(std::u8string(path.begin(), path.end())),
                   std::ios::binary);
  if (!in) return std::nullopt;
  const std::unique_ptr<os::ISha256> hasher = crypto.NewSha256();
  std::string buffer(std::size_t{1} << 16, '\0');
  while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
    hasher->Update(std::string_view(buffer.data(), static_cast<std::size_t>(in.gcount())));
  }
  if (in.bad()) return std::nullopt;
  return hasher->Finish();
}

}  // namespace

TSignatureVerifier TnvNuvelle::SignatureVerifier() const {
  if (services_.publisherKey.empty()) return nullptr;
  return [crypto = services_.platform.crypto, key = services_.publisherKey](
             std::string_view message, std::span<const std::uint8_t> signature) {
    return crypto->VerifyEcdsaP256(key, message, signature);
  };
}

std::uint8_t TotalPercentsDone(std::uint8_t percentsDone, std::size_t fileIndex,
                               std::size_t fileCount) {
  const int count = static_cast<int>(fileCount);
  const int total = (count > 0 ? percentsDone / count : 0) +
                    Percent(static_cast<double>(fileIndex), static_cast<double>(count));
  return static_cast<std::uint8_t>(total % 256);
}

void TnvNuvelleWizard::SetLanguage(TnvNuvelleLanguage language) {
  language_ = language;
  SelectLanguage(language, systemLanguageId_);
}

TnvNuvelle::TnvNuvelle(ui::TApplication& app, TNuvelleServices services, std::string name)
    : TnvCustomHTTP(app, services.platform, std::move(name)),
      app_(app),
      services_(std::move(services)),
      dialogs_(app, *this),
      checkTimer_(services_.owner, Name() + ".CheckTimer") {
  SetHideOutputFile(true);
  OnHeaderInfo = [this](auto&, const std::string&, const std::string&, const std::string&,
                        const std::string&, const std::string&, std::int64_t length, TDateTime,
                        TDateTime lastModified, TDateTime, bool& Continue) {
    if (!checkingInfo_) HeaderInfo(length, lastModified, Continue);
  };
  OnDone = [this](auto&, const std::string&, std::int64_t, TnvStream* data) { Done(data); };
  OnSkipped = [this](auto&) { DownloadNextFile(false); };
  OnTransferProgress = [this](auto&, const std::string&, std::int64_t length, std::int64_t read,
                              std::int64_t elapsed, std::int64_t left, std::uint8_t percents,
                              float rate, TnvStream*) {
    if (!checkingInfo_) Progress(length, read, elapsed, left, percents, rate);
  };
  OnConnectionLost = [this](auto&, const std::string&, std::int64_t, std::int64_t, TnvStream*) {
    ConnectionLost();
  };
  OnHTTPError = [this](auto&, int code, TnvStream*) { HTTPError(code); };
  OnNoResponse = [this](auto&) { NoResponse(); };
  OnAuthenticationRequest = [this](auto&, const std::string& realm, bool& tryAgain) {
    AuthenticationRequest(realm, tryAgain);
  };
  OnAnyError = [this](auto&) { AnyError(); };

  helperPath_ = services_.platform.files->HelperPath();
  services_.platform.files->DeleteFile(helperPath_);  // a helper left by an earlier upgrade
  VersionDate = FormatVersionDate(Today());
  Wizard.systemLanguageId_ = services_.systemLanguageId;
  Wizard.SetLanguage(TnvNuvelleLanguage::wlAuto);
  checkTimer_.SetEnabled(false);
  checkTimer_.SetInterval(kAutoCheckInterval);
  checkTimer_.OnTimer = [this](auto&) { CheckTimerFired(); };
}

TnvNuvelle::~TnvNuvelle() {
  checkTimer_.SetEnabled(false);
  ReleaseUpgrade();
  dialogs_.CloseQuestionAndWizard();
}

void TnvNuvelle::Loaded() {
  if (OnAfterRestart && services_.firstParameter == restartParams_) OnAfterRestart(*this);
}

TDateTime TnvNuvelle::Today() const {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const double utc = kUnixEpoch + std::chrono::duration<double>(now).count() / 86400.0;
  return std::floor(UTCToLocal(*services_.platform.timeZone, utc));
}

void TnvNuvelle::SetAutoCheck(bool on) {
  if (on == autoCheck_) return;
  autoCheck_ = on;
  RestartCheckTimer();
}

void TnvNuvelle::RestartCheckTimer() {
  checkTimer_.SetEnabled(false);
  if (autoCheck_ && !autoCheckStarted_) checkTimer_.SetEnabled(true);
}

void TnvNuvelle::CheckTimerFired() {
  if (!IsOnline(*services_.platform.network) || !autoCheck_)
    return;  // offline: the timer fires again later
  autoCheckStarted_ = true;
  RestartCheckTimer();
  CheckForUpgrade();
  autoCheckMode_ = true;
}

void TnvNuvelle::SetCheckingInfo(bool on) {
  checkingInfo_ = on;
  SetUseCache(!on);  // the information file always comes fresh from the server
}

void TnvNuvelle::CheckForUpgrade() {
  if (Busy()) return;
  // Nothing of an earlier check carries over: how its files ended belongs to that check.
  aborted_ = false;
  autoCheckMode_ = false;
  fileFailed_ = false;
  SetCheckingInfo(true);
  SetURL(InfoFileURL);
  SetOutputFileName("");
  Read();
}

void TnvNuvelle::AbortUpgrade() {
  aborted_ = true;
  StopTransfer();  // deletes this upgrade's downloads
  if (OnAborted) OnAborted(*this);
}

void TnvNuvelle::DeleteDownloads() {
  // An upgrade that ends without installing leaves nothing behind: not even a complete file of
  // it may be installed later by another upgrade's helper.
  for (const std::string& file : downloaded_) services_.platform.files->DeleteFile(file);
  downloaded_.clear();
  completed_.clear();
  ReleaseUpgrade();
}

void TnvNuvelle::StopTransfer() {
  Abort();
  dialogs_.CloseQuestionAndWizard();
  // A download that stops here is never finished: its files, partial or complete, go.
  if (!checkingInfo_) DeleteDownloads();
  ReleaseUpgrade();
}

void TnvNuvelle::ReleaseUpgrade() {
  if (!upgradeLocked_) return;
  upgradeLocked_ = false;
  services_.platform.files->ReleaseUpgradeLock();
}

std::string TnvNuvelle::ProgramFolder() {
  const std::string program = services_.platform.files->ProgramPath();
  const std::size_t slash = program.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : program.substr(0, slash + 1);
}

std::string TnvNuvelle::LocalFileFor(const std::string& url) {
  return ProgramFolder() + ExtractURLFileName(url) + std::string(kDownloadSuffix);
}

void TnvNuvelle::RemoveLeftovers() {
  // Whatever earlier upgrades left, complete or not, was never meant for this one.
  const std::string folder = ProgramFolder();
  for (const std::string& name : services_.platform.files->ListFiles(folder)) {
    if (name.ends_with(kDownloadSuffix) || name.ends_with(kPartialSuffix)) {
      services_.platform.files->DeleteFile(folder + name);
    }
  }
}

void TnvNuvelle::Done(TnvStream* data) {
  if (checkingInfo_) {
    ProcessInfoFile(data != nullptr ? data->ReadAll() : std::string());
    return;
  }
  // A body sent without a length arrives in memory; it is stored like any other.
  if (data != nullptr) {
    const TStored stored = StoreBody(*data);
    if (stored == TStored::CannotCreate) {
      LostFile(StatusCode());
      return;
    }
    if (stored == TStored::DiskFull) {
      DiskFull();
      return;
    }
  }
  if (currentFileTime_ != 0) {
    SetFileTimes(services_.platform, currentPartFile_, -1, currentFileTime_, currentFileTime_);
  }
  // A signed build checks each file as soon as it is complete: one that is not the file the
  // publisher signed ends the upgrade before anything else is fetched.
  if (Signed() && !DownloadMatchesSignature()) {
    RefuseUpgrade(FormatLangString(Msg::DownloadNotAsSigned, ExtractURLFileName(URL())));
    return;
  }
  // Only now, complete and checked, does it carry the name of a file to install.
  if (!services_.platform.files->RenameFile(currentPartFile_, currentLocalFile_)) {
    services_.platform.files->DeleteFile(currentPartFile_);
    LostFile(StatusCode());
    return;
  }
  const std::string completed = FileNamePart(currentLocalFile_);
  if (std::find(completed_.begin(), completed_.end(), completed) == completed_.end()) {
    completed_.push_back(completed);
  }
  storedAny_ = true;
  if (OnFileDone) OnFileDone(*this, currentLocalFile_);
  DownloadNextFile(false);
}

TnvNuvelle::TStored TnvNuvelle::StoreBody(TnvStream& data) {
  std::unique_ptr<TnvFileStream> file = TnvFileStream::Create(currentPartFile_);
  if (!file) return TStored::CannotCreate;
  if (HideOutputFile()) services_.platform.files->MarkHiddenTemporary(currentPartFile_);
  const std::string body = data.ReadAll();
  if (!file->Write(body.data(), body.size()) || !file->Flush()) {
    file.reset();
    services_.platform.files->DeleteFile(currentPartFile_);
    return TStored::DiskFull;
  }
  return TStored::Ok;
}

void TnvNuvelle::DiskFull() {
  // Nothing of an upgrade that ends here is left for another one to install.
  fileFailed_ = true;
  aborted_ = true;
  dialogs_.CloseQuestionAndWizard();
  DeleteDownloads();
  if (Shows(mConnLost)) {
    dialogs_.ShowUpgradeError(FormatLangString(Msg::DiskFull, ExtractURLFileName(URL())));
  }
  if (OnAborted) OnAborted(*this);
}

void TnvNuvelle::ProcessInfoFile(const std::string& body) {
  std::string_view part = body;
  signedFiles_.clear();
  downloaded_.clear();
  // Far more than any information file of ours holds: not one.
  if (body.size() > kMaxInfoFileSize) {
    NoInfoFile();
    return;
  }
  if (Signed()) {
    // Only what the publisher signed counts: every key is read from the signed part.
    const TSignedInfo info = VerifySignedInfo(body, SignatureVerifier());
    if (info.status == TSignedInfoStatus::TooManyFiles) {
      NoInfoFile();
      return;
    }
    if (info.status != TSignedInfoStatus::Ok) {
      RefuseUpgrade(LangString(Msg::NotSigned));
      return;
    }
    if (IsDowngrade(info.signedPart, VersionControl, VersionDate, VersionNumber, Today())) {
      RefuseUpgrade(LangString(Msg::OlderVersionOffered));
      return;
    }
    for (std::size_t i = 0; i < info.files.size() && i < info.digests.size(); ++i) {
      signedFiles_.emplace_back(info.files[i], info.digests[i]);
    }
    part = info.signedPart;
  }
  // The file is in the publisher's 8-bit code page unless it is UTF-8.
  const std::string text =
      IsValidUtf8(part) ? std::string(part) : services_.platform.text->DecodeCodePage(part).text;
  const TInfoKeys keys(text);
  std::optional<std::vector<std::string>> files = ReadBoundedFileList(keys);
  if (!files) {
    NoInfoFile();
    return;
  }
  fileList_ = std::move(*files);
  if (!IsNewerVersion(text, VersionControl, VersionDate, VersionNumber, Today()) ||
      fileList_.empty()) {
    if (OnNoUpdateAvailable) OnNoUpdateAvailable(*this);
    if (!autoCheckMode_ && Shows(mNoUpdateAvailable))
      dialogs_.ShowUpgradeError(LangString(Msg::NoNewerVersion));
    return;
  }
  bool canUpgrade = true;
  const std::string message(keys.Value("message", true));
  resolvedMethod_ = ReadUpgradeMethod(text);
  if (OnBeginUpgrade) OnBeginUpgrade(*this, message, resolvedMethod_, fileList_, canUpgrade);
  if (Signed()) {
    // A handler may change the list, but never add an address the publisher did not sign.
    for (const std::string& url : fileList_) {
      const bool listed = std::any_of(signedFiles_.begin(), signedFiles_.end(),
                                      [&](const auto& f) { return f.first == url; });
      if (!listed && resolvedMethod_ != TnvUpgradeMethod::umRedirectToURL) {
        RefuseUpgrade(LangString(Msg::NotSigned));
        return;
      }
    }
  }
  if (!canUpgrade || (Shows(mAskUpgrade) && !dialogs_.AskUpgrade(message))) {
    if (OnLaterUpgrade) OnLaterUpgrade(*this);
    return;
  }
  if (resolvedMethod_ == TnvUpgradeMethod::umRedirectToURL) {
    if (!fileList_.empty()) OpenURL(services_.platform, fileList_.front(), true);
    return;
  }
  DownloadNextFile(true);
}

void TnvNuvelle::DownloadNextFile(bool first) {
  if (first) {
    SetCheckingInfo(false);
    // One copy of the program upgrades it at a time; another one's check ends quietly, as a
    // check does while a transfer runs.
    if (!services_.platform.files->TakeUpgradeLock(services_.platform.files->ProgramPath())) return;
    upgradeLocked_ = true;
    RemoveLeftovers();
    currentFileIndex_ = 0;
    storedAny_ = false;
    completed_.clear();
    if (Wizard.Enabled) dialogs_.ShowWizard();
  } else {
    ++currentFileIndex_;
  }
  if (currentFileIndex_ < fileList_.size()) {
    const std::string& url = fileList_[currentFileIndex_];
    if (TnvNuvelleWizardForm* w = dialogs_.Wizard()) {
      w->FileURL.SetText(url);
      w->AllDownloading.SetCaption(FormatLangString(Msg::FileCounter,
                                                    static_cast<int>(currentFileIndex_) + 1,
                                                    static_cast<int>(fileList_.size())));
    }
    SetURL(url);
    const std::string name = ExtractURLFileName(url);
    currentLocalFile_ = LocalFileFor(url);
    currentPartFile_ = ProgramFolder() + name + std::string(kPartialSuffix);
    SetOutputFileName(currentPartFile_);
    currentFileTime_ = 0;
    fileFailed_ = false;
    if (!IsInstallableName(name)) {
      // An address that names no file, or a name that is no file of the program's folder
      // ("..", the helper's own), is neither downloaded nor installed.
      LostFile(0);
      return;
    }
    downloaded_.push_back(currentPartFile_);
    downloaded_.push_back(currentLocalFile_);
    Read();
    return;
  }
  if (!storedAny_) {
    // Every file was lost or passed over: there is nothing to install, and the completed page
    // and a restart would claim an upgrade that did not happen.
    AbortUpgrade();
    return;
  }
  // Written afresh each time, only where this user can write, never through a link; before the
  // completed page, which must not claim an upgrade that cannot be handed over.
  if (!services_.platform.files->WriteProgram(helperPath_, os::FindResource(kHelperResource))) {
    HandOverFailed();
    return;
  }
  if (dialogs_.Wizard() != nullptr) {
    dialogs_.ShowCompleted();
    dialogs_.WaitForWizard();
    if (aborted_) return;
  }
  if (OnEndUpgrade) OnEndUpgrade(*this);
  const char digit = resolvedMethod_ == TnvUpgradeMethod::umUseExternalSetup ? '1' : '0';
  LaunchReplacementHelper("+" + restartParams_ + digit);
}

void TnvNuvelle::LaunchReplacementHelper(const std::string& argument) {
  // The program's path and the restart argument are arguments of their own, whatever they
  // hold; then the downloads this upgrade completed, the only files the helper installs.
  std::vector<std::string> arguments{services_.platform.files->ProgramPath(), argument};
  arguments.insert(arguments.end(), completed_.begin(), completed_.end());
  if (!services_.platform.processes->Start(helperPath_, arguments)) {
    HandOverFailed();
    return;
  }
  if (OnDoOwnCloseAppMethod) {
    OnDoOwnCloseAppMethod(*this);
  } else {
    CloseApplication(app_);
  }
}

bool TnvNuvelle::DownloadMatchesSignature() {
  const auto signedFile = std::find_if(signedFiles_.begin(), signedFiles_.end(),
                                       [this](const auto& f) { return f.first == URL(); });
  if (signedFile == signedFiles_.end() || services_.publisherKey.empty()) return false;
  const std::int64_t size = GetFileSize64(currentPartFile_);
  const std::optional<TSha256> digest = HashFile(*services_.platform.crypto, currentPartFile_);
  return size >= 0 && digest &&
         CheckDownloadedFile(signedFile->second, static_cast<std::uint64_t>(size), *digest) ==
             TFileCheck::Ok;
}

void TnvNuvelle::HandOverFailed() {
  // Nothing will install the downloads: they go, and the program keeps running.
  services_.platform.files->DeleteFile(helperPath_);
  RefuseUpgrade(LangString(Msg::HelperFailed));
}

void TnvNuvelle::RefuseUpgrade(const std::string& message) {
  aborted_ = true;
  StopTransfer();  // deletes this upgrade's downloads
  dialogs_.ShowUpgradeError(message);
  if (OnAborted) OnAborted(*this);
}

void TnvNuvelle::HeaderInfo(std::int64_t contentLength, TDateTime lastModified, bool& Continue) {
  currentFileTime_ = lastModified;
  if (TnvNuvelleWizardForm* w = dialogs_.Wizard()) {
    w->FileSizeLab.SetCaption(
        FormatLangString(Msg::FileSize, static_cast<double>(contentLength) / 1024.0));
  }
  if (MiscFilesUpgrade == TnvMiscFilesUpgradeBehavior::mfuOnlyIfSizeDifferent &&
      contentLength != 0 && fileList_.size() > 1) {
    const std::string final =
        currentLocalFile_.substr(0, currentLocalFile_.size() - kDownloadSuffix.size());
    if (Upper(FileNamePart(final)) !=
        Upper(FileNamePart(services_.platform.files->ProgramPath()))) {
      const std::int64_t size = GetFileSize64(final);
      if (size >= 0) Continue = contentLength != size;  // unchanged companions are skipped
    }
  }
  if (OnFileStart) OnFileStart(*this, URL(), contentLength, lastModified, Continue);
}

void TnvNuvelle::Progress(std::int64_t contentLength, std::int64_t bytesRead, std::int64_t elapsed,
                          std::int64_t left, std::uint8_t percents, float rate) {
  const std::uint8_t totalPercents =
      TotalPercentsDone(percents, currentFileIndex_, fileList_.size());
  if (OnProgress) {
    OnProgress(*this, URL(), contentLength, bytesRead, elapsed, left, percents, totalPercents,
               rate);
  }
  if (TnvNuvelleWizardForm* w = dialogs_.Wizard()) {
    w->ProgressCurrentFile.SetPosition(percents);
    w->ProgressAllFiles.SetPosition(totalPercents);
    w->TransferRateLab.SetCaption(FormatLangString(Msg::TransferRate, static_cast<double>(rate)));
    w->EstimatedTimeLeftLab.SetCaption(
        FormatLangString(Msg::TimeLeft, static_cast<int>(left / 3600),
                         static_cast<int>((left / 60) % 60), static_cast<int>(left % 60)));
  }
}

void TnvNuvelle::AnyError() {
  // A file that arrived but cannot be stored (a folder the user cannot write, a name the file
  // system cannot hold) ends like a lost file, so the user can skip it or stop; otherwise the
  // wizard would wait for ever.
  // A body that did not fit on the disk is reported as such when the connection-lost event
  // follows, whatever a probe of the folder would say now.
  if (checkingInfo_ || fileFailed_ || StatusCode() != 200 || StoreFailed()) return;
  if (!services_.platform.files->CanCreateFile(currentPartFile_)) LostFile(StatusCode());
}

void TnvNuvelle::LostFile(int errorCode) {
  if (fileFailed_) return;
  fileFailed_ = true;
  bool continueUpgrade = false;
  if (OnLostFile) OnLostFile(*this, URL(), errorCode, continueUpgrade);
  if (Shows(mLostFile)) {
    continueUpgrade =
        app_.MessageBox(FormatLangString(Msg::FileLostQuestion, ExtractURLFileName(URL())),
                        LangString(Msg::Error) + " #" + std::to_string(errorCode),
                        ui::MB_YESNO | ui::MB_ICONWARNING) == ui::IDYES;
  }
  if (continueUpgrade) {
    DownloadNextFile(false);
  } else {
    AbortUpgrade();
  }
}

void TnvNuvelle::HTTPError(int code) {
  if (!checkingInfo_) {
    LostFile(code);
    return;
  }
  NoInfoFile();
}

void TnvNuvelle::NoInfoFile() {
  if (OnNoInfoFile) OnNoInfoFile(*this);
  if (Shows(mNoInfoFile)) dialogs_.ShowUpgradeError(LangString(Msg::InfoFileNotFound));
}

void TnvNuvelle::ConnectionLost() {
  if (fileFailed_) return;
  if (!checkingInfo_ && StoreFailed()) {
    DiskFull();  // the body arrived but did not fit on the disk: no lost connection
    return;
  }
  if (OnConnLost) OnConnLost(*this);
  if (Shows(mConnLost)) dialogs_.ShowUpgradeError(LangString(Msg::ConnectionLost));
  StopTransfer();
}

void TnvNuvelle::NoResponse() {
  const std::string host = HostName();
  if (OnHostUnreachable) OnHostUnreachable(*this, URL(), host);
  if (autoCheckMode_) {
    autoCheckStarted_ = false;  // try again ten seconds later, quietly
    RestartCheckTimer();
  } else if (Shows(mHostUnreachable)) {
    dialogs_.ShowUpgradeError(FormatLangString(Msg::HostUnreachable, "'http://" + host + "'"));
  }
  StopTransfer();
}

void TnvNuvelle::AuthenticationRequest(const std::string& realm, bool& tryAgain) {
  tryAgain = false;
  if (OnPasswordRequest) OnPasswordRequest(*this, realm, tryAgain);
  if (!tryAgain && Shows(mPasswordRequest)) tryAgain = dialogs_.AskPassword();
  if (!tryAgain) AbortUpgrade();
}

}  // namespace telvix

namespace telvix {

std::unique_ptr<TnvNuvelle> MakeBarUpgrade(ui::TApplication& app, TNuvelleServices services,
                                           const std::string& infoFileURL) {
  auto n = std::make_unique<TnvNuvelle>(app, std::move(services), "nvNuvelle1");
  n->InfoFileURL = infoFileURL;
  n->VersionDate = endpoints::kVersionDate;
  n->VersionDateAutoSet = true;
  n->InfoFile.Files = {endpoints::kNewBuildUrl};
  n->InfoFile.UpgradeMsg = "最新版本V5.0推出，更新了全部无效的电视节目";
  n->Loaded();
  return n;
}

}  // namespace telvix
