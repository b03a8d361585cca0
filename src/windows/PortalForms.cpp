/*
 * Configures each portal window in its constructor: Design gives the caption and size, PlaceAt or
 * Centre gives the placement, the browser gets its bounds, and ShowBarAfter installs the close
 * behaviour. The browser loads no page at construction; FormCreate navigates to the start page.
 * TForm4 also builds a two-menu main menu from tables, and each entry opens either in the window's
 * own browser or through the desktop shell. TForm7 puts its browser and exit button inside an
 * offset panel. TForm10 installs no close handler, so closing it leaves the bar as it is.
 */
#include "windows/PortalForms.h"

#include <initializer_list>

#include "telvix/Endpoints.h"

namespace telvix {

namespace {

// Sets only the charset, the colour and the bold flag. The name and height stay at their defaults,
// unlike the notice window's font.
ui::TFont SongFont(ui::TColor color = ui::clWindowText, bool bold = false) {
  ui::TFont font;
  font.Charset = ui::GB2312_CHARSET;
  font.Color = color;
  font.Bold = bold;
  return font;
}

// TForm4's channel player page on the download host, for one channel id.
std::string ChannelPlayer(const char* id) {
  // The id is appended unchanged after the fixed prefix ending in "-0000-".
  return PageOn(endpoints::kDownloadHost,
                std::string("/telvix/telvix/telvix1.html?id=00030007-0000-0000-0000-") + id);
}

}  // namespace

TForm4::TForm4(ui::TApplication& app, TPortalServices services)
    : TPortalForm(app, "Form4", services) {
  Design("P2P电视Telvix    友情提示：选择电视节目后，请稍等几秒种即可播放", 657, 443);
  Centre();
  // The browser is 445 pixels tall in a 443-pixel client area, so its bottom two pixels are cut
  // off.
  WebBrowser1.SetBounds(0, 0, 657, 445);
  BuildMenu();
  // Closing this window stops the page and then blanks it.
  ShowBarAfter(&WebBrowser1, true);
}

void TForm4::BuildMenu() {
  struct TEntry {
    const char* name;
    const char* caption;
    std::string address;
    bool shell;  // open through the desktop instead of this window's browser
  };
  // Each entry becomes a menu item. An entry with an empty address gets no click handler, so it
  // stays a caption or, with "-", a separator.
  auto add = [this](ui::TMenuItem& menu, const TEntry& e) {
    auto& item = menu.Add(std::make_unique<ui::TMenuItem>(e.name, e.caption));
    if (e.address.empty()) return;
    // The handler keeps its own copy of the address. The entry is an element of a temporary
    // initializer list that is gone once the loop ends.
    const std::string address = e.address;
    if (e.shell) {
      item.OnClick = [this, address](ui::TMenuItem&) { services_.shell.Open(address); };
    } else {
      item.OnClick = [this, address](ui::TMenuItem&) { WebBrowser1.Navigate(address); };
    }
  };
  // Add returns the new top-level item, and the loop below hangs the channel entries under it.
  auto& channels = MainMenu1.Items().Add(std::make_unique<ui::TMenuItem>("N17", "港台电视"));
  // Some captions repeat with different names and addresses, and each becomes its own item.
  for (const TEntry& e : std::initializer_list<TEntry>{
           {"N32", "凤凰卫视", ChannelPlayer("000000000006"), false},
           {"N53", "东风卫视", ChannelPlayer("000000000013"), false},
           {"N50", "国家地理频道", ChannelPlayer("000000000081"), false},
           {"N51", "星空卫视", ChannelPlayer("000000000004"), false},
           {"VB81", "TVB-8", ChannelPlayer("000000000012"), false},
           {"ChannelV1", "Channel-V", ChannelPlayer("000000000003"), false},
           {"N27", "凤凰资讯", ChannelPlayer("000000000007"), false},
           {"N15", "东风卫视", PageOn(endpoints::kHomeHost, "/tv12/1.htm"), false},
           {"N8", "星空卫视", PageOn(endpoints::kMirrorHost, "/tv12/2.htm"), false},
           {"N9", "中天娱乐", PageOn(endpoints::kMirrorHost, "/tv12/3.htm"), false},
           {"N20", "澳门新闻", PageOn(endpoints::kMirrorHost, "/tv12/4.htm"), false},
           {"N28", "凤凰资讯", PageOn(endpoints::kMirrorHost, "/tv12/5.htm"), false},
           {"N29", "台湾大爱电视台", PageOn(endpoints::kMirrorHost, "/tv12/6.htm"), false},
       }) {
    add(channels, e);
  }
  auto& help = MainMenu1.Items().Add(std::make_unique<ui::TMenuItem>("N21", "帮助"));
  // The first two entries have no address, so their shell flag has no effect.
  for (const TEntry& e : std::initializer_list<TEntry>{
           {"N56", "收看电视必须安装以下软件", "", true},
           {"N57", "-", "", true},
           {"windowsmediaplayer101", "安装windows media player 10",
            PageOn(endpoints::kSoftwareSiteHost, "/html_2/1/124/id=641&pn=0.html"), true},
           {"N66", "插件一（SynaLiveSetup）",
            PageOn(endpoints::kPlugin1Host, "/p2ptest/SynaLiveSetup.exe"), true},
           {"N71", "插件二（sogou_pxp）", PageOn(endpoints::kPlugin2Host, "/dl/sogou_pxp.exe"),
            true},
           {"N74", "插件三（可选安装）", PageOn(endpoints::kP2pPlayerHost, "/zh-cn/download.html"),
            true},
       }) {
    add(help, e);
  }
  // Called once, after both menus are complete.
  MainMenu1.Rebuild();
}

void TForm4::FormCreate() { WebBrowser1.Navigate(PageOn(endpoints::kHomeHost, "/notice1.htm")); }

TForm5::TForm5(ui::TApplication& app, TPortalServices services)
    : TPortalForm(app, "Form5", services) {
  Design("Telvix音乐休闲", 688, 30);
  // A top of −2 puts the window's upper two pixels above the screen edge.
  PlaceAt(196, -2);
  // Wider than the window and shifted left: only a 688×30 slice of the page, 56 pixels in, shows.
  WebBrowser1.SetBounds(-56, 0, 801, 81);
  // Closing this window stops the page but does not blank it.
  ShowBarAfter(&WebBrowser1, false);
}

void TForm5::FormCreate() {
  WebBrowser1.Navigate(PageOn(endpoints::kMusicHost, "/music/exobud.htm"));
}

TForm6::TForm6(ui::TApplication& app, TPortalServices services)
    : TPortalForm(app, "Form6", services) {
  Design("推荐电视台", 683, 431);
  Centre();
  // The browser is 490 pixels tall in a 431-pixel client area, so its lower part is cut off.
  WebBrowser1.SetBounds(0, 0, 682, 490);
  ShowBarAfter(&WebBrowser1, false);
}

void TForm6::FormCreate() {
  WebBrowser1.Navigate(PageOn(endpoints::kDownloadHost, "/1/telvix/telvix.htm"));
}

TForm7::TForm7(ui::TApplication& app, TPortalServices services)
    : TPortalForm(app, "Form7", services) {
  Design("网络电视台2", 280, 492);
  Centre();
  // The panel starts 98 pixels left of the window. The browser at 96 inside the panel therefore
  // starts at −98 + 96 = −2 in window coordinates, and the button at 712 starts at 614.
  Panel1.SetBounds(-98, 0, 379, 633);
  WebBrowser1.SetBounds(96, 0, 281, 495);  // covers the whole client area
  Button1.SetBounds(712, 0, 201, 26);      // right of the visible area
  Button1.SetCaption("退 出 系 统");
  Button1.SetFont(SongFont(ui::clRed, true));
  Button1.OnClick = [this](auto&) { Button1Click(); };
  ShowBarAfter(nullptr, false);  // the page is not stopped
}

void TForm7::FormCreate() {
  WebBrowser1.Navigate(PageOn(endpoints::kTvPortalHost, "/index.asp?action=list"));
}

void TForm7::Button1Click() {
  // Stopping has to happen here because the close handler was installed without a browser and does
  // not stop the page.
  WebBrowser1.Stop();
  Close();
}

TForm8::TForm8(ui::TApplication& app, TPortalServices services)
    : TPortalForm(app, "Form8", services) {
  Design("网络电视台1", 282, 445);
  PlaceAt(328, 0);
  // Moves the page 8 pixels left, so its left edge is hidden.
  WebBrowser1.SetBounds(-8, 0, 289, 481);
  ShowBarAfter(&WebBrowser1, false);
}

void TForm8::FormCreate() {
  WebBrowser1.Navigate(PageOn(endpoints::kTvPortal2Host, "/index.asp?action=list"));
}

TForm9::TForm9(ui::TApplication& app, TPortalServices services)
    : TPortalForm(app, "Form9", services) {
  Design("网络电视Telvix……P2P电视大本营", 784, 493);
  Centre();
  WebBrowser1.SetBounds(0, 0, 784, 493);
  // Closing this window stops the page and then blanks it.
  ShowBarAfter(&WebBrowser1, true);
}

void TForm9::FormCreate() { WebBrowser1.Navigate(PageOn(endpoints::kP2pPortalHost, "/")); }

TForm10::TForm10(ui::TApplication& app, TPortalServices services)
    : TPortalForm(app, "Form10", services) {
  // This is the only window that also offers a maximise button. It never calls ShowBarAfter.
  Design("QQ一点通", 207, 37, ui::biSystemMenu | ui::biMaximize);
  PlaceAt(804, 644);
  Edit1.SetBounds(16, 8, 89, 20);
  Edit1.SetFont(SongFont());
  BitBtn1.SetBounds(120, 8, 59, 22);
  BitBtn1.SetCaption("聊天");
  BitBtn1.SetGlyph("skin/chat.bmp");
  BitBtn1.OnClick = [this](auto&) { BitBtn1Click(); };
  WebBrowser1.SetBounds(216, 72, 20, 20);  // outside the client area, never seen
}

// With an empty edit box, the address is the prefix alone.
void TForm10::BitBtn1Click() { WebBrowser1.Navigate("tencent://message/?uin=" + Edit1.Text()); }

}  // namespace telvix
