// The portal windows. TForm4 … TForm9 show web pages of television and music content; TForm10
// opens a QQ chat with a number the user types. All are created hidden at start-up and live
// until the program ends.
#pragma once

#include "ui/Menus.h"
#include "windows/PortalForm.h"

namespace telvix {

// "P2P电视Telvix": a channel player with its own menu of Hong Kong and Taiwan channels.
class TForm4 : public TPortalForm {
 public:
  TForm4(ui::TApplication& app, TPortalServices services);
  void FormCreate();

  ui::TMainMenu MainMenu1{*this, "MainMenu1"};
  ui::TWebBrowser WebBrowser1{*this, "WebBrowser1"};

 private:
  void BuildMenu();
};

// "Telvix音乐休闲": a 30-pixel strip showing a slice of a web music player.
class TForm5 : public TPortalForm {
 public:
  TForm5(ui::TApplication& app, TPortalServices services);
  void FormCreate();
  ui::TWebBrowser WebBrowser1{*this, "WebBrowser1"};
};

// "推荐电视台": recommended stations.
class TForm6 : public TPortalForm {
 public:
  TForm6(ui::TApplication& app, TPortalServices services);
  void FormCreate();
  ui::TWebBrowser WebBrowser1{*this, "WebBrowser1"};
};

// "网络电视台2": a narrow station list; its page keeps playing when the window closes.
class TForm7 : public TPortalForm {
 public:
  TForm7(ui::TApplication& app, TPortalServices services);
  void FormCreate();
  // "退 出 系 统": stops the page and closes this window only.
  void Button1Click();

  ui::TPanel Panel1{*this, "Panel1"};
  ui::TWebBrowser WebBrowser1{Panel1, "WebBrowser1"};
  ui::TButton Button1{Panel1, "Button1"};
};

// "网络电视台1": a second narrow station list, beside the bar.
class TForm8 : public TPortalForm {
 public:
  TForm8(ui::TApplication& app, TPortalServices services);
  void FormCreate();
  ui::TWebBrowser WebBrowser1{*this, "WebBrowser1"};
};

// "网络电视Telvix……P2P电视大本营": a P2P television portal.
class TForm9 : public TPortalForm {
 public:
  TForm9(ui::TApplication& app, TPortalServices services);
  void FormCreate();
  ui::TWebBrowser WebBrowser1{*this, "WebBrowser1"};
};

// "QQ一点通": opens a chat with the QQ number typed into the edit box.
class TForm10 : public TPortalForm {
 public:
  TForm10(ui::TApplication& app, TPortalServices services);
  void FormCreate() {}
  // "聊天": the edit box's text, unchanged, after "tencent://message/?uin=".
  void BitBtn1Click();

  ui::TEdit Edit1{*this, "Edit1"};
  ui::TButton BitBtn1{*this, "BitBtn1"};
  ui::TWebBrowser WebBrowser1{*this, "WebBrowser1"};
};

}  // namespace telvix
