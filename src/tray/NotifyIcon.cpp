/*
 * Wraps one notification-area peer, made by the toolkit in the constructor. Setters store a value
 * and push the picture and tooltip through UpdateIcon. AddIcon and RemoveIcon also record
 * IconVisible, except during a design-preview switch. Tray messages come in through the sink
 * interface and become mouse, click and menu events inside the application's HandleEvent. A timer
 * steps through the image list. The constructor takes over the owner's OnShow, and the destructor
 * clears it.
 */
#include "tray/NotifyIcon.h"

#include "ui/Application.h"
#include "ui/Form.h"

namespace telvix {

namespace {

// The first `count` characters of a UTF-8 text.
std::string FirstCharacters(const std::string& text, std::size_t count) {
  // Continuation bytes (10xxxxxx) are skipped after each lead byte, so no character is split:
  // "aéb" with count 2 keeps "aé", which is three bytes.
  std::size_t at = 0;
  for (std::size_t n = 0; at < text.size() && n < count; ++n) {
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0u) == 0x80u) ++at;
  }
  return text.substr(0, at);
}

}  // namespace

TNotifyIcon::TNotifyIcon(ui::TForm& owner, std::string name)
    : TComponent(std::move(name)),
      owner_(owner),
      area_(owner.App().Toolkit().CreateNotifyArea(*this)),
      cycleTimer_(owner, Name() + ".CycleTimer") {
  // The timer stays off until SetCycleIcons(true).
  cycleTimer_.SetEnabled(false);
  cycleTimer_.SetInterval(cycleInterval_);
  cycleTimer_.OnTimer = [this](auto&) { CycleStep(); };
  // Showing the owner by program brings the application's taskbar entry back and to the front.
  owner_.OnShow = [this](auto&) { OwnerShown(); };
}

TNotifyIcon::~TNotifyIcon() {
  SetIconVisible(false);
  SetDesignPreview(false);
  // The owner form must not call into this object once it is destroyed.
  owner_.OnShow = nullptr;
}

void TNotifyIcon::Loaded() {
  if (startMinimized_) {
    // StartMinimized stops the main form from showing and hides the taskbar entry before the icon
    // appears.
    owner_.App().SetShowMainForm(false);
    owner_.App().Toolkit().SetApplicationVisible(false);
  }
  UpdateIcon();
  SetIconVisible(iconVisible_);
}

bool TNotifyIcon::PrepareIconData() {
  // The tooltip is empty when there is no hint or ShowHint is off. Otherwise it is at most
  // kMaxTipLength characters.
  tip_ = (!hint_.empty() && showHint_) ? FirstCharacters(hint_, kMaxTipLength) : std::string();
  return true;
}

bool TNotifyIcon::AddIcon() {
  if (!previewSwitching_) iconVisible_ = true;
  return PrepareIconData() && area_->Add(icon_, tip_);
}

bool TNotifyIcon::RemoveIcon() {
  if (!previewSwitching_) iconVisible_ = false;
  return PrepareIconData() && area_->Delete();
}

bool TNotifyIcon::UpdateIcon() { return PrepareIconData() && area_->Modify(icon_, tip_); }

void TNotifyIcon::SetDesignPreview(bool on) {
  designPreview_ = on;
  // While this flag is set, AddIcon and RemoveIcon leave iconVisible_ alone, so a preview does not
  // change the stored IconVisible.
  previewSwitching_ = true;
  on ? AddIcon() : RemoveIcon();
  previewSwitching_ = false;
}

void TNotifyIcon::SetIconList(TImageList* list) {
  iconList_ = list;
  SetIconIndex(0);
}

void TNotifyIcon::SetCycleIcons(bool on) {
  cycleIcons_ = on;
  if (on) SetIconIndex(0);
  cycleTimer_.SetEnabled(on);
}

void TNotifyIcon::SetCycleInterval(unsigned ms) {
  cycleInterval_ = ms;
  cycleTimer_.SetInterval(ms);
}

void TNotifyIcon::SetHint(std::string hint) {
  hint_ = std::move(hint);
  UpdateIcon();
}

void TNotifyIcon::SetShowHint(bool on) {
  showHint_ = on;
  UpdateIcon();
}

void TNotifyIcon::SetIcon(std::string picture) {
  icon_ = std::move(picture);
  UpdateIcon();
}

void TNotifyIcon::SetIconVisible(bool on) { on ? AddIcon() : RemoveIcon(); }

void TNotifyIcon::SetIconIndex(int index) {
  if (iconList_ != nullptr && iconList_->Count() > 0) {
    // With 3 pictures, 5 becomes 2 and -1 becomes 0. With no list or an empty one, the index is 0
    // and the picture is left as it was.
    iconIndex_ = index >= iconList_->Count() ? iconList_->Count() - 1 : index < 0 ? 0 : index;
    icon_ = iconList_->Picture(iconIndex_);
  } else {
    iconIndex_ = 0;
  }
  UpdateIcon();
}

