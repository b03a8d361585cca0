#include "upgrade/dialogs/UpgradeDialogs.h"

#include <algorithm>
#include <initializer_list>

#include "upgrade/lang/LanguageTables.h"
#include "upgrade/utils/nvUtils.h"

namespace telvix {

namespace {

// The dialogs' own font: "MS Sans Serif", 8 points at 96 pixels per inch.
ui::TFont DialogFont(int height = 11, ui::TColor color = ui::clWindowText) {
  ui::TFont font;
  font.Name = "MS Sans Serif";
  font.Height = height;
  font.Color = color;
  return font;
}

// The wizard is designed at 120 pixels per inch and shown at 96.
int Scaled(int designPixels) { return (designPixels * 96 + 60) / 120; }

void Place(ui::TControl& c, int left, int top, int width, int height) {
  c.SetBounds(left, top, width, height);
}

void PlaceScaled(ui::TControl& c, int left, int top, int width, int height) {
  c.SetBounds(Scaled(left), Scaled(top), Scaled(width), Scaled(height));
}

// A label whose size follows its text.
void AutoLabel(ui::TLabel& label, int left, int top, const ui::TFont& font) {
  label.SetFont(font);
  label.SetBounds(left, top, 0, font.Height + 2);
  label.SetAutoSize(true);
}

void Button(ui::TButton& b, int left, int top, int width, int height, ui::TModalResult result,
            bool isDefault, bool isCancel) {
  b.SetBounds(left, top, width, height);
  b.SetFont(DialogFont());
  b.SetModalResult(result);
  b.SetDefaultCancel(isDefault, isCancel);
}

constexpr int kQuestionWidth = 318;
constexpr int kQuestionBottom = 45;
// Between a long message's box and the text above and below it.
constexpr int kMessageGap = 6;
constexpr int kPasswordWidth = 297;
constexpr int kPasswordBottom = 98;

}  // namespace

std::string QuestionTitle(const std::string& applicationTitle) {
  if (applicationTitle.find(LoadTableString(kDefaultTitleId)) != std::string::npos) {
    return LoadTableString(kAppTitleStandInId);
  }
  return applicationTitle;
}

TnvNuvelleUpgradeMessageForm::TnvNuvelleUpgradeMessageForm(ui::TApplication& app)
    : TForm(app, "nvNuvelleUpgradeMessageForm") {
  SetBorder(ui::TFormBorderStyle::bsSingle, ui::biSystemMenu);
  SetPosition(ui::TPosition::poScreenCenter);
  SetStayOnTop(true);
  SetBounds(0, 0, kQuestionWidth, 119);
  SetFont(DialogFont());
  Label1.SetFont(DialogFont());
  Label1.SetBounds(45, 5, kQuestionWidth - 45 - 11, 13);
  Label1.SetWordWrap(true);
  Label1.SetAutoSize(true);
  MessageMemo.SetFont(DialogFont());
  MessageMemo.SetVisible(false);
  QuestionLab.SetFont(DialogFont());
  QuestionLab.SetWordWrap(true);
  QuestionLab.SetAutoSize(true);
  QuestionLab.SetVisible(false);
  Icon.SetBounds(15, 13, 32, 32);
  Icon.SetPicture("upgrade/question.png", false);
  Button(YesBtn, 78, 13, 75, 23, ui::mrYes, true, false);
  Button(LaterBtn, 167, 13, 75, 23, ui::mrNo, false, true);
}

TnvNuvelleWizardForm::TnvNuvelleWizardForm(ui::TApplication& app, IUpgradeDialogHost& host)
    : TForm(app, "nvNuvelleWizardForm"), host_(host) {
  SetBorder(ui::TFormBorderStyle::bsSingle, ui::biSystemMenu);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, Scaled(570), Scaled(346));
  const ui::TFont font = DialogFont(Scaled(14));
  SetFont(font);

  PlaceScaled(Panel1, 12, 12, 148, 271);
  Panel1.SetLowered(true);
  Image1.SetBounds(1, 1, Panel1.Width() - 2, Panel1.Height() - 2);
  Image1.SetPicture("upgrade/wizard.bmp", true);

