// The backend side of the component layer. A backend (Qt now, Win32 later, a headless fake in
// the tests) implements IToolkit: it creates one peer per control, runs the message loop and
// answers the few application-wide questions (cursor position, message boxes, UI-thread
// hand-off). Controls keep their state themselves and tell their peer what changed; the peer
// reads the new value from its control. All calls arrive on the user-interface thread unless a
// comment says otherwise.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/NotifyArea.h"
#include "ui/Types.h"

namespace ui {

class TForm;
class TLabel;
class TImage;
class TButton;
class TEdit;
class TMemo;
class TPanel;
class TTimer;
class TPopupMenu;
class TMainMenu;
class TMenuItem;
class TWebBrowser;
class TProgressBar;
class TGroupBox;
class TBevel;

// What a control tells its peer after a property changed: each tag names what its setter changed;
// the peer redoes just that, reading the new values from its control, and ignores tags of what
// it does not show. Only changes after the peer was created are told: a new peer takes the
// control's values as they are.
enum class TProp {
  // Every control (TControl), forms included.
  Bounds,   // Left, Top, Width, Height (SetBounds and its one-value forms); a form: position and
            // client size.
  Visible,  // Visible (SetVisible, a form's Show and Hide).
  Enabled,  // Enabled (SetEnabled); also TTimer's Enabled.
  Color,    // Color, the background (SetColor).
  Font,     // Font, its colour included (SetFont).
  Cursor,   // Cursor (SetCursor).
  Hint,     // Hint and ShowHint (SetHint).
  // Properties of some controls only.
  Caption,        // Caption: TForm (its window title), TLabel, TButton, TGroupBox.
  Text,           // Text as the program set it (not the user's typing): TEdit, TMemo.
  WordWrap,       // WordWrap: TLabel.
  Transparent,    // Transparent: TLabel.
  Picture,        // TImage's Picture and Stretch (SetPicture); TButton's Glyph (SetGlyph).
  DefaultButton,  // Default (SetDefaultCancel): TButton. Enter is handled by the form.
  CancelButton,   // Cancel (SetDefaultCancel): TButton. Escape is handled by the form.
  Focus,          // Not a property: TButton::SetFocus asks for the keyboard focus.
  Style,          // Password, ReadOnly and Borderless (SetStyle): TEdit.
  Lowered,        // Lowered, a sunken border (SetLowered): TPanel.
  Position,       // Position, 0 to 100 (SetPosition): TProgressBar.
  Border,         // BorderStyle and BorderIcons (SetBorder): TForm.
  StayOnTop,      // StayOnTop (SetStayOnTop): TForm.
  Icon,           // Icon (SetIcon): TForm.
  Items,          // TMainMenu::Rebuild: the items were set up or changed; build the bar anew.
  Interval,       // Interval (SetInterval): TTimer.
};

class IPeer {
 public:
  IPeer() = default;
  IPeer(const IPeer&) = delete;
  IPeer& operator=(const IPeer&) = delete;
  virtual ~IPeer() = default;
  virtual void Changed(TProp what) = 0;
};

class IFormPeer : public IPeer {
 public:
  virtual void BringToFront() = 0;
  virtual void Minimize() = 0;
  // Hands the window to the window system's own move loop, as if its caption were dragged
  // with the button that is down now.
  virtual void StartSystemMove() = 0;
  // Runs a nested message loop until the form's ModalResult is set or the form is hidden; the
  // other windows of the program take no input meanwhile.
  virtual void RunModal() = 0;
  // The form's ModalResult was set: a running modal loop ends.
  virtual void ModalResultSet() = 0;
};

class IPopupMenuPeer {
 public:
  IPopupMenuPeer() = default;
  IPopupMenuPeer(const IPopupMenuPeer&) = delete;
  IPopupMenuPeer& operator=(const IPopupMenuPeer&) = delete;
  virtual ~IPopupMenuPeer() = default;
  // Shows the menu with its top-left corner at the screen point and returns when it closed,
  // with the leaf the user chose (either mouse button chooses) or nullptr. Before a submenu
  // opens, the backend calls PrepareToOpen() on its group item.
  virtual TMenuItem* Popup(int x, int y) = 0;
};

class IWebBrowserPeer : public IPeer {
 public:
  // Starts loading the address into the browser's area and returns at once; an address of a
  // scheme the browser does not display goes to the handler registered for that scheme. An
  // empty address leaves an empty page. Throws when the browser refuses the call.
  virtual void Navigate(const std::string& address) = 0;
  virtual void Stop() = 0;
};

class IToolkit {
 public:
  IToolkit() = default;
  IToolkit(const IToolkit&) = delete;
  IToolkit& operator=(const IToolkit&) = delete;
  virtual ~IToolkit() = default;