void TNotifyIcon::Removed(const ui::TComponent& component) {
  if (&component == iconList_) SetIconList(nullptr);
  if (&component == popupMenu_) popupMenu_ = nullptr;
}

void TNotifyIcon::DoClick() {
  if (OnClick) OnClick(*this);
}
void TNotifyIcon::DoDblClick() {
  if (OnDblClick) OnDblClick(*this);
}
void TNotifyIcon::DoCycle(int nextIndex) {
  if (OnCycle) OnCycle(*this, nextIndex);
}
void TNotifyIcon::DoMouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(*this, button, shift, x, y);
}
void TNotifyIcon::DoMouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(*this, button, shift, x, y);
}
void TNotifyIcon::DoMouseMove(ui::TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(*this, shift, x, y);
}

void TNotifyIcon::TrayMessage(ui::TTrayMessage message) {
  if (!enabled_) return;
  ui::TApplication& app = owner_.App();
  const ui::TShiftState shift = app.Toolkit().KeyboardShiftState();
  ui::TPoint at;
  app.GetCursorPos(at);
  using M = ui::TTrayMessage;
  using B = ui::TMouseButton;
  app.HandleEvent([&] {
    switch (message) {
      case M::MouseMove:
        DoMouseMove(shift, at.X, at.Y);
        break;
      case M::LButtonDown:
        DoMouseDown(B::mbLeft, shift | ui::ssLeft, at.X, at.Y);
        // OnClick fires on the next left button-up, and only after a down was seen here; it comes
        // before OnMouseUp.
        clickPending_ = true;
        if (leftPopup_) ShowMenuAtCursor();
        break;
      case M::LButtonUp:
        if (clickPending_) {
          clickPending_ = false;
          DoClick();
        }
        DoMouseUp(B::mbLeft, shift | ui::ssLeft, at.X, at.Y);
        break;
      case M::LButtonDblClk:
        DoDblClick();
        // The default entry is clicked only when the menu pops up by itself and opens on the right
        // button.
        if (popupMenu_ != nullptr && popupMenu_->AutoPopup() && !leftPopup_) ClickDefaultEntry();
        break;
      case M::RButtonDown:
        DoMouseDown(B::mbRight, shift | ui::ssRight, at.X, at.Y);
        ShowMenuAtCursor();
        break;
      case M::RButtonUp:
        DoMouseUp(B::mbRight, shift | ui::ssRight, at.X, at.Y);
        break;
      case M::MButtonDown:
        DoMouseDown(B::mbMiddle, shift | ui::ssMiddle, at.X, at.Y);
        break;
      case M::MButtonUp:
        DoMouseUp(B::mbMiddle, shift | ui::ssMiddle, at.X, at.Y);
        break;
    }
  });
}

void TNotifyIcon::ShowMenuAtCursor() {
  ui::TPoint at;
  if (popupMenu_ == nullptr || !popupMenu_->AutoPopup() || !owner_.App().GetCursorPos(at)) return;
  owner_.App().ProcessMessages();
  popupMenu_->Popup(at.X, at.Y);
}

void TNotifyIcon::ClickDefaultEntry() {
  // Of the top-level entries marked as default, the first in menu order.
  const auto& items = popupMenu_->Items().Items();
  ui::TMenuItem* chosen = nullptr;
  // Walking backwards and keeping the last match gives the first default in menu order: with
  // A(default), B, C(default), the result is A.
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if ((*it)->Default()) chosen = it->get();
  }
  if (chosen != nullptr) chosen->Click();
}

int TNotifyIcon::NextIndex() const {
  // Wraps around: with 3 pictures, index 2 goes to 0. The caller must ensure a non-empty list, as
  // CycleStep does.
  return iconIndex_ < iconList_->Count() - 1 ? iconIndex_ + 1 : 0;
}

void TNotifyIcon::CycleStep() {
  if (iconList_ == nullptr || iconList_->Count() == 0) return;
  icon_ = iconList_->Picture(iconIndex_);
  // OnCycle sees the next index before it takes effect; SetIconIndex then shows that picture.
  DoCycle(NextIndex());
  UpdateIcon();
  SetIconIndex(NextIndex());
}

void TNotifyIcon::HideMainWindow() {
  ui::TForm* main = owner_.App().MainForm();
  if (main == nullptr) return;
  main->Hide();
  owner_.App().Toolkit().SetApplicationVisible(false);
}

void TNotifyIcon::HideToTray() {
  HideMainWindow();
  SetIconVisible(true);
}

void TNotifyIcon::TrayHostRestarted() {
  // The icon is added again only if it was meant to be visible.
  if (iconVisible_) AddIcon();
}

void TNotifyIcon::ApplicationMinimized() {
  if (minimizeToTray_) owner_.App().HandleEvent([this] { HideToTray(); });
}

void TNotifyIcon::OwnerShown() { owner_.App().Toolkit().SetApplicationVisible(true); }

}  // namespace telvix