  ui::TFont title = DialogFont(Scaled(23));
  title.Name = "Times New Roman";
  title.Bold = true;
  title.Italic = true;
  AutoLabel(WizardTitle, Scaled(167), Scaled(12), title);
  AfterNote.SetFont(font);
  PlaceScaled(AfterNote, 167, 54, 393, 16);
  AfterNote.SetWordWrap(true);

  PlaceScaled(LCurrentFile, 167, 42, 393, 154);
  LCurrentFile.SetFont(font);
  AutoLabel(LDownloadingFileFrom, Scaled(7), Scaled(17), font);
  PlaceScaled(FileURL, 12, 34, 371, 16);
  FileURL.SetStyle(false, true, true);  // every typed key is discarded
  FileURL.SetColor(ui::clBtnFace);
  FileURL.SetFont(DialogFont(Scaled(15), ui::clHighlight));
  for (auto [label, top] : {std::pair{&FileSizeLab, 54}, std::pair{&TransferRateLab, 74},
                            std::pair{&EstimatedTimeLeftLab, 94}}) {
    AutoLabel(*label, Scaled(7), Scaled(top), font);
  }
  PlaceScaled(ProgressCurrentFile, 7, 118, 378, 27);

  PlaceScaled(LAllFiles, 167, 199, 393, 83);
  LAllFiles.SetFont(font);
  AutoLabel(AllDownloading, Scaled(7), Scaled(20), font);
  PlaceScaled(ProgressAllFiles, 7, 47, 378, 27);

  PlaceScaled(Bevel1, 12, 293, 550, 16);
  // An engraved text: a highlight copy one pixel right and below, the shadow-coloured text on it.
  AutoLabel(AboutShadow, Scaled(38), Scaled(288), DialogFont(Scaled(15), ui::clBtnHighlight));
  AboutShadow.SetTransparent(true);
  AutoLabel(AboutLabel, Scaled(37), Scaled(287), DialogFont(Scaled(15), ui::clBtnShadow));
  AboutLabel.SetTransparent(true);

  PlaceScaled(FinishBtn, 364, 305, 93, 31);
  FinishBtn.SetFont(font);
  FinishBtn.SetEnabled(false);
  PlaceScaled(CancelBtn, 468, 305, 92, 31);
  CancelBtn.SetFont(font);
  CancelBtn.SetDefaultCancel(true, true);  // Enter and Escape both press it

  FinishBtn.OnClick = [this](auto&) {
    finishing_ = true;
    Close();
  };
  CancelBtn.OnClick = [this](auto&) { Close(); };
  // Closing other than by the finish button asks first; Yes closes, then aborts the upgrade.
  OnCloseQuery = [this](auto&, bool& canClose) {
    if (finishing_) return;
    // Nothing the download reports runs until the user has answered: it waits where it is, and
    // goes on after No.
    const auto hold = App().HoldHandOffs();
    canClose = App().MessageBox(LangString(Msg::AbortQuestion), App().Title(),
                                ui::MB_YESNO | ui::MB_ICONQUESTION) == ui::IDYES;
  };
  OnClose = [this](auto&, ui::TCloseAction&) {
    if (!finishing_) host_.AbortUpgrade();
  };
}

void TnvNuvelleWizardForm::ShowCompleted() {
  WizardTitle.SetCaption(LangString(Msg::WizardTitleCompleted));
  AfterNote.SetAutoSize(true);
  AfterNote.SetCaption(FormatLangString(Msg::CompletedNote, App().Title()));
  LCurrentFile.SetVisible(false);
  LAllFiles.SetVisible(false);
  CancelBtn.SetEnabled(false);
  FinishBtn.SetCaption(LangString(Msg::OkButton));
  FinishBtn.SetEnabled(true);
  FinishBtn.SetFocus();
}

TnvNuvellePasswordForm::TnvNuvellePasswordForm(ui::TApplication& app)
    : TForm(app, "nvNuvellePasswordForm") {
  SetBorder(ui::TFormBorderStyle::bsSingle, ui::biSystemMenu);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, kPasswordWidth, 141);
  SetFont(DialogFont());
  Label1.SetFont(DialogFont());
  Label1.SetBounds(45, 5, kPasswordWidth - 45 - 11, 13);
  Label1.SetWordWrap(true);
  Label1.SetAutoSize(true);
  Image1.SetBounds(7, 5, 32, 32);
  Image1.SetPicture("upgrade/password.png", false);
  AutoLabel(UsernameLab, 45, 14, DialogFont());
  AutoLabel(PasswordLab, 45, 38, DialogFont());
  Place(UsernameEdit, 122, 10, 157, 21);
  UsernameEdit.SetFont(DialogFont());
  Place(PasswordEdit, 122, 34, 157, 21);
  PasswordEdit.SetFont(DialogFont());
  PasswordEdit.SetStyle(true, false, false);
  Button(OKBtn, 114, 68, 75, 23, ui::mrOk, true, false);
  Button(CancelBtn, 204, 68, 75, 23, ui::mrCancel, false, true);
}

