// The portal windows TForm4 … TForm10: created hidden at start-up, shown by catalogue entries
// and the tray menu, hidden again when closed. The six content windows show the bar again when
// they close.
#pragma once

#include "catalogue/WindowSet.h"
#include "ui/Form.h"

namespace telvix {

struct TPortalDesign {
  const char* name;
  const char* caption;
  int clientWidth;
  int clientHeight;
  bool centred;
  int left;
  int top;
  ui::TBorderIcons icons;
  bool showsBarOnClose;
};

class TPortalForm : public ui::TForm {
 public:
  TPortalForm(ui::TApplication& app, TWindowSet& windows, const TPortalDesign& design);

 private:
  TWindowSet& windows_;
};

// The designs, in creation order: TForm4, TForm6, TForm7, TForm5, TForm8, TForm9, TForm10.
extern const TPortalDesign kForm4Design;
extern const TPortalDesign kForm5Design;
extern const TPortalDesign kForm6Design;
extern const TPortalDesign kForm7Design;
extern const TPortalDesign kForm8Design;
extern const TPortalDesign kForm9Design;
extern const TPortalDesign kForm10Design;

}  // namespace telvix
