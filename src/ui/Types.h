// Plain value types of the component layer: colours, geometry, mouse and window settings.
// Nothing here depends on a toolkit, so forms and backends can share them.
#pragma once

#include <cstdint>
#include <string>

namespace ui {

// A colour: red in the low byte, then green, then blue. A top byte of 0xFF marks a system
// colour whose low byte is the system colour index (COLOR_BTNFACE = 15 and so on); a backend
// maps it onto its own palette.
using TColor = std::uint32_t;

inline constexpr TColor clSystemColor = 0xFF000000u;
inline constexpr TColor clWindow = clSystemColor | 5u;
inline constexpr TColor clWindowText = clSystemColor | 8u;
inline constexpr TColor clBtnFace = clSystemColor | 15u;
inline constexpr TColor clInfoBk = clSystemColor | 24u;
inline constexpr TColor clBlack = 0x000000u;
inline constexpr TColor clRed = 0x0000FFu;
inline constexpr TColor clBlue = 0xFF0000u;
inline constexpr TColor clTeal = 0x808000u;
inline constexpr TColor clWhite = 0xFFFFFFu;

constexpr bool IsSystemColor(TColor c) { return (c & 0xFF000000u) == clSystemColor; }
constexpr int SystemColorIndex(TColor c) { return static_cast<int>(c & 0xFFu); }
constexpr int RedOf(TColor c) { return static_cast<int>(c & 0xFFu); }
constexpr int GreenOf(TColor c) { return static_cast<int>((c >> 8) & 0xFFu); }
constexpr int BlueOf(TColor c) { return static_cast<int>((c >> 16) & 0xFFu); }

struct TPoint {
  int X = 0;
  int Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// Shift state as a set of flags.
using TShiftState = unsigned;
inline constexpr TShiftState ssShift = 1u;
inline constexpr TShiftState ssAlt = 2u;
inline constexpr TShiftState ssCtrl = 4u;
inline constexpr TShiftState ssLeft = 8u;
inline constexpr TShiftState ssRight = 16u;
inline constexpr TShiftState ssMiddle = 32u;

enum class TCursor { crDefault, crHandPoint };

inline constexpr int DEFAULT_CHARSET = 1;
inline constexpr int GB2312_CHARSET = 134;

struct TFont {
  std::string Name = "宋体";
  int Height = 12;  // pixels
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  TColor Color = clWindowText;
  int Charset = DEFAULT_CHARSET;
};

enum class TFormBorderStyle { bsNone, bsSingle };
enum class TPosition { poDesigned, poScreenCenter };

using TBorderIcons = unsigned;
inline constexpr TBorderIcons biSystemMenu = 1u;  // the close box
inline constexpr TBorderIcons biMinimize = 2u;
inline constexpr TBorderIcons biMaximize = 4u;

enum class TCloseAction { caNone, caHide, caFree, caMinimize };

// What ended a modal form (its ModalResult); 0 while it runs.
using TModalResult = int;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;
inline constexpr TModalResult mrYes = 6;
inline constexpr TModalResult mrNo = 7;

// Keys a form handles itself: Enter presses the default button, Escape the cancel button.
enum class TDialogKey { Enter, Escape };

inline constexpr TColor clHighlight = clSystemColor | 13u;
inline constexpr TColor clBtnShadow = clSystemColor | 16u;
inline constexpr TColor clBtnHighlight = clSystemColor | 20u;

// Message box flags and answers, as the classic desktop API numbers them.
inline constexpr unsigned MB_OK = 0x00u;
inline constexpr unsigned MB_OKCANCEL = 0x01u;
inline constexpr unsigned MB_YESNO = 0x04u;
inline constexpr unsigned MB_ICONERROR = 0x10u;
inline constexpr unsigned MB_ICONQUESTION = 0x20u;
inline constexpr unsigned MB_ICONWARNING = 0x30u;
inline constexpr unsigned MB_ICONINFORMATION = 0x40u;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

}  // namespace ui
