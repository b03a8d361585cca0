// Popup menus built from data: a tree of TMenuItem under a TPopupMenu. Captions are shown
// verbatim (no accelerators); an item whose caption is exactly "-" is a separator line.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Controls.h"
#include "ui/Toolkit.h"

namespace ui {

class TMenuItem {
 public:
  TMenuItem(std::string name, std::string caption);
  TMenuItem(const TMenuItem&) = delete;
  TMenuItem& operator=(const TMenuItem&) = delete;
  ~TMenuItem() = default;

  const std::string& Name() const { return name_; }
  const std::string& Caption() const { return caption_; }
  bool IsSeparator() const { return caption_ == "-"; }
  bool IsGroup() const { return !items_.empty(); }
  bool Visible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  // The entry a double click on the notification-area icon chooses.
  bool Default() const { return default_; }
  void SetDefault(bool on) { default_ = on; }

  TMenuItem* Parent() const { return parent_; }
  const std::vector<std::unique_ptr<TMenuItem>>& Items() const { return items_; }
  TMenuItem& Add(std::unique_ptr<TMenuItem> item);

  std::function<void(TMenuItem& sender)> OnClick;
  void Click() {
    if (OnClick) OnClick(*this);
  }

  // Called each time this level opens: hides the separators that would be redundant (leading,
  // trailing, all but the last of a run) and shows the last one of a run that a visible entry
  // follows.
  void PrepareToOpen();

 private:
  std::string name_;
  std::string caption_;
  bool visible_ = true;
  bool enabled_ = true;
  bool default_ = false;
  TMenuItem* parent_ = nullptr;
  std::vector<std::unique_ptr<TMenuItem>> items_;
};

class TPopupMenu : public TComponent {
 public:
  TPopupMenu(TForm& owner, std::string name);
  ~TPopupMenu() override;

  TMenuItem& Items() { return root_; }
  const TMenuItem& Items() const { return root_; }
  TForm& Owner() const { return owner_; }
  // Whether the menu opens by itself on a right click of its control or icon.
  bool AutoPopup() const { return autoPopup_; }
  void SetAutoPopup(bool on) { autoPopup_ = on; }

  // Opens the menu with its top-left corner at the screen point and returns when it closed; the
  // chosen leaf's OnClick runs after that. A leaf that is hidden or disabled never runs.
  void Popup(int x, int y);

 private:
  TForm& owner_;
  TMenuItem root_;
  bool autoPopup_ = true;
  std::unique_ptr<IPopupMenuPeer> peer_;
};

// A form's menu bar: the top-level items are the bar's menus.
class TMainMenu : public TComponent {
 public:
  TMainMenu(TForm& owner, std::string name);
  ~TMainMenu() override;
  TMenuItem& Items() { return root_; }
  TForm& Owner() const { return owner_; }
  // After the items were added: the backend builds the bar from them.
  void Rebuild();
  // A leaf chosen in the bar (from the backend or a test): runs it through the error report.
  void Choose(TMenuItem& item);

 private:
  TForm& owner_;
  TMenuItem root_;
  std::unique_ptr<IPeer> peer_;
};

// Finds an item by name anywhere below `root`; nullptr when there is none.
TMenuItem* FindItem(TMenuItem& root, const std::string& name);

}  // namespace ui
