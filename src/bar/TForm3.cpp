/*
 * Builds the about box: the product name, an icon, and the home page and e-mail address as
 * clickable links, plus an OK button that closes it. The constructor places every control, lets
 * the two links size to their text, widens the box if a link would overflow, and then wires the
 * clicks to the shell.
 */
#include "bar/TForm3.h"

#include <algorithm>
#include <string>

#include "bar/TForm1.h"
#include "telvix/Endpoints.h"

namespace telvix {

namespace {

// With no name or size set, plain labels keep the font's defaults except for the GB2312 charset.
// Links add blue and an underline.
ui::TFont SongFont(bool link = false) {
  ui::TFont font;
  font.Charset = ui::GB2312_CHARSET;
  if (link) {
    font.Color = ui::clBlue;
    font.Underline = true;
  }
  return font;
}

void PlaceLabel(ui::TLabel& label, int left, int top, int width, const std::string& caption,
                bool link = false) {
  label.SetBounds(left, top, width, 12);
  label.SetCaption(caption);
  label.SetFont(SongFont(link));
  // Only link labels get the hand cursor and a hint.
  if (link) {
    label.SetCursor(ui::TCursor::crHandPoint);
    label.SetHint("Morvane软件");
  }
}

}  // namespace

TForm3::TForm3(ui::TApplication& app, os::IShell& shell) : TForm(app, "Form3"), shell_(shell) {
  SetCaption("关于...");
  SetBorder(ui::TFormBorderStyle::bsSingle, ui::biSystemMenu);
  SetBounds(296, 85, 331, 95);

  PlaceLabel(Label1, 82, 17, 108, "《网络电视Telvix》");
  Image1.SetBounds(27, 14, 32, 32);
  Image1.SetPicture("icons/telvix-32.png", false);
  // Shows the home address without a trailing slash, the same text Label3Click opens.
  PlaceLabel(Label3, 131, 50, 126, TForm1::HomePage(), true);
  PlaceLabel(Label5, 85, 51, 36, "网站：");
  PlaceLabel(Label6, 85, 35, 42, "Email：");
  PlaceLabel(Label7, 131, 34, 84, endpoints::kMakerEmail, true);
  Button1.SetBounds(250, 15, 59, 21);
  Button1.SetCaption("确  定");
  Button1.SetFont(SongFont());

  // The two links take their text's width (real addresses are longer than their designed
  // boxes); the box widens when one would pass its right edge.
  constexpr int kMargin = 8;
  // Starts from the designed width and only grows. For example, Label3 at left 131 and 220 pixels
  // wide needs 131 + 220 + 8 = 359, so the box widens from 331 to 359; a 150-pixel link (289)
  // leaves it unchanged.
  int width = Width();
  for (ui::TLabel* link : {&Label3, &Label7}) {
    link->SetAutoSize(true);
    width = std::max(width, link->Left() + link->Width() + kMargin);
  }
  SetBounds(Left(), Top(), width, Height());

  Label3.OnClick = [this](auto&) { Label3Click(); };
  Label7.OnClick = [this](auto&) { Label7Click(); };
  Button1.OnClick = [this](auto&) { Button1Click(); };
}

void TForm3::Label3Click() { shell_.Open(TForm1::HomePage()); }

void TForm3::Label7Click() { shell_.Open(std::string("mailto:") + endpoints::kMakerEmail); }

}  // namespace telvix
