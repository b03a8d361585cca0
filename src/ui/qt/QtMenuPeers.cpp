// The peers of the popup menus and of a form's menu bar.
#include <QMenu>
#include <QMenuBar>

#include "ui/qt/QtConvert.h"
#include "ui/qt/QtPeerBase.h"

namespace ui::qt {

namespace {

// Captions are shown verbatim: an "&" is a character, not an accelerator mark.
QString MenuText(const std::string& caption) {
  return ToQString(caption).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Fills one level of a Qt menu from its items, tidied first; a submenu fills itself each time
// it opens. `chosen` gets the leaf the user picks.
void FillLevel(QMenu& qmenu, TMenuItem& level, const std::function<void(TMenuItem&)>& chosen) {
  level.PrepareToOpen();
  qmenu.clear();
  for (const auto& child : level.Items()) {
    TMenuItem* item = child.get();
    if (!item->Visible()) continue;
    if (item->IsSeparator()) {
      qmenu.addSeparator();
    } else if (item->IsGroup()) {
      QMenu* sub = qmenu.addMenu(MenuText(item->Caption()));
      sub->setEnabled(item->Enabled());
      QObject::connect(sub, &QMenu::aboutToShow,
                       [sub, item, chosen] { FillLevel(*sub, *item, chosen); });
    } else {
      QAction* action = qmenu.addAction(MenuText(item->Caption()));
      action->setEnabled(item->Enabled());
      QObject::connect(action, &QAction::triggered, [item, chosen] { chosen(*item); });
    }
  }
}

class PopupMenuPeer : public IPopupMenuPeer {
 public:
  explicit PopupMenuPeer(TPopupMenu& menu) : menu_(menu) {}
  TMenuItem* Popup(int x, int y) override {
    QMenu qmenu;
    TMenuItem* chosen = nullptr;
    FillLevel(qmenu, menu_.Items(), [&chosen](TMenuItem& item) { chosen = &item; });
    qmenu.exec(QPoint(x, y));
    return chosen;
  }

 private:
  TPopupMenu& menu_;
};

class MainMenuPeer : public IPeer {
 public:
  explicit MainMenuPeer(TMainMenu& menu) : menu_(menu) {}
  // The bar is built once its items exist (TMainMenu::Rebuild), and anew on each rebuild; a
  // level fills itself each time it opens.
  void Changed(TProp what) override {
    if (what != TProp::Items) return;
    if (bar_ == nullptr) {
      bar_ = new QMenuBar;
      SetFormMenuBar(menu_.Owner(), bar_);
    }
    bar_->clear();
    // Queued: the chosen entry runs after its menu has closed.
    const std::function<void(TMenuItem&)> chosen = [this](TMenuItem& item) {
      QMetaObject::invokeMethod(
          bar_, [this, &item] { menu_.Choose(item); }, Qt::QueuedConnection);
    };
    for (const auto& top : menu_.Items().Items()) {
      TMenuItem* group = top.get();
      QMenu* sub = bar_->addMenu(MenuText(group->Caption()));
      QObject::connect(sub, &QMenu::aboutToShow,
                       [sub, group, chosen] { FillLevel(*sub, *group, chosen); });
    }
  }

 private:
  TMainMenu& menu_;
  QMenuBar* bar_ = nullptr;  // owned by the form's widget
};

}  // namespace

std::unique_ptr<IPopupMenuPeer> MakePopupMenuPeer(TPopupMenu& menu) {
  return std::make_unique<PopupMenuPeer>(menu);
}

std::unique_ptr<IPeer> MakeMainMenuPeer(TMainMenu& menu) {
  return std::make_unique<MainMenuPeer>(menu);
}

}  // namespace ui::qt
