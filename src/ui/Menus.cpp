/*
 * Builds menus as trees of TMenuItem, where each parent owns its children and each child points
 * back to its parent, and connects popup menus and menu bars to peers made by the owning form's
 * toolkit. Before a popup opens, its top level tidies its separators. The chosen leaf's click then
 * runs through the application's event handler, but only when the leaf and every ancestor below
 * the root are visible and enabled.
 */
#include "ui/Menus.h"

#include "ui/Application.h"
#include "ui/Form.h"

namespace ui {

TMenuItem::TMenuItem(std::string name, std::string caption)
    : name_(std::move(name)), caption_(std::move(caption)) {}

TMenuItem& TMenuItem::Add(std::unique_ptr<TMenuItem> item) {
  // The back-link lets Popup walk from a chosen leaf up to the root.
  item->parent_ = this;
  items_.push_back(std::move(item));
  return *items_.back();
}

void TMenuItem::PrepareToOpen() {
  auto shown = [](const TMenuItem& item) { return !item.IsSeparator() && item.Visible(); };
  std::size_t i = 0;
  // Leading separators go.
  for (; i < items_.size() && !shown(*items_[i]); ++i) {
    if (items_[i]->IsSeparator()) items_[i]->SetVisible(false);
  }
  // Of a run of separators only the last stays; it shows when a visible entry follows it.
  TMenuItem* runEnd = nullptr;
  // Example: for [sep, A, sep, sep, hidden B, C, sep], the first loop hides the first separator.
  // This loop hides the third, keeps the fourth as runEnd past hidden B and shows it at C. The
  // trailing loop then hides the last.
  for (; i < items_.size(); ++i) {
    TMenuItem& item = *items_[i];
    if (item.IsSeparator()) {
      if (runEnd != nullptr) runEnd->SetVisible(false);
      runEnd = &item;
    } else if (item.Visible() && runEnd != nullptr) {
      runEnd->SetVisible(true);
      runEnd = nullptr;
    }
  }
  // Trailing separators go.
  for (std::size_t j = items_.size(); j > 0 && !shown(*items_[j - 1]); --j) {
    if (items_[j - 1]->IsSeparator()) items_[j - 1]->SetVisible(false);
  }
}

TPopupMenu::TPopupMenu(TForm& owner, std::string name)
    : TComponent(std::move(name)), owner_(owner), root_(Name(), "") {
  peer_ = owner.App().Toolkit().CreatePopupMenu(*this);
}

TPopupMenu::~TPopupMenu() = default;

void TPopupMenu::Popup(int x, int y) {
  root_.PrepareToOpen();
  TMenuItem* chosen = peer_->Popup(x, y);
  if (chosen == nullptr || chosen->IsGroup() || chosen->IsSeparator()) return;
  // The root itself is not checked, so its own flags never block a click.
  for (const TMenuItem* p = chosen; p != nullptr && p != &root_; p = p->Parent()) {
    if (!p->Visible() || !p->Enabled()) return;
  }
  owner_.App().HandleEvent([chosen] { chosen->Click(); });
}

TMainMenu::TMainMenu(TForm& owner, std::string name)
    : TComponent(std::move(name)), owner_(owner), root_(Name(), "") {
  peer_ = owner.App().Toolkit().CreateMainMenu(*this);
}

TMainMenu::~TMainMenu() = default;

void TMainMenu::Rebuild() { peer_->Changed(TProp::Items); }

void TMainMenu::Choose(TMenuItem& item) {
  if (item.IsGroup() || item.IsSeparator() || !item.Enabled()) return;
  owner_.App().HandleEvent([&item] { item.Click(); });
}

TMenuItem* FindItem(TMenuItem& root, const std::string& name) {
  // Searches in pre-order, so with duplicate names the first match found wins, and the root itself
  // is checked first.
  if (root.Name() == name) return &root;
  for (const auto& child : root.Items()) {
    if (TMenuItem* found = FindItem(*child, name)) return found;
  }
  return nullptr;
}

}  // namespace ui
