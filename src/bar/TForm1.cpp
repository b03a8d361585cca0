/*
 * Builds the program's floating main bar and ties its catalogue menus to the controls that open
 * them. Construction runs in a fixed order: the member initialisers make one popup per menu-set
 * row, LayOut places and styles the controls, WireEvents attaches clicks, drags and hover rules,
 * WireMenus links each menu to its label or the tray icon, and BuildMenus fills the menus from the
 * shared catalogue. Menu items forward their actions to the launcher. The hover rules recolour the
 * menu labels and roll the bar up or down. A timer swaps the slogan with the home address, and
 * FitSlogan keeps that label inside the bar.
 */
#include "bar/TForm1.h"

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <vector>

#include "catalogue/MenuSet.h"
#include "telvix/Endpoints.h"
#include "ui/Application.h"
#include "ui/StartupTrace.h"

namespace telvix {

namespace {

using ui::TLabel;

// Every bar label uses this 12-pixel GB2312 font and differs only in colour and weight.
ui::TFont SongFont(ui::TColor color, bool bold = false) {
  ui::TFont font;
  font.Name = "宋体";
  font.Height = 12;
  font.Charset = ui::GB2312_CHARSET;
  font.Color = color;
  font.Bold = bold;
  return font;
}

}  // namespace

TForm1::TForm1(ui::TApplication& app, TBarServices services)
    : TForm(app, "Form1"),
      services_(std::move(services)),
      launcher_({app, services_.windows, services_.shell, services_.autoStart, WebBrowser1,
                 WebBrowser2, [this](const std::string& name) { return MenuByName(name); },
                 [this] {
                   // The launcher calls this for the upgrade entry, and creating_ makes the check
                   // FormCreate starts count as not requested by the user.
                   if (services_.checkForUpgrade) services_.checkForUpgrade(!creating_);
                 }}) {
  // LayOut runs before WireMenus, so a menu label whose caption is null in LayOut ends up with its
  // menu's caption. WireMenus runs before BuildMenus, so a label is linked to its menu before the
  // menu has items.
  LayOut();
  ui::TraceStartup("bar laid out");
  WireEvents();
  WireMenus();
  BuildMenus();
  ui::TraceStartup("bar's menus built");
  // The icon appears now, while the bar is built, before its creation handler runs.
  NotifyIcon1.Loaded();
  ui::TraceStartup("notification-area icon shown");
}

// Runs as menus_'s member initialiser, before the constructor body, so menus_[i] always matches
// kMenuSet[i]; WireMenus relies on that by index.
std::vector<std::unique_ptr<ui::TPopupMenu>> TForm1::MakeMenus() {
  std::vector<std::unique_ptr<ui::TPopupMenu>> menus;
  menus.reserve(kMenuSet.size());
  for (const TMenuInfo& info : kMenuSet) {
    menus.push_back(std::make_unique<ui::TPopupMenu>(*this, std::string(info.name)));
  }
  return menus;
}

// A linear search by name; with duplicate names the first menu in menu-set order wins.
ui::TPopupMenu* TForm1::MenuByName(std::string_view name) const {
  for (const auto& menu : menus_) {
    if (menu->Name() == name) return menu.get();
  }
  return nullptr;
}

// Only a control that has the name and is a TLabel counts. If a menu-set row names no such label,
// this throws and construction of the bar fails.
ui::TLabel& TForm1::LabelByName(std::string_view name) {
  for (ui::TControl* control : Controls()) {
    if (control->Name() != name) continue;
    if (auto* label = dynamic_cast<TLabel*>(control)) return *label;
  }
  throw std::logic_error("the bar has no label " + std::string(name));
}

// Both the label lookup and the icon name check throw logic_error, so a menu set that does not
// match this bar stops start-up instead of leaving a menu that can never be opened.
void TForm1::WireMenus() {
  for (std::size_t i = 0; i < kMenuSet.size(); ++i) {
    const TMenuInfo& info = kMenuSet[i];
    ui::TPopupMenu* menu = menus_[i].get();
    switch (info.openedBy) {
      case TMenuOpener::moBarLabel: {
        TLabel* label = &LabelByName(info.opener);
        label->SetCaption(std::string(info.caption));
        label->OnClick = [this, menu, label](auto&) { ShowMenuBelow(*menu, *label); };
        break;
      }
      case TMenuOpener::moNotifyIcon:
        if (info.opener != NotifyIcon1.Name()) {
          throw std::logic_error("the bar has no icon " + std::string(info.opener));
        }
        NotifyIcon1.SetPopupMenu(menu);
        break;
      case TMenuOpener::moNone:
        break;
    }
  }
}

// A catalogue menu whose name has no popup here is skipped without a word, and a popup the
// catalogue never mentions stays empty.
void TForm1::BuildMenus() {
  for (const TCatalogueMenu& data : services_.catalogue.menus) {
    ui::TPopupMenu* menu = MenuByName(data.name);
    if (menu == nullptr) continue;
    menu->SetAutoPopup(data.autoPopup);
    AddEntries(menu->Items(), data.items);
  }
}

// Builds depth first: each item's children are added before its click handler is set.
void TForm1::AddEntries(ui::TMenuItem& parent, const std::vector<TCatalogueEntry>& entries) {
  for (const TCatalogueEntry& entry : entries) {
    auto& item = parent.Add(std::make_unique<ui::TMenuItem>(entry.name, entry.caption));
    item.SetVisible(entry.visible);
    item.SetEnabled(entry.enabled);
    AddEntries(item, entry.children);
    if (entry.action) {
      // The pointer refers into services_.catalogue, which the bar holds only by reference, so the
      // catalogue must outlive every menu item.
      const TLaunchAction* action = &*entry.action;
      item.OnClick = [this, action](ui::TMenuItem&) { launcher_.PerformLaunchAction(*action); };
    }
  }
}

// Searches the menus in menu-set order and clicks only the first item found. The click goes
// through App().HandleEvent rather than straight to the item.
bool TForm1::PerformEntry(const std::string& name) {
  for (const auto& menu : menus_) {
    if (ui::TMenuItem* item = ui::FindItem(menu->Items(), name)) {
      App().HandleEvent([item] { item->Click(); });
      return true;
    }
  }
  return false;
}

// No trailing slash, because the slogan shows the address this way; Label5Click adds the slash
// when opening it.
std::string TForm1::HomePage() { return std::string("http://") + endpoints::kHomeHost; }

std::string TForm1::DirectorySite() {
  return std::string("http://") + endpoints::kDirectoryHost + "/";
}

void TForm1::LayOut() {
  ui::TraceStartup("bar's controls made");
  SetCaption("Form1");
  SetBorder(ui::TFormBorderStyle::bsNone, 0);
  SetPosition(ui::TPosition::poDesigned);
  // 334×77 at x = 309, y = 0. kFullHeight is also the height the hover rules restore after a
  // roll-up.
  SetBounds(309, 0, 334, kFullHeight);
  SetColor(ui::clBtnFace);

  struct TPlacement {
    ui::TImage& image;
    int left, top, width, height;
    const char* picture;
    bool stretch;
  };
  // Six skin pieces form a 3×2 grid 53 + 23 pixels high. Only the middle and lower pieces stretch,
  // and the three 16×16 glyphs go top right over the skin.
  for (const TPlacement& p : std::initializer_list<TPlacement>{
           {Image1, -1, 0, 50, 53, "skin/image1.bmp", false},
           {Image2, 47, 0, 239, 53, "skin/image2.bmp", true},
           {Image3, 285, 0, 50, 53, "skin/image3.bmp", false},
           {Image4, -1, 53, 50, 23, "skin/image4.bmp", true},
           {Image5, 49, 53, 237, 23, "skin/image5.bmp", true},
           {Image6, 285, 53, 50, 23, "skin/image6.bmp", true},
           {Image7, 316, 4, 16, 16, "skin/close.bmp", false},
           {Image8, 285, 4, 16, 16, "skin/minimise.bmp", false},
           {Image12, 301, 4, 16, 16, "skin/hide.bmp", false},
       }) {
    p.image.SetBounds(p.left, p.top, p.width, p.height);
    p.image.SetPicture(p.picture, p.stretch);
  }
  ui::TraceStartup("skin pictures set");

  Label1.SetBounds(21, 6, 198, 12);
  Label1.SetCaption("网络电视Telvix2010(永久免费版)");
  Label1.SetFont(SongFont(ui::clWindowText, true));
  Label1.SetTransparent(true);

  // The row of labels under the title. A label that opens a menu shows that menu's caption
  // (catalogue/MenuSet.h): Label2 电视选台, Label9 收视指南, Label3 广播电台, Label4 免费软件,
  // Label6 帮助; Label10 opens the web directory.
  struct TMenuLabel {
    TLabel& label;
    int left, width;
    const char* caption;  // null: the caption of the menu it opens
    ui::TColor fontColor;
  };
  for (const TMenuLabel& m : std::initializer_list<TMenuLabel>{
           {Label2, 14, 48, nullptr, ui::clWindowText},
           {Label9, 72, 48, nullptr, ui::clWindowText},
           {Label3, 128, 48, nullptr, ui::clWindowText},
           {Label4, 183, 48, nullptr, ui::clBlack},
           {Label10, 240, 48, "网址导航", ui::clWindowText},
           {Label6, 296, 24, nullptr, ui::clWindowText},
       }) {
    // Every menu label sits in the same row at top 29 and gets kBaseColor, the colour HoverOver
    // restores.
    m.label.SetBounds(m.left, 29, m.width, 12);
    if (m.caption != nullptr) m.label.SetCaption(m.caption);
    m.label.SetFont(SongFont(m.fontColor));
    m.label.SetColor(kBaseColor);
  }

  Label5.SetBounds(190, 58, 132, 12);
  Label5.SetCaption(kSlogan);
  Label5.SetFont(SongFont(ui::clTeal));
  Label5.SetTransparent(true);
  Label5.SetCursor(ui::TCursor::crHandPoint);
  Label5.SetHint("Morvane软件工作室");
  Label5.SetAutoSize(true);

  Label8.SetBounds(2, 68, 389, 10);
  Label8.SetFont(SongFont(ui::clWindowText));
  Label8.SetTransparent(true);

  Label7.SetBounds(13, 57, 72, 12);
  Label7.SetCaption("上网速度测试");
  // Label7 goes before FitSlogan on purpose, because FitSlogan reads Label7's left and width as
  // the leftmost place the slogan may take.
  Label7.SetFont(SongFont(133072));
  Label7.SetTransparent(true);
  ui::TraceStartup("labels set");
  // Needs Label5's auto-sized width and Label7's bounds, so it has to come after both are set.
  FitSlogan();
  ui::TraceStartup("slogan fitted");

  // Every 3000 ms Timer1Timer swaps the slogan for the home address and back.
  Timer1.SetInterval(3000);
  Timer1.SetEnabled(true);

  NotifyIcon1.SetHint("网络电视Telvix");
  NotifyIcon1.SetIcon(kProgramIcon);
  NotifyIcon1.SetIconIndex(0);
  NotifyIcon1.SetCycleInterval(0);
  NotifyIcon1.SetLeftPopup(true);
}

void TForm1::WireEvents() {
  // The labels that open menus get their clicks in WireMenus.
  Label10.OnClick = [this](auto&) { Label10Click(); };
  Label5.OnClick = [this](auto&) { Label5Click(); };
  Label7.OnClick = [this](auto&) { Label7Click(); };
  Image8.OnClick = [this](auto&) { Image8Click(); };
  Image12.OnClick = [this](auto&) { Image12Click(); };
  Image7.OnClick = [this](auto&) { Image7Click(); };

  // Any mouse button on the title or the image areas drags the bar.
  for (ui::TControl* c :
       std::initializer_list<ui::TControl*>{&Label1, &Image1, &Image2, &Image4, &Image5}) {
    // Any button and any position starts the move; the arguments are ignored.
    c->OnMouseDown = [this](auto&, ui::TMouseButton, ui::TShiftState, int, int) { Drag(); };
  }
  hoverRows_ = {
      {&Label2, {&Label9}, &Label2, kUnchanged},                     // 电视选台
      {&Label9, {&Label4, &Label2, &Label3}, &Label9, kUnchanged},   // 收视指南
      {&Label3, {&Label2, &Label4}, &Label3, kUnchanged},            // 广播电台
      {&Label4, {&Label3, &Label9, &Label10}, &Label4, kUnchanged},  // 免费软件
      {&Label10, {&Label4, &Label6}, &Label10, kUnchanged},          // 网址导航
      {&Label6, {&Label10}, &Label6, kUnchanged},                    // 帮助
      {&Image1, {&Label2}, nullptr, kFullHeight},                    // the skin's left part
      {&Image2, {&Label2, &Label3, &Label4, &Label9, &Label10}, nullptr, kFullHeight},  // middle
      {&Image3, {&Label6}, nullptr, kUnchanged},  // the skin's right part
      {&Label8, {}, nullptr, kRolledUpHeight},    // the strip along the bottom edge
  };
  for (const THoverRow& row : hoverRows_) {
    ui::TControl* control = row.over;
    // Each handler captures its own control, so HoverOver can find the matching row by address.
    control->OnMouseMove = [this, control](auto&, ui::TShiftState, int, int) {
      HoverOver(*control);
    };
  }
  Timer1.OnTimer = [this](auto&) { Timer1Timer(); };
  NotifyIcon1.OnDblClick = [this](auto&) { ShowBar(); };
}

void TForm1::FormCreate() {
  // Above ordinary windows, at the bar's own place and size.
  SetStayOnTop(true);
  // While this flag is set, the upgrade callback passes byUser = false; it is cleared straight
  // after the one synchronous PerformEntry call.
  creating_ = true;
  PerformEntry("N15");  // "软件自动升级"
  creating_ = false;
}

void TForm1::ShowMenuBelow(ui::TPopupMenu& menu, const ui::TLabel& label) {
  // Turns the label's form-relative position into screen coordinates just below it. With the bar
  // at (309, 0) and Label2 at (14, 29), 12 high, the menu opens at (323, 41).
  menu.Popup(Left() + label.Left(), Top() + label.Top() + label.Height());
}

// Only the first row whose `over` is this control applies; a control with no row does nothing.
// Moving over Label8 sets the height to kRolledUpHeight (22), and moving over Image1 or Image2
// brings it back to 77.
void TForm1::HoverOver(const ui::TControl& control) {
  for (const THoverRow& row : hoverRows_) {
    if (row.over != &control) continue;
    for (TLabel* label : row.toBase) label->SetColor(kBaseColor);
    if (row.highlight != nullptr) row.highlight->SetColor(kHighlightColor);
    // kUnchanged (0) means the row leaves the height alone.
    if (row.height != kUnchanged) SetHeight(row.height);
    return;
  }
}

void TForm1::Drag() { StartSystemMove(); }

void TForm1::Label5Click() { services_.shell.Open(HomePage() + "/"); }

void TForm1::Label10Click() { services_.shell.Open(DirectorySite()); }

void TForm1::Label7Click() { services_.shell.Open(DirectorySite()); }

void TForm1::Timer1Timer() {
  // Compares against kSlogan, so any caption other than the slogan flips back to it on the next
  // tick.
  Label5.SetCaption(Label5.Caption() == kSlogan ? HomePage() : std::string(kSlogan));
  FitSlogan();
}

void TForm1::FitSlogan() {
  // The label has its text's width (the product's address is wider than the slogan); it keeps
  // its designed place when the text fits and moves left, up to "上网速度测试", when not.
  constexpr int kDesignLeft = 190;
  constexpr int kMargin = 4;
  const int minLeft = Label7.Left() + Label7.Width() + kMargin;
  // Clamps the left edge between Label7's right edge plus the margin and 190. With Label7 at 13
  // and 72 wide, minLeft is 89. A 132-pixel text gives min(190, 334 − 4 − 132 = 198) = 190, while
  // a 200-pixel text gives max(89, 130) = 130.
  const int left = std::max(minLeft, std::min(kDesignLeft, Width() - kMargin - Label5.Width()));
  Label5.SetBounds(left, Label5.Top(), Label5.Width(), Label5.Height());
}

}  // namespace telvix
