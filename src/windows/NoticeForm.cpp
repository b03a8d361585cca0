/*
 * Builds a fixed-size notice window that stays on top, with an icon at the left, a word-wrapped
 * label and a button that closes it. Tell sets the text, sizes the window to fit it, shows the
 * window and focuses the button.
 */
#include "windows/NoticeForm.h"

#include <algorithm>

namespace telvix {

namespace {

constexpr int kWidth = 330;
constexpr int kTextLeft = 56;
// 330 − 56 − 16 = 258 pixels for the text, which leaves a 16-pixel right margin.
constexpr int kTextWidth = kWidth - kTextLeft - 16;

}  // namespace

TNoticeForm::TNoticeForm(ui::TApplication& app) : TForm(app, "FormNotice") {
  SetCaption(kCaption);
  SetBorder(ui::TFormBorderStyle::bsSingle, ui::biSystemMenu);
  SetPosition(ui::TPosition::poScreenCenter);
  // The height of 110 is only a placeholder: Tell recomputes it from the text each time.
  SetBounds(0, 0, kWidth, 110);
  // Above the bar, which stays above ordinary windows.
  SetStayOnTop(true);
  SetIcon("icons/telvix-32.png");

  Image1.SetBounds(14, 16, 32, 32);
  Image1.SetPicture("icons/telvix-32.png", false);
  ui::TFont font;
  font.Name = "宋体";
  font.Height = 12;
  font.Charset = ui::GB2312_CHARSET;
  Label1.SetFont(font);
  Label1.SetBounds(kTextLeft, 16, kTextWidth, 12);
  Label1.SetWordWrap(true);
  Label1.SetAutoSize(true);
  Button1.SetCaption("确定");
  Button1.SetFont(font);
  Button1.SetDefaultCancel(true, true);
  Button1.OnClick = [this](auto&) { Close(); };
}

void TNoticeForm::Tell(const std::string& text) {
  Label1.SetCaption(text);
  // The text decides the height; the button sits under it.
  const int buttonTop = std::max(Label1.Top() + Label1.Height(), 48) + 14;
  Button1.SetBounds((kWidth - 75) / 2, buttonTop, 75, 24);
  // Keeps the window's position. The height is the button top plus the 24-pixel button and a
  // 14-pixel margin, so 100 for one line of text.
  SetBounds(Left(), Top(), kWidth, buttonTop + 24 + 14);
  Show();
  Button1.SetFocus();
}

}  // namespace telvix