TUpgradeDialogs::~TUpgradeDialogs() = default;

namespace {

// Puts the bottom panel under the content, which ends at `contentBottom`, and makes the client
// area end with it.
void FitBelow(ui::TForm& form, int contentBottom, ui::TPanel& bottom, int bottomHeight) {
  const int height = contentBottom + bottomHeight;
  form.SetBounds(form.Left(), form.Top(), form.Width(), height);
  bottom.SetBounds(0, height - bottomHeight, form.Width(), bottomHeight);
}

void FitBelowLabel(ui::TForm& form, const ui::TLabel& label, ui::TPanel& bottom, int bottomHeight) {
  FitBelow(form, label.Top() + label.Height(), bottom, bottomHeight);
}

// The tallest the question may be: 60% of the screen's work area (of a 768-pixel screen when
// the toolkit cannot tell), so that the window with its frame and buttons stays on the screen.
int QuestionHeightLimit(ui::IToolkit& toolkit) {
  const int screen = toolkit.WorkAreaSize().Y;
  return (screen > 0 ? screen : 768) * 60 / 100;
}

// Lays the question out for a message that does not fit: the sentence before the message in
// Label1, the message in the scrolling box, the question after it in QuestionLab, the whole
// form as tall as `limit` allows.
void ShowMessageInBox(TnvNuvelleUpgradeMessageForm& q, const std::string& title,
                      const std::string& message, int limit) {
  // Where the message goes in the language's sentence. No language text holds this mark.
  const std::string mark = "\x01\x02";
  const std::string text = FormatLangString(Msg::NewerVersionQuestion, title, mark);
  const std::size_t at = text.find(mark);
  std::string before = at == std::string::npos ? std::string() : text.substr(0, at);
  std::string after = at == std::string::npos ? text : text.substr(at + mark.size());
  // The line breaks around the message belong to it; the box stands in for them.
  before.erase(before.find_last_not_of("\r\n") + 1);
  after.erase(0, std::min(after.find_first_not_of("\r\n"), after.size()));

  const int width = q.Label1.Width();
  const int left = q.Label1.Left();
  q.Label1.SetCaption(before);
  q.Label1.SetVisible(!before.empty());
  const int boxTop =
      before.empty() ? q.Label1.Top() : q.Label1.Top() + q.Label1.Height() + kMessageGap;
  q.QuestionLab.SetBounds(left, 0, width, q.QuestionLab.Height());
  q.QuestionLab.SetCaption(after);
  q.QuestionLab.SetVisible(!after.empty());
  const int below = after.empty() ? kMessageGap : q.QuestionLab.Height() + 2 * kMessageGap;
  // At least a few lines of the message, however small the screen.
  const int fewLines = 4 * q.MessageMemo.Font().Height + 8;
  const int boxHeight = std::max(fewLines, limit - kQuestionBottom - below - boxTop);
  q.MessageMemo.SetBounds(left, boxTop, width, boxHeight);
  q.MessageMemo.SetText(message);
  q.MessageMemo.SetVisible(true);
  q.QuestionLab.SetTop(boxTop + boxHeight + kMessageGap);
  FitBelow(q, boxTop + boxHeight + below, q.BottomPanel, kQuestionBottom);
}

}  // namespace

