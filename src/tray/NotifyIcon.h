// The notification-area icon component: one icon in the taskbar's notification area, its mouse
// activity turned into component events, an optional popup menu, cycling through the pictures
// of an image list, and hiding the application's main window to the notification area. The bar
// owns one (NotifyIcon1).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/Controls.h"
#include "ui/Menus.h"
#include "ui/NotifyArea.h"

namespace ui {
class TForm;
}

namespace telvix {

// Pictures by resource name, for cycling and for IconIndex.
class TImageList : public ui::TComponent {
 public:
  TImageList(std::string name, std::vector<std::string> pictures)
      : TComponent(std::move(name)), pictures_(std::move(pictures)) {}
  int Count() const { return static_cast<int>(pictures_.size()); }
  const std::string& Picture(int index) const { return pictures_[static_cast<std::size_t>(index)]; }

 private:
  std::vector<std::string> pictures_;
};

using TCycleEvent = std::function<void(ui::TComponent& sender, int nextIndex)>;

class TNotifyIcon : public ui::TComponent, private ui::INotifyAreaSink {
 public:
  // The longest tooltip the notification area takes, in characters.
  static constexpr std::size_t kMaxTipLength = 127;

  TNotifyIcon(ui::TForm& owner, std::string name);
  ~TNotifyIcon() override;

  // After the owner's design values were set: honours StartMinimized, then shows or removes the
  // icon as IconVisible says.
  void Loaded();

  bool DesignPreview() const { return designPreview_; }
  void SetDesignPreview(bool on);
  TImageList* IconList() const { return iconList_; }
  void SetIconList(TImageList* list);
  bool CycleIcons() const { return cycleIcons_; }
  void SetCycleIcons(bool on);
  unsigned CycleInterval() const { return cycleInterval_; }
  void SetCycleInterval(unsigned ms);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on) { enabled_ = on; }
  const std::string& Hint() const { return hint_; }
  void SetHint(std::string hint);
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool on);
  // The picture shown, a resource name.
  const std::string& Icon() const { return icon_; }
  void SetIcon(std::string picture);
  bool IconVisible() const { return iconVisible_; }
  void SetIconVisible(bool on);
  int IconIndex() const { return iconIndex_; }
  void SetIconIndex(int index);
  ui::TPopupMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(ui::TPopupMenu* menu) { popupMenu_ = menu; }
  bool LeftPopup() const { return leftPopup_; }
  void SetLeftPopup(bool on) { leftPopup_ = on; }
  bool StartMinimized() const { return startMinimized_; }
  void SetStartMinimized(bool on) { startMinimized_ = on; }
  bool MinimizeToTray() const { return minimizeToTray_; }
  void SetMinimizeToTray(bool on) { minimizeToTray_ = on; }

  ui::TNotifyEvent OnClick;
  ui::TNotifyEvent OnDblClick;
  ui::TMouseEvent OnMouseDown;
  ui::TMouseEvent OnMouseUp;
  ui::TMouseMoveEvent OnMouseMove;
  TCycleEvent OnCycle;

  // Each returns whether the notification area took the change.
  virtual bool AddIcon();
  virtual bool RemoveIcon();
  virtual bool UpdateIcon();
  // Makes the main window invisible and hides the application's taskbar entry; the icon stays.
  void HideMainWindow();
  virtual void HideToTray();
  // A component this one refers to is going away.
  void Removed(const ui::TComponent& component);

  // The tooltip as handed to the notification area.
  const std::string& Tip() const { return tip_; }

 protected:
  virtual void DoClick();
  virtual void DoDblClick();
  virtual void DoCycle(int nextIndex);
  virtual void DoMouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y);
  virtual void DoMouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y);
  virtual void DoMouseMove(ui::TShiftState shift, int x, int y);

 private:
  // ui::INotifyAreaSink
  void TrayMessage(ui::TTrayMessage message) override;
  int QueryEndSession() override { return 1; }
  void TrayHostRestarted() override;
  void ApplicationMinimized() override;

  bool PrepareIconData();
  void ShowMenuAtCursor();
  void ClickDefaultEntry();
  void CycleStep();
  void OwnerShown();
  int NextIndex() const;

  ui::TForm& owner_;
  std::unique_ptr<ui::INotifyAreaPeer> area_;
  ui::TTimer cycleTimer_;
  bool clickPending_ = false;
  bool previewSwitching_ = false;

  bool designPreview_ = false;
  TImageList* iconList_ = nullptr;
  bool cycleIcons_ = false;
  unsigned cycleInterval_ = 0;
  bool enabled_ = true;
  std::string hint_;
  bool showHint_ = true;
  std::string icon_;
  bool iconVisible_ = true;
  int iconIndex_ = 0;
  ui::TPopupMenu* popupMenu_ = nullptr;
  bool leftPopup_ = false;
  bool startMinimized_ = false;
  bool minimizeToTray_ = false;
  std::string tip_;
};

}  // namespace telvix
