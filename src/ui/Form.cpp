/*
 * Implements forms. A form registers with the application when it is built, so the first one
 * constructed becomes the main form, and it unregisters when destroyed. Showing, the modal loop
 * and closing all go through the form's peer. ShowModal re-enters the peer's modal loop until
 * OnCloseQuery allows the close. Enter and Escape search the control tree for the matching default
 * or cancel button.
 */
#include "ui/Form.h"

#include "ui/Application.h"

namespace ui {

TForm::TForm(TApplication& app, std::string name)
    : TWinControl(nullptr, std::move(name)), app_(app) {
  SetVisible(false);  // every form starts hidden; the message loop shows the main form
  // Registration happens before the peer is created, so MainForm already answers for this form
  // when CreateForm runs.
  app_.RegisterForm(*this);
  Attach(app_.Toolkit().CreateForm(*this));
}

TForm::~TForm() { app_.UnregisterForm(*this); }

void TForm::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  Changed(TProp::Caption);
}

void TForm::SetBorder(TFormBorderStyle style, TBorderIcons icons) {
  borderStyle_ = style;
  borderIcons_ = icons;
  Changed(TProp::Border);
}

void TForm::SetStayOnTop(bool on) {
  stayOnTop_ = on;
  Changed(TProp::StayOnTop);
}

void TForm::SetIcon(std::string resource) {
  icon_ = std::move(resource);
  Changed(TProp::Icon);
}

void TForm::Show() {
  SetVisible(true);
  BringToFront();
  if (OnShow) app_.HandleEvent([this] { OnShow(*this); });
}

void TForm::BringToFront() { FormPeer().BringToFront(); }

void TForm::Minimize() { FormPeer().Minimize(); }

void TForm::StartSystemMove() { FormPeer().StartSystemMove(); }

namespace {

// The first visible, enabled button of the form (in creation order, depth first) that `match`
// accepts.
TButton* FindButton(const TWinControl& parent, bool (*match)(const TButton&)) {
  for (TControl* control : parent.Controls()) {
    // A hidden or disabled container skips its whole subtree, because this check comes before the
    // descent.
    if (!control->Visible() || !control->Enabled()) continue;
    if (auto* button = dynamic_cast<TButton*>(control); button != nullptr && match(*button)) {
      return button;
    }
    // A button that does not match is searched as a container too, since TButton is a TWinControl.
    if (auto* child = dynamic_cast<TWinControl*>(control)) {
      if (TButton* found = FindButton(*child, match)) return found;
    }
  }
  return nullptr;
}

}  // namespace

void TForm::DialogKey(TDialogKey key) {
  TButton* button = key == TDialogKey::Enter
                        ? FindButton(*this, [](const TButton& b) { return b.Default(); })
                        : FindButton(*this, [](const TButton& b) { return b.Cancel(); });
  if (button != nullptr) button->Click();
}

void TForm::ButtonClicked(const TButton& button) {
  if (button.ModalResult() != mrNone && modal_) SetModalResult(button.ModalResult());
}

void TForm::SetModalResult(TModalResult result) {
  modalResult_ = result;
  // Setting mrNone does not signal the peer, so the modal loop keeps running.
  if (modal_ && result != mrNone) FormPeer().ModalResultSet();
}

void TForm::WaitUntilClosed() {
  while (Visible()) FormPeer().RunModal();
}

TModalResult TForm::ShowModal() {
  modal_ = true;
  modalResult_ = mrNone;
  Show();
  for (;;) {
    FormPeer().RunModal();
    // OnCloseQuery refusing sets the result back to mrNone and loops; if the handler throws,
    // canClose stays true and the form closes.
    if (modalResult_ == mrNone) modalResult_ = mrCancel;  // hidden or closed from outside
    bool canClose = true;
    if (OnCloseQuery) app_.HandleEvent([&] { OnCloseQuery(*this, canClose); });
    if (canClose) break;
    modalResult_ = mrNone;
  }
  modal_ = false;
  Hide();
  return modalResult_;
}

void TForm::Close() {
  if (modal_) {
    SetModalResult(mrCancel);
    return;
  }
  if (OnCloseQuery) {
    bool canClose = true;
    // failed starts true and is cleared only when the handler returns normally, so a thrown error
    // abandons the close.
    bool failed = true;
    app_.HandleEvent([&] {
      OnCloseQuery(*this, canClose);
      failed = false;
    });
    if (failed || !canClose) return;
  }
  TCloseAction action = TCloseAction::caHide;
  if (OnClose) {
    bool failed = false;
    app_.HandleEvent([&] {
      // Here failed is set inside the lambda, so a throw after that point leaves it true.
      failed = true;
      OnClose(*this, action);
      failed = false;
    });
    if (failed) return;  // the handler's error was reported; the close does not happen
  }
  if (action == TCloseAction::caNone) return;
  // The main form ends the program for any action except caNone, including caMinimize.
  if (app_.MainForm() == this) {
    app_.Terminate();
  } else if (action == TCloseAction::caMinimize) {
    Minimize();
  } else {
    Hide();  // forms live until the program ends, so caFree hides as well
  }
}

}  // namespace ui
