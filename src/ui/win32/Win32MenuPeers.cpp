// Popup menus (TrackPopupMenu) and menu bars, filled from the items level by level as they open.
#include "os/win32/WindowsApi.h"

#include "os/win32/WideText.h"
#include "ui/win32/Win32Peers.h"

namespace ui::win32 {

namespace {

// Captions are shown verbatim: an "&" is a character, not an accelerator mark.
std::wstring MenuText(const std::string& caption) {
  std::wstring text;
  for (const wchar_t c : os::win32::Widen(caption)) {
    if (c == L'&') text += L'&';
    text += c;
  }
  return text;
}

}  // namespace

void MenuBuilder::Fill(HMENU menu, TMenuItem& level) {
  level.PrepareToOpen();
  // A level's submenus go with its items (DeleteMenu destroys them) and are made anew.
  while (GetMenuItemCount(menu) > 0) {
    if (HMENU sub = GetSubMenu(menu, 0)) levels_.erase(sub);
    DeleteMenu(menu, 0, MF_BYPOSITION);
  }
  levels_[menu] = &level;
  for (const auto& child : level.Items()) {
    TMenuItem* item = child.get();
    if (!item->Visible()) continue;
    const UINT state = item->Enabled() ? MF_ENABLED : MF_GRAYED;
    if (item->IsSeparator()) {
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    } else if (item->IsGroup()) {
      // Filled when it opens (WM_INITMENUPOPUP), tidied then.
      HMENU sub = CreatePopupMenu();
      levels_[sub] = item;
      AppendMenuW(menu, MF_POPUP | state, reinterpret_cast<UINT_PTR>(sub),
                  MenuText(item->Caption()).c_str());
    } else {
      leaves_.push_back(item);
      AppendMenuW(menu, MF_STRING | state, leaves_.size(), MenuText(item->Caption()).c_str());
    }
  }
}

bool MenuBuilder::Opening(HMENU menu) {
  const auto level = levels_.find(menu);
  if (level == levels_.end()) return false;
  Fill(menu, *level->second);
  return true;
}

TMenuItem* MenuBuilder::Leaf(UINT id) const {
  return id >= 1 && id <= leaves_.size() ? leaves_[id - 1] : nullptr;
}

namespace {

class PopupMenuPeer : public IPopupMenuPeer {
 public:
  PopupMenuPeer(Win32Toolkit& toolkit, TPopupMenu& menu) : toolkit_(toolkit), menu_(menu) {}
  TMenuItem* Popup(int x, int y) override {
    HWND owner = WindowOf(menu_.Owner());
    MenuBuilder menus;
    HMENU popup = CreatePopupMenu();
    menus.Fill(popup, menu_.Items());
    MenuBuilder* const outer = toolkit_.ActivePopup();
    toolkit_.SetActivePopup(&menus);
    // The menu closes on a click elsewhere only when its window is in front (the window may be
    // hidden, as the bar is while only its notification-area icon shows).
    SetForegroundWindow(owner);
    // Either button chooses; the command comes back here instead of to the window. The owner
    // is notified (no TPM_NONOTIFY): its WM_INITMENUPOPUP fills each submenu as it opens.
    const auto id = static_cast<UINT>(
        TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, x, y,
                       0, owner, nullptr));
    // A message after the menu, so that the next one opened from the icon also closes.
    PostMessageW(owner, WM_NULL, 0, 0);
    toolkit_.SetActivePopup(outer);
    DestroyMenu(popup);
    return menus.Leaf(id);
  }

 private:
  Win32Toolkit& toolkit_;
  TPopupMenu& menu_;
};

class MainMenuPeer : public IPeer {
 public:
  explicit MainMenuPeer(TMainMenu& menu) : menu_(menu) {}
  ~MainMenuPeer() override { SetMainMenu(menu_.Owner(), nullptr, nullptr, nullptr); }
  // The bar is built once its items exist (TMainMenu::Rebuild), and anew on each rebuild.
  void Changed(TProp what) override {
    if (what != TProp::Items) return;
    menus_ = std::make_unique<MenuBuilder>();
    HMENU bar = CreateMenu();
    for (const auto& top : menu_.Items().Items()) {
      HMENU sub = CreatePopupMenu();
      // Filled now and again each time it opens.
      TMenuItem& group = *top;
      AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(sub),
                  MenuText(group.Caption()).c_str());
      menus_->Fill(sub, group);
    }
    SetMainMenu(menu_.Owner(), bar, menus_.get(), &menu_);
  }

 private:
  TMainMenu& menu_;
  std::unique_ptr<MenuBuilder> menus_;
};

}  // namespace

std::unique_ptr<IPopupMenuPeer> MakePopupMenuPeer(Win32Toolkit& toolkit, TPopupMenu& menu) {
  return std::make_unique<PopupMenuPeer>(toolkit, menu);
}

std::unique_ptr<IPeer> MakeMainMenuPeer(TMainMenu& menu) {
  return std::make_unique<MainMenuPeer>(menu);
}

}  // namespace ui::win32
