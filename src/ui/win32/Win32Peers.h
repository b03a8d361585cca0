// What the Win32 peers share; internal to the backend.
#pragma once

#include "os/win32/WindowsApi.h"

#include <commctrl.h>

#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ui/Controls.h"
#include "ui/Form.h"
#include "ui/Menus.h"
#include "ui/win32/Win32Toolkit.h"

namespace ui::win32 {

// The window class of forms, panels and group boxes.
inline constexpr const wchar_t* kContainerClass = L"TelvixWindow";
void RegisterContainerClass(HINSTANCE instance);

// What the backend knows of every control's peer.
class Win32Peer {
 public:
  Win32Peer(Win32Toolkit& toolkit, TControl& control) : toolkit_(toolkit), control_(control) {}
  Win32Peer(const Win32Peer&) = delete;
  Win32Peer& operator=(const Win32Peer&) = delete;
  virtual ~Win32Peer() = default;
  // The control's own window; null for a control its parent draws (label, image, bevel).
  virtual HWND Handle() const = 0;
  // A notification (WM_COMMAND) from the control's window.
  virtual void Command(WORD /*code*/) {}
  // A control its parent draws: draws itself, in the parent's client coordinates.
  virtual void Paint(HDC /*dc*/) {}
  // Colours for an edit's text and background (WM_CTLCOLOR…); null when the system's are used.
  virtual HBRUSH Colours(HDC /*dc*/) { return nullptr; }
  TControl& Control() const { return control_; }
  Win32Toolkit& Toolkit() const { return toolkit_; }

 protected:
  Win32Toolkit& toolkit_;
  TControl& control_;
};

Win32Peer* PeerOf(const TControl& control);
// The window of a control with one of its own; null otherwise.
HWND WindowOf(const TControl& control);
// The window a control goes into: its parent's.
HWND ParentWindow(const TControl& control);
// The peer a window of ours belongs to (a window property); null for others.
inline constexpr const wchar_t* kPeerProperty = L"TelvixPeer";
Win32Peer* PeerOfWindow(HWND window);
void SetPeerOfWindow(HWND window, Win32Peer* peer);

// What every control with a window of its own does on a change of the properties all controls
// have: moves, shows or hides, enables or disables its window, and brings its hint up to date.
// False for any other property, which the caller handles.
class HintTool;
bool ApplyWindowCommon(HWND window, const TControl& control, HintTool& hint, TProp what);

// A control's hint (Hint, shown when ShowHint is on) as a tool of the program's tooltip control:
// the control's area in its parent's window for a control its parent draws, else the control's
// own window. There is no tool while the hint is off or empty, or a control its parent draws is
// hidden.
class HintTool {
 public:
  HintTool(Win32Toolkit& toolkit, const TControl& control) : toolkit_(toolkit), control_(control) {}
  HintTool(const HintTool&) = delete;
  HintTool& operator=(const HintTool&) = delete;
  ~HintTool() { Remove(); }
  // Follows the control: call once its window exists, and after Hint, Bounds or Visible changed.
  // `own` is the control's own window; null for a control its parent draws.
  void Update(HWND own);
  // Before the window the tool belongs to goes.
  void Remove();

 private:
  Win32Toolkit& toolkit_;
  const TControl& control_;
  HWND host_ = nullptr;  // the window the tool belongs to while there is a tool
  UINT_PTR id_ = 0;
};

COLORREF ToColorRef(TColor colour);
// A picture from the embedded resources (BMP); null when there is none or it is no bitmap.
HBITMAP LoadPicture(const std::string& resource);
// Whether resource bytes are a PNG picture.
bool IsPng(std::span<const unsigned char> bytes);

// A picture of the embedded resources, ready to draw: a BMP as a bitmap of the device, a PNG
// decoded by the system's imaging component into a bitmap with its alpha channel, drawn blended
// over what lies under it. Empty when the resource is missing or neither.
class Picture {
 public:
  Picture() = default;
  explicit Picture(const std::string& resource);
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  ~Picture();
  bool Empty() const { return bitmap_ == nullptr; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Draws the picture into the rectangle (stretched when it is not the picture's size).
  void Draw(HDC dc, int left, int top, int width, int height) const;

 private:
  HBITMAP bitmap_ = nullptr;
  bool alpha_ = false;  // premultiplied alpha: blended
  int width_ = 0;
  int height_ = 0;
};

// An icon from a picture of the resources (PNG or BMP) of the given size: of a family drawn for
// several sizes ("icons/telvix-64.png", "icons/telvix-16.png") the member of that size is taken.
// Null when the resource is neither.
HICON IconFromPicture(const std::string& resource, int size);
// A bitmap button's glyph: the colour of its bottom-left pixel does not show. Null for none.
HIMAGELIST GlyphImages(const std::string& resource);
// Text as DrawText shows it: line ends as CR LF.
std::wstring DisplayText(const std::string& utf8);
TShiftState MouseShift(WPARAM keys);

std::unique_ptr<IFormPeer> MakeFormPeer(Win32Toolkit& toolkit, TForm& form);
std::unique_ptr<IPeer> MakePanelPeer(Win32Toolkit& toolkit, TPanel& panel);
std::unique_ptr<IPeer> MakeGroupBoxPeer(Win32Toolkit& toolkit, TGroupBox& box);
std::unique_ptr<IPeer> MakeLabelPeer(Win32Toolkit& toolkit, TLabel& label);
std::unique_ptr<IPeer> MakeImagePeer(Win32Toolkit& toolkit, TImage& image);
std::unique_ptr<IPeer> MakeBevelPeer(Win32Toolkit& toolkit, TBevel& bevel);
std::unique_ptr<IPeer> MakeButtonPeer(Win32Toolkit& toolkit, TButton& button);
std::unique_ptr<IPeer> MakeEditPeer(Win32Toolkit& toolkit, TEdit& edit);
std::unique_ptr<IPeer> MakeMemoPeer(Win32Toolkit& toolkit, TMemo& memo);
std::unique_ptr<IPeer> MakeProgressBarPeer(Win32Toolkit& toolkit, TProgressBar& bar);
std::unique_ptr<IWebBrowserPeer> MakeWebBrowserPeer(Win32Toolkit& toolkit, TWebBrowser& browser);
std::unique_ptr<IPopupMenuPeer> MakePopupMenuPeer(Win32Toolkit& toolkit, TPopupMenu& menu);
std::unique_ptr<IPeer> MakeMainMenuPeer(TMainMenu& menu);

// The menus of one popup menu or menu bar: each level is filled from its items, tidied first,
// when it opens (WM_INITMENUPOPUP), and a chosen command names its leaf.
class MenuBuilder {
 public:
  MenuBuilder() = default;
  MenuBuilder(const MenuBuilder&) = delete;
  MenuBuilder& operator=(const MenuBuilder&) = delete;
  // Fills `menu` with the level's items anew (tidied first).
  void Fill(HMENU menu, TMenuItem& level);
  // A menu is about to open: fills it when it is one of this builder's levels.
  bool Opening(HMENU menu);
  // The leaf of a command id; null for an id of no leaf.
  TMenuItem* Leaf(UINT id) const;

 private:
  std::map<HMENU, TMenuItem*> levels_;
  std::vector<TMenuItem*> leaves_;  // id - 1 → leaf
};

// The form's menu bar, for its window's messages.
MenuBuilder* MainMenuOf(const TForm& form);
void SetMainMenu(const TForm& form, HMENU bar, MenuBuilder* menus, TMainMenu* menu);

}  // namespace ui::win32
