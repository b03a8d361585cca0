// The program's windows. kWindows is the only list of them: the catalogue loader accepts a window
// only when its class is here, and the composition root files each window it creates under its
// row; other code shows, hides and closes windows through the set. A window's instance name is
// its class name without the leading "T" ("TForm4" is "Form4").
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "ui/Form.h"

namespace telvix {

struct TWindowInfo {
  std::string_view className;  // as the catalogue names the window
  std::string_view what;

  std::string_view InstanceName() const { return className.substr(1); }
};

inline constexpr auto kWindows = std::to_array<TWindowInfo>({
    {"TForm1", "the bar, the main window"},
    {"TForm3", "the about box"},
    {"TForm4",
     "\"P2P电视Telvix\": a channel player with its own menu of Hong Kong and Taiwan "
     "channels"},
    {"TForm5", "\"Telvix音乐休闲\": a 30-pixel strip with a slice of a web music player"},
    {"TForm6", "\"推荐电视台\": recommended stations"},
    {"TForm7", "\"网络电视台2\": a narrow station list whose page keeps playing when it closes"},
    {"TForm8", "\"网络电视台1\": a second narrow station list, beside the bar"},
    {"TForm9", "\"网络电视Telvix……P2P电视大本营\": a P2P television portal"},
    {"TForm10", "\"QQ一点通\": opens a QQ chat with the number typed into it"},
});

// The row of a class name; none when the program has no such window.
constexpr std::optional<std::size_t> FindWindowInfo(std::string_view className) {
  for (std::size_t i = 0; i < kWindows.size(); ++i) {
    if (kWindows[i].className == className) return i;
  }
  return std::nullopt;
}

// The windows that exist, by their row of kWindows. A window is null until it is created.
class TWindowSet {
 public:
  // The window of a class name ("TForm1", "TForm3" …); null for another name or a window that
  // does not exist (yet).
  ui::TForm* ByClass(std::string_view className) const {
    const auto row = FindWindowInfo(className);
    return row ? forms_[*row] : nullptr;
  }
  // The bar, the main window.
  ui::TForm* Form1() const { return ByClass("TForm1"); }

  // Files a created window under the row of its instance name; a window kWindows does not
  // list is a mistake of the program.
  void Add(ui::TForm& form) {
    for (std::size_t i = 0; i < kWindows.size(); ++i) {
      if (kWindows[i].InstanceName() == form.Name()) {
        forms_[i] = &form;
        return;
      }
    }
    throw std::logic_error("the window " + form.Name() + " is not in the window set");
  }

 private:
  std::array<ui::TForm*, kWindows.size()> forms_{};
};

}  // namespace telvix