  virtual std::unique_ptr<IFormPeer> CreateForm(TForm& form) = 0;
  virtual std::unique_ptr<IPeer> CreateLabel(TLabel& label) = 0;
  virtual std::unique_ptr<IPeer> CreateImage(TImage& image) = 0;
  virtual std::unique_ptr<IPeer> CreateButton(TButton& button) = 0;
  virtual std::unique_ptr<IPeer> CreateEdit(TEdit& edit) = 0;
  virtual std::unique_ptr<IPeer> CreateMemo(TMemo& memo) = 0;
  virtual std::unique_ptr<IPeer> CreatePanel(TPanel& panel) = 0;
  virtual std::unique_ptr<IPeer> CreateTimer(TTimer& timer) = 0;
  virtual std::unique_ptr<IPopupMenuPeer> CreatePopupMenu(TPopupMenu& menu) = 0;
  // A form's menu bar; the backend calls Click() on the chosen leaf (through the application's
  // error report) and PrepareToOpen() on a level before it opens.
  virtual std::unique_ptr<IPeer> CreateMainMenu(TMainMenu& menu) = 0;
  virtual std::unique_ptr<IWebBrowserPeer> CreateWebBrowser(TWebBrowser& browser) = 0;
  virtual std::unique_ptr<INotifyAreaPeer> CreateNotifyArea(INotifyAreaSink& sink) = 0;
  virtual std::unique_ptr<IPeer> CreateProgressBar(TProgressBar& bar) = 0;
  virtual std::unique_ptr<IPeer> CreateGroupBox(TGroupBox& box) = 0;
  virtual std::unique_ptr<IPeer> CreateBevel(TBevel& bevel) = 0;
  // The size `text` takes in `font`, wrapped at `wrapWidth` pixels when that is above 0.
  virtual TPoint MeasureText(const TFont& font, const std::string& text, int wrapWidth) = 0;
  // The size of the screen's work area (the primary screen without the desktop's panels), in
  // pixels; {0, 0} when it is not known.
  virtual TPoint WorkAreaSize() = 0;
  // Hides or restores the application's taskbar entry (where the platform has one of its own)
  // and, on restore, brings the application to the foreground.
  virtual void SetApplicationVisible(bool visible) = 0;

  // The application's title: the caption of its taskbar entry.
  virtual void SetTitle(const std::string& title) = 0;
  // Whether work the first frame does not need can wait until the first window has been
  // painted (AfterFirstPaint); a backend that draws nothing of its own says no.
  virtual bool PaintsBeforeStartUpEnds() const { return false; }
  // Runs `work` from the message loop once the first window shown has been painted.
  virtual void AfterFirstPaint(const std::function<void()>& work) { work(); }
  // Runs the message loop until Quit().
  virtual void RunLoop() = 0;
  virtual void Quit() = 0;
  // Handles the events that are waiting, then returns.
  virtual void ProcessMessages() = 0;
  // Any thread: runs fn on the user-interface thread and returns when it has run; on the
  // user-interface thread itself fn runs at once. Returns false when fn was dropped because the
  // loop has ended.
  virtual bool RunOnUiThread(const std::function<void()>& fn) = 0;
  // A modal message box; returns the IDxxx of the button that closed it.
  virtual int MessageBox(const std::string& text, const std::string& caption, unsigned flags) = 0;
  virtual bool GetCursorPos(TPoint& pos) = 0;
  // Shift, Ctrl and Alt as the keyboard has them now.
  virtual TShiftState KeyboardShiftState() = 0;
};

}  // namespace ui
