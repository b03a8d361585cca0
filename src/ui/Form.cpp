#include "ui/Form.h"

#include "ui/Application.h"

namespace ui {

TForm::TForm(TApplication& app, std::string name)
    : TWinControl(nullptr, std::move(name)), app_(app) {
  SetVisible(false);  // every form starts hidden; the message loop shows the main form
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
  Changed(TProp::StayOnTop);  // window flags are applied together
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

void TForm::Close() {
  TCloseAction action = TCloseAction::caHide;
  if (OnClose) {
    bool failed = false;
    app_.HandleEvent([&] {
      failed = true;
      OnClose(*this, action);
      failed = false;
    });
    if (failed) return;  // the handler's error was reported; the close does not happen
  }
  if (action == TCloseAction::caNone) return;
  if (app_.MainForm() == this) {
    app_.Terminate();
  } else if (action == TCloseAction::caMinimize) {
    Minimize();
  } else {
    Hide();  // forms live until the program ends, so caFree hides as well
  }
}

}  // namespace ui