bool TUpgradeDialogs::AskUpgrade(const std::string& message) {
  const std::string title = QuestionTitle(app_.Title());
  if (!question_) question_ = std::make_unique<TnvNuvelleUpgradeMessageForm>(app_);
  TnvNuvelleUpgradeMessageForm& q = *question_;
  const std::string shown = message.empty() ? message : "\n" + message + "\n";
  q.Label1.SetBounds(q.Label1.Left(), q.Label1.Top(), q.Width() - q.Label1.Left() - 11,
                     q.Label1.Height());
  q.Label1.SetCaption(FormatLangString(Msg::NewerVersionQuestion, title, shown));
  q.SetCaption(LangString(Msg::DialogCaption));
  q.YesBtn.SetCaption(LangString(Msg::YesButton));
  q.LaterBtn.SetCaption(LangString(Msg::LaterButton));
  const int limit = QuestionHeightLimit(app_.Toolkit());
  if (q.Label1.Top() + q.Label1.Height() + kQuestionBottom > limit) {
    ShowMessageInBox(q, title, message, limit);
  } else {
    FitBelowLabel(q, q.Label1, q.BottomPanel, kQuestionBottom);
  }
  const bool yes = q.ShowModal() == ui::mrYes;
  question_.reset();
  return yes;
}

void TUpgradeDialogs::ShowWizard() {
  if (wizard_ && !wizard_->Visible()) wizard_.reset();  // closed earlier: its slot is free
  if (!wizard_) wizard_ = std::make_unique<TnvNuvelleWizardForm>(app_, host_);
  TnvNuvelleWizardForm& w = *wizard_;
  const std::string about = " " + LoadTableString(kEngravedLabelId) + " ";
  w.AboutLabel.SetCaption(about);
  w.AboutShadow.SetCaption(about);
  w.SetStayOnTop(host_.WizardStayOnTop());
  if (const std::string picture = host_.WizardPicture(); !picture.empty()) {
    w.Image1.SetPicture(picture, true);
  }
  w.EstimatedTimeLeftLab.SetCaption(LangString(Msg::Preparing));
  w.SetCaption(LangString(Msg::DialogCaption));
  w.WizardTitle.SetCaption(LangString(Msg::WizardTitleDownloading));
  w.LCurrentFile.SetCaption(" " + LangString(Msg::CurrentFileGroup) + " ");
  w.LAllFiles.SetCaption(" " + LangString(Msg::AllFilesGroup) + " ");
  w.LDownloadingFileFrom.SetCaption(LangString(Msg::DownloadingFromLabel));
  w.FinishBtn.SetCaption(LangString(Msg::NextButton));
  w.CancelBtn.SetCaption(LangString(Msg::CancelButton));
  w.Show();
}

void TUpgradeDialogs::ShowCompleted() {
  if (wizard_ && wizard_->Visible()) wizard_->ShowCompleted();
}

void TUpgradeDialogs::WaitForWizard() {
  if (wizard_ && wizard_->Visible()) {
    wizard_->FinishBtn.SetFocus();
    wizard_->WaitUntilClosed();
  }
}

bool TUpgradeDialogs::AskPassword() {
  if (!password_) password_ = std::make_unique<TnvNuvellePasswordForm>(app_);
  TnvNuvellePasswordForm& p = *password_;
  p.Label1.SetCaption(
      FormatLangString(Msg::PasswordRequest, ExtractURLFileName(host_.CurrentURL())));
  p.SetCaption(LangString(Msg::PasswordCaption));
  p.UsernameLab.SetCaption(LangString(Msg::UserNameLabel));
  p.UsernameEdit.SetText(host_.CurrentUsername());
  p.PasswordLab.SetCaption(LangString(Msg::PasswordLabel));
  p.PasswordEdit.SetText("");
  p.OKBtn.SetCaption(LangString(Msg::OkButton));
  p.CancelBtn.SetCaption(LangString(Msg::CancelButton));
  p.OKBtn.OnClick = [this, &p](auto&) {
    host_.StoreCredentials(p.UsernameEdit.Text(), p.PasswordEdit.Text());
  };
  FitBelowLabel(p, p.Label1, p.BottomPanel, kPasswordBottom);
  const bool ok = p.ShowModal() == ui::mrOk;
  password_.reset();
  return ok;
}

void TUpgradeDialogs::ShowUpgradeError(const std::string& text) {
  app_.MessageBox(text, LangString(Msg::DialogCaption), ui::MB_OK | ui::MB_ICONERROR);
}

void TUpgradeDialogs::CloseQuestionAndWizard() {
  // Only the wizard can be open here: the question lives inside its own modal call.
  if (wizard_) {
    wizard_->OnCloseQuery = nullptr;
    wizard_->OnClose = nullptr;
    wizard_->Hide();
  }
}

}  // namespace telvix
