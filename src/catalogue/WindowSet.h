// The program's windows by their instance names. The composition root creates each window once,
// in the start-up order, and fills these references as it goes; other code shows, hides and
// closes windows through them. A reference is null until its window exists.
#pragma once

#include <string_view>

namespace ui {
class TForm;
}

namespace telvix {

struct TWindowSet {
  ui::TForm* Form1 = nullptr;  // the bar, the main window
  ui::TForm* Form3 = nullptr;  // the about box
  ui::TForm* Form4 = nullptr;
  ui::TForm* Form5 = nullptr;
  ui::TForm* Form6 = nullptr;
  ui::TForm* Form7 = nullptr;
  ui::TForm* Form8 = nullptr;
  ui::TForm* Form9 = nullptr;
  ui::TForm* Form10 = nullptr;

  // The window of a class name ("TForm1", "TForm3" … "TForm10"); null for another name.
  ui::TForm* ByClass(std::string_view className) const {
    if (className == "TForm1") return Form1;
    if (className == "TForm3") return Form3;
    if (className == "TForm4") return Form4;
    if (className == "TForm5") return Form5;
    if (className == "TForm6") return Form6;
    if (className == "TForm7") return Form7;
    if (className == "TForm8") return Form8;
    if (className == "TForm9") return Form9;
    if (className == "TForm10") return Form10;
    return nullptr;
  }
};

}  // namespace telvix
