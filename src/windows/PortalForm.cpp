/*
 * Provides the shared setup for the content windows. Design sets the caption, border and size.
 * PlaceAt or Centre then chooses where the window appears. ShowBarAfter installs the close
 * handler, which stops and optionally blanks the window's browser and then shows the bar through
 * the window set.
 */
#include "windows/PortalForm.h"

namespace telvix {

TPortalForm::TPortalForm(ui::TApplication& app, const std::string& name, TPortalServices services)
    : TForm(app, name), services_(services) {}

void TPortalForm::Design(const std::string& caption, int clientWidth, int clientHeight,
                         ui::TBorderIcons icons) {
  SetCaption(caption);
  SetBorder(ui::TFormBorderStyle::bsSingle, icons);
  // Keeps the current left and top. PlaceAt and Centre decide the final position afterwards.
  SetBounds(Left(), Top(), clientWidth, clientHeight);
}

void TPortalForm::PlaceAt(int left, int top) {
  SetPosition(ui::TPosition::poDesigned);
  SetBounds(left, top, Width(), Height());
}

void TPortalForm::Centre() { SetPosition(ui::TPosition::poScreenCenter); }

void TPortalForm::ShowBar() {
  // If the window set returns no bar, closing the window shows nothing.
  if (ui::TForm* bar = services_.windows.Form1()) bar->Show();
}

void TPortalForm::ShowBarAfter(ui::TWebBrowser* stop, bool blank) {
  // A browser call that fails throws: the rest of the handler, showing the bar, is skipped.
  OnClose = [this, stop, blank](auto&, ui::TCloseAction&) {
    if (stop != nullptr) stop->Stop();
    // Navigates to an empty address, and only for windows that passed both a browser and the blank
    // flag.
    if (stop != nullptr && blank) stop->Navigate("");
    ShowBar();
  };
}

std::string PageOn(const char* host, const std::string& path) {
  return std::string("http://") + host + path;
}

}  // namespace telvix
