// The upgrade's dialogs: the question whether to upgrade, the download wizard and the password
// dialog, worded from the selected language block. Each exists at most once at a time: its slot
// is empty or holds the open instance, which is created on first use and freed when closed.
#pragma once

#include <memory>
#include <string>

#include "ui/Application.h"
#include "ui/Controls.h"
#include "ui/Form.h"

namespace telvix {

// What the dialogs need of the upgrade controller.
class IUpgradeDialogHost {
 public:
  IUpgradeDialogHost() = default;
  IUpgradeDialogHost(const IUpgradeDialogHost&) = delete;
  IUpgradeDialogHost& operator=(const IUpgradeDialogHost&) = delete;
  virtual void AbortUpgrade() = 0;
  // The user name the next request sends.
  virtual std::string CurrentUsername() const = 0;
  // What the password dialog's OK stores for the next requests.
  virtual void StoreCredentials(const std::string& user, const std::string& password) = 0;
  // The address being fetched now.
  virtual std::string CurrentURL() const = 0;
  // Wizard settings.
  virtual bool WizardStayOnTop() const = 0;
  // A picture (resource name) in place of the wizard's own side picture; empty for none.
  virtual std::string WizardPicture() const = 0;

 protected:
  ~IUpgradeDialogHost() = default;
};

// "Application update wizard: a newer version was released…". A message too long for the
// screen goes into MessageMemo, which scrolls; Label1 then keeps the text before it and
// QuestionLab the text after it (the question itself).
class TnvNuvelleUpgradeMessageForm : public ui::TForm {
 public:
  explicit TnvNuvelleUpgradeMessageForm(ui::TApplication& app);
  ui::TLabel Label1{*this, "Label1"};
  ui::TMemo MessageMemo{*this, "MessageMemo"};
  ui::TLabel QuestionLab{*this, "QuestionLab"};
  ui::TImage Icon{*this, "Icon"};
  ui::TPanel BottomPanel{*this, "BottomPanel"};
  ui::TButton YesBtn{BottomPanel, "YesBtn"};
  ui::TButton LaterBtn{BottomPanel, "LaterBtn"};
};

// The download wizard: shown while the files of an upgrade download, modeless.
class TnvNuvelleWizardForm : public ui::TForm {
 public:
  TnvNuvelleWizardForm(ui::TApplication& app, IUpgradeDialogHost& host);

  ui::TPanel Panel1{*this, "Panel1"};
  ui::TImage Image1{Panel1, "Image1"};
  ui::TLabel WizardTitle{*this, "WizardTitle"};
  ui::TLabel AfterNote{*this, "AfterNote"};
  ui::TGroupBox LCurrentFile{*this, "LCurrentFile"};
  ui::TLabel LDownloadingFileFrom{LCurrentFile, "LDownloadingFileFrom"};
  ui::TEdit FileURL{LCurrentFile, "FileURL"};
  ui::TLabel FileSizeLab{LCurrentFile, "FileSizeLab"};
  ui::TLabel TransferRateLab{LCurrentFile, "TransferRateLab"};
  ui::TLabel EstimatedTimeLeftLab{LCurrentFile, "EstimatedTimeLeftLab"};
  ui::TProgressBar ProgressCurrentFile{LCurrentFile, "ProgressCurrentFile"};
  ui::TGroupBox LAllFiles{*this, "LAllFiles"};
  ui::TLabel AllDownloading{LAllFiles, "AllDownloading"};
  ui::TProgressBar ProgressAllFiles{LAllFiles, "ProgressAllFiles"};
  ui::TBevel Bevel1{*this, "Bevel1"};
  ui::TLabel AboutShadow{*this, "AboutShadow"};
  ui::TLabel AboutLabel{*this, "AboutLabel"};
  ui::TButton FinishBtn{*this, "FinishBtn"};
  ui::TButton CancelBtn{*this, "CancelBtn"};

  // Switches to the completed page.
  void ShowCompleted();

 private:
  IUpgradeDialogHost& host_;
  bool finishing_ = false;  // closed by the finish button: no question
};

class TnvNuvellePasswordForm : public ui::TForm {
 public:
  explicit TnvNuvellePasswordForm(ui::TApplication& app);
  ui::TLabel Label1{*this, "Label1"};
  ui::TImage Image1{*this, "Image1"};
  ui::TPanel BottomPanel{*this, "BottomPanel"};
  ui::TLabel UsernameLab{BottomPanel, "UsernameLab"};
  ui::TLabel PasswordLab{BottomPanel, "PasswordLab"};
  ui::TEdit UsernameEdit{BottomPanel, "UsernameEdit"};
  ui::TEdit PasswordEdit{BottomPanel, "PasswordEdit"};
  ui::TButton OKBtn{BottomPanel, "OKBtn"};
  ui::TButton CancelBtn{BottomPanel, "CancelBtn"};
};

class TUpgradeDialogs {
 public:
  TUpgradeDialogs(ui::TApplication& app, IUpgradeDialogHost& host) : app_(app), host_(host) {}
  TUpgradeDialogs(const TUpgradeDialogs&) = delete;
  TUpgradeDialogs& operator=(const TUpgradeDialogs&) = delete;
  ~TUpgradeDialogs();

  // The question: true only for Yes.
  bool AskUpgrade(const std::string& message);
  void ShowWizard();
  void ShowCompleted();
  // Runs the program's messages until the wizard is closed.
  void WaitForWizard();
  // True only for OK, which stored the entered user name and password into the host.
  bool AskPassword();
  // An error box captioned "Application update wizard".
  void ShowUpgradeError(const std::string& text);
  // Frees the question dialog and the wizard when they are open.
  void CloseQuestionAndWizard();

  // The open wizard; null when it is not open.
  TnvNuvelleWizardForm* Wizard() const {
    return wizard_ && wizard_->Visible() ? wizard_.get() : nullptr;
  }
  TnvNuvelleUpgradeMessageForm* Question() const { return question_.get(); }
  TnvNuvellePasswordForm* Password() const { return password_.get(); }

 private:
  ui::TApplication& app_;
  IUpgradeDialogHost& host_;
  std::unique_ptr<TnvNuvelleUpgradeMessageForm> question_;
  std::unique_ptr<TnvNuvelleWizardForm> wizard_;
  std::unique_ptr<TnvNuvellePasswordForm> password_;
};

// The application title as the question shows it: the stand-in text when the title is still the
// development tool's default.
std::string QuestionTitle(const std::string& applicationTitle);

}  // namespace telvix
