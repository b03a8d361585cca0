// A top-level window. Left and Top are its screen position, Width and Height its client size.
// The first form registered with the application is its main form: closing it ends the program;
// closing any other form hides it (unless its OnClose says otherwise).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/Controls.h"

namespace ui {

class TForm : public TWinControl {
 public:
  TForm(TApplication& app, std::string name);
  ~TForm() override;

  TApplication& App() const { return app_; }

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  TBorderIcons BorderIcons() const { return borderIcons_; }
  void SetBorder(TFormBorderStyle style, TBorderIcons icons);
  TPosition Position() const { return position_; }
  void SetPosition(TPosition position) { position_ = position; }
  bool StayOnTop() const { return stayOnTop_; }
  // Keeps the window above ordinary windows.
  void SetStayOnTop(bool on);
  // The window's icon, a resource name; empty for the application's icon.
  const std::string& Icon() const { return icon_; }
  void SetIcon(std::string resource);

  // Makes the form visible and brings it to the front.
  void Show();
  void Hide() { SetVisible(false); }
  void BringToFront();
  void Minimize();
  // Lets the window system move the window, as a drag of its caption would.
  void StartSystemMove();
  // Asks the form to close: OnCloseQuery may refuse, OnClose decides; the main form's close ends
  // the program. A modal form's close ends its modal loop with mrCancel.
  void Close();

  // Runs the program's messages until this (modeless) form is hidden; returns at once when it is.
  void WaitUntilClosed();
  // Shows the form modally and returns how it ended.
  TModalResult ShowModal();
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult result);
  bool Modal() const { return modal_; }
  // Enter or Escape pressed in the form: presses its default or cancel button.
  void DialogKey(TDialogKey key);
  // A button of this form was clicked (called by TButton).
  void ButtonClicked(const TButton& button);

  std::function<void(TComponent& sender, bool& canClose)> OnCloseQuery;

  std::function<void(TComponent& sender, TCloseAction& action)> OnClose;
  // After the program showed the form (Show).
  TNotifyEvent OnShow;

 protected:
  IFormPeer& FormPeer() const { return *static_cast<IFormPeer*>(Peer()); }

 private:
  TApplication& app_;
  std::string caption_;
  TFormBorderStyle borderStyle_ = TFormBorderStyle::bsSingle;
  TBorderIcons borderIcons_ = biSystemMenu;
  TPosition position_ = TPosition::poDesigned;
  bool stayOnTop_ = false;
  std::string icon_;
  TModalResult modalResult_ = mrNone;
  bool modal_ = false;
};

}  // namespace ui
