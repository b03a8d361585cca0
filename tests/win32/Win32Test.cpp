// The Windows backends under Wine: text at the layer's boundary, command lines, GBK text, the
// peers' answer to each property change, seen through their windows, and the notification-area
// icon's messages.
#include "os/win32/WindowsApi.h"

#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "os/win32/CngCrypto.h"
#include "os/win32/CommandLine.h"
#include "os/win32/WideText.h"
#include "os/win32/Win32Services.h"
#include "tray/NotifyIcon.h"
#include "ui/Application.h"
#include "ui/Controls.h"
#include "ui/Form.h"
#include "ui/win32/Win32NotifyArea.h"
#include "ui/win32/Win32Peers.h"
#include "ui/win32/Win32Toolkit.h"
#include "ui/win32/Win32WebBrowser.h"

namespace {

using os::win32::Narrow;
using os::win32::Widen;

TEST(WideText, RoundTripsAndReplacesMalformedUtf8) {
  for (const std::string text : {"", "Form1", "网络电视Telvix", "a\xF0\x9F\x93\xBA b", "\r\n"}) {
    EXPECT_EQ(Narrow(Widen(text)), text);
  }
  EXPECT_EQ(Widen("网络"), L"\u7F51\u7EDC");
  EXPECT_EQ(Widen("a\xFF"
                  "b"),
            L"a\uFFFDb");  // a bad byte is marked, the rest kept
}

// What the system's own split (the rules every program's runtime reads its arguments by) makes
// of a command line.
std::vector<std::wstring> SplitBySystem(const std::wstring& line) {
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(line.c_str(), &count);
  std::vector<std::wstring> args(argv, argv + count);
  LocalFree(argv);
  return args;
}

TEST(CommandLine, EachArgumentReadsBackAsOne) {
  const std::vector<std::wstring> args = {
      L"plain",     L"",          L"two words",        L"say \"hi\"",
      L"C:\\dir\\", L"C:\\a b\\", L"back\\\"q",        L"trailing\\\\",
      L"tab\there", L"网络 电视", L"\\\\server\\share"};
  const std::wstring program = L"C:\\Program Files\\Telvix Player\\player.exe";
  const std::vector<std::wstring> split = SplitBySystem(os::win32::BuildCommandLine(program, args));
  ASSERT_EQ(split.size(), args.size() + 1);
  EXPECT_EQ(split[0], program);  // quoted, so the blank cannot start "C:\Program"
  for (std::size_t i = 0; i < args.size(); ++i) EXPECT_EQ(split[i + 1], args[i]) << i;
  EXPECT_EQ(os::win32::BuildCommandLine(L"notepad.exe", {}), L"\"notepad.exe\"");
}

TEST(CommandLine, SplitsTheProgramFromTheRest) {
  const struct {
    const wchar_t* line;
    const wchar_t* program;
    const wchar_t* rest;
  } cases[] = {
      {L"notepad.exe", L"notepad.exe", L""},
      {L"  notepad.exe  a.txt b", L"notepad.exe", L"a.txt b"},
      {L"\"C:\\Program Files\\x.exe\" -a \"b c\"", L"C:\\Program Files\\x.exe", L"-a \"b c\""},
      {L"\"C:\\unclosed quote", L"C:\\unclosed quote", L""},
      {L"   ", L"", L""},
  };
  for (const auto& c : cases) {
    const os::win32::ProgramAndRest split = os::win32::SplitProgram(c.line);
    EXPECT_EQ(split.program, c.program) << Narrow(c.line);
    EXPECT_EQ(split.rest, c.rest) << Narrow(c.line);
  }
}

TEST(TextCodec, DecodesGbkAndLeavesOutBadBytes) {
  os::win32::Win32TextCodec codec;
  const os::DecodedText good = codec.DecodeCodePage("\xCD\xF8\xC2\xE7 TV");  // 网络 TV
  EXPECT_EQ(good.text, "网络 TV");
  EXPECT_FALSE(good.firstBadByte);
  // A lead byte followed by no trail byte, and one cut off at the end.
  const os::DecodedText bad = codec.DecodeCodePage("a\x81 b\xCD");
  EXPECT_EQ(bad.text, "a b");
  ASSERT_TRUE(bad.firstBadByte);
  EXPECT_EQ(*bad.firstBadByte, 1u);
}

TEST(Crypto, Sha256OfKnownText) {
  os::win32::CngCrypto crypto;
  const os::Sha256Digest digest = crypto.Sha256("abc");
  EXPECT_EQ(digest[0], 0xBA);
  EXPECT_EQ(digest[31], 0xAD);
  EXPECT_FALSE(crypto.IsValidPublicKey("anything"));  // no key: refused
}

class PeersTest : public testing::Test {
 protected:
  PeersTest() : toolkit(GetModuleHandleW(nullptr)), app(toolkit), form(app, "Form1") {
    form.SetBounds(100, 50, 120, 60);
    form.SetColor(ui::clWhite);
  }
  void SetUp() override {
    // Top-level windows need a display (Xvfb in the test run).
    if (toolkit.ApplicationWindow() == nullptr) GTEST_SKIP() << "no display for windows";
  }
  static HWND Window(const ui::TControl& c) { return ui::win32::WindowOf(c); }
  static DWORD Style(HWND w) { return static_cast<DWORD>(GetWindowLongW(w, GWL_STYLE)); }
  static DWORD ExStyle(HWND w) { return static_cast<DWORD>(GetWindowLongW(w, GWL_EXSTYLE)); }
  static std::string Text(HWND window) {
    wchar_t buffer[256] = {};
    GetWindowTextW(window, buffer, 256);
    return Narrow(buffer);
  }
  // What a window draws of its client area (WM_PRINTCLIENT), to read pixels from.
  class Printed {
   public:
    Printed(HWND window, int width, int height) {
      HDC screen = GetDC(nullptr);
      dc_ = CreateCompatibleDC(screen);
      bitmap_ = CreateCompatibleBitmap(screen, width, height);
      old_ = SelectObject(dc_, bitmap_);
      ReleaseDC(nullptr, screen);
      SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc_), PRF_CLIENT);
    }
    Printed(const Printed&) = delete;
    Printed& operator=(const Printed&) = delete;
    ~Printed() {
      SelectObject(dc_, old_);
      DeleteObject(bitmap_);
      DeleteDC(dc_);
    }
    COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }
    // How many pixels of the rectangle have the colour.
    int Count(const RECT& r, COLORREF colour) const {
      int n = 0;
      for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) n += At(x, y) == colour ? 1 : 0;
      }
      return n;
    }

   private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
  };
  // The form's client area as its window draws it.
  COLORREF PixelAt(int x, int y) {
    return Printed(Window(form), form.Width(), form.Height()).At(x, y);
  }
  // The hint the program's tooltip control has for a point of a window; none without a tool.
  std::optional<std::string> HintAt(HWND window, POINT p) {
    TTHITTESTINFOW hit{};
    hit.hwnd = window;
    hit.pt = p;
    hit.ti.cbSize = sizeof hit.ti;
    HWND tips = toolkit.HintWindow();
    if (SendMessageW(tips, TTM_HITTESTW, 0, reinterpret_cast<LPARAM>(&hit)) == FALSE) return {};
    wchar_t text[256] = {};
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = hit.ti.hwnd;
    tool.uId = hit.ti.uId;
    tool.lpszText = text;
    SendMessageW(tips, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&tool));
    return Narrow(text);
  }
  // The glyph's pixel one in from its top-left corner, as the bitmap holds it.
  static COLORREF RedOfCloseGlyph() {
    HBITMAP bitmap = ui::win32::LoadPicture("skin/close.bmp");
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const COLORREF pixel = GetPixel(dc, 1, 1);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return pixel;
  }
  ui::win32::Win32Toolkit toolkit;
  ui::TApplication app;
  ui::TForm form;
};

TEST_F(PeersTest, FormWindowFollowsItsProperties) {
  HWND window = Window(form);
  ASSERT_NE(window, nullptr);
  form.SetBorder(ui::TFormBorderStyle::bsNone, 0);
  form.SetBounds(309, 0, 334, 77);
  RECT r;
  GetWindowRect(window, &r);
  EXPECT_EQ(r.left, 309);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right - r.left, 334);  // borderless: the window is the client area
  EXPECT_EQ(r.bottom - r.top, 77);
  EXPECT_NE(Style(window) & WS_POPUP, 0u);
  EXPECT_EQ(Style(window) & WS_CAPTION, 0u);

  form.SetBorder(ui::TFormBorderStyle::bsSingle, ui::biSystemMenu);
  RECT client;
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, 334);  // a border keeps the design client size
  EXPECT_EQ(client.bottom, 77);
  EXPECT_NE(Style(window) & WS_SYSMENU, 0u);

  form.SetCaption("关于...");
  EXPECT_EQ(Text(window), "关于...");
  form.SetStayOnTop(true);
  EXPECT_NE(ExStyle(window) & WS_EX_TOPMOST, 0u);
  // Every form is owned by the application's window, which carries the taskbar entry.
  EXPECT_EQ(GetWindow(window, GW_OWNER), toolkit.ApplicationWindow());
  toolkit.SetTitle("网络电视Telvix");
  EXPECT_EQ(Text(toolkit.ApplicationWindow()), "网络电视Telvix");

  form.Show();
  EXPECT_NE(IsWindowVisible(window), FALSE);
  form.Hide();
  EXPECT_EQ(IsWindowVisible(window), FALSE);
}

TEST_F(PeersTest, LabelsAndImagesAreDrawnByTheirForm) {
  ui::TImage image(form, "Image1");
  image.SetBounds(60, 10, 16, 16);
  image.SetPicture("skin/close.bmp", false);
  ui::TLabel label(form, "Label1");
  label.SetBounds(10, 10, 30, 12);
  label.SetColor(ui::clBlue);
  EXPECT_EQ(PixelAt(15, 15), RGB(0, 0, 255));
  label.SetTransparent(true);  // only its text: the form shows through
  EXPECT_EQ(PixelAt(15, 15), RGB(255, 255, 255));
  label.SetVisible(false);
  label.SetTransparent(false);
  EXPECT_EQ(PixelAt(15, 15), RGB(255, 255, 255));
  EXPECT_EQ(PixelAt(61, 11), RedOfCloseGlyph());  // the close glyph
  image.SetBounds(60, 30, 16, 16);
  EXPECT_EQ(PixelAt(61, 11), RGB(255, 255, 255));
  // A label has no window of its own.
  EXPECT_EQ(Window(label), nullptr);
}

TEST_F(PeersTest, HintsAreToolTipsOfTheControlsTheyBelongTo) {
  ui::TLabel label(form, "Label3");
  label.SetBounds(10, 10, 40, 12);
  ui::TButton button(form, "Button1");
  button.SetBounds(60, 30, 50, 20);
  button.SetHint("确定");
  HWND window = Window(form);
  const POINT onLabel{15, 15};
  const POINT onButton{5, 5};                        // in the button's own window
  EXPECT_EQ(HintAt(window, onLabel), std::nullopt);  // no hint yet
  label.SetHint("Morvane软件");
  EXPECT_EQ(HintAt(window, onLabel), "Morvane软件");
  EXPECT_EQ(HintAt(Window(button), onButton), "确定");

  label.SetHint("Morvane软件工作室");  // a new text
  EXPECT_EQ(HintAt(window, onLabel), "Morvane软件工作室");
  label.SetBounds(10, 40, 40, 12);  // the tool follows the label
  EXPECT_EQ(HintAt(window, onLabel), std::nullopt);
  EXPECT_EQ(HintAt(window, POINT{15, 45}), "Morvane软件工作室");
  label.SetVisible(false);  // a hidden label shows no hint
  EXPECT_EQ(HintAt(window, POINT{15, 45}), std::nullopt);
  label.SetVisible(true);
  EXPECT_EQ(HintAt(window, POINT{15, 45}), "Morvane软件工作室");
  label.SetHint("Morvane软件工作室", false);  // ShowHint off
  EXPECT_EQ(HintAt(window, POINT{15, 45}), std::nullopt);
  button.SetHint("");
  EXPECT_EQ(HintAt(Window(button), onButton), std::nullopt);

  {
    ui::TImage image(form, "Image1");
    image.SetBounds(80, 5, 16, 16);
    image.SetHint("关闭");
    EXPECT_EQ(HintAt(window, POINT{85, 10}), "关闭");
  }
  EXPECT_EQ(HintAt(window, POINT{85, 10}), std::nullopt);  // gone with its control
}

TEST_F(PeersTest, PicturesDrawWithTheirTransparency) {
  form.SetColor(ui::clBlue);
  ui::TImage image(form, "Image1");
  image.SetBounds(10, 10, 32, 32);
  image.SetPicture("upgrade/question.png", false);
  EXPECT_EQ(PixelAt(10, 10), RGB(0, 0, 255));      // a transparent corner: the form shows
  EXPECT_EQ(PixelAt(26, 26), RGB(255, 255, 255));  // the picture's opaque white
  image.SetPicture("upgrade/question.png", true);
  image.SetBounds(10, 10, 64, 64);  // stretched: twice the size
  EXPECT_EQ(PixelAt(42, 42), RGB(255, 255, 255));
  EXPECT_EQ(PixelAt(11, 11), RGB(0, 0, 255));

  // A bitmap button's glyph: its bottom-left colour is the background, which does not show.
  const COLORREF glyphBackground = RGB(0xD4, 0xD0, 0xC8);
  const COLORREF glyphBlue = RGB(0x3A, 0x6E, 0xA5);
  ASSERT_NE(ui::win32::ToColorRef(ui::clBtnFace), glyphBackground);
  ui::TButton button(form, "BitBtn1");
  button.SetBounds(0, 0, 59, 22);
  button.SetCaption("聊天");
  const RECT all{0, 0, 59, 22};
  const auto count = [&](COLORREF colour) {
    return Printed(Window(button), 59, 22).Count(all, colour);
  };
  EXPECT_EQ(count(glyphBlue), 0);
  button.SetGlyph("skin/chat.bmp");
  EXPECT_GT(count(glyphBlue), 20);
  EXPECT_EQ(count(glyphBackground), 0);
  button.SetGlyph("");
  EXPECT_EQ(count(glyphBlue), 0);

  // A form's icon from a PNG family: the member drawn for each size.
  form.SetIcon("icons/telvix-32.png");
  for (const auto& [which, size] :
       {std::pair<WPARAM, int>{ICON_BIG, SM_CXICON}, {ICON_SMALL, SM_CXSMICON}}) {
    auto icon = reinterpret_cast<HICON>(SendMessageW(Window(form), WM_GETICON, which, 0));
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    ASSERT_NE(GetIconInfo(icon, &info), FALSE);
    BITMAP bitmap{};
    GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
    EXPECT_EQ(bitmap.bmWidth, GetSystemMetrics(size));
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
  }
}

// A font whose line is taller than a 12-pixel label (WenQuanYi Zen Hei's is 16 pixels, the
// designed 宋体's 12) still shows its characters whole there: as much of them as in a label of
// room enough.
TEST_F(PeersTest, LabelsShowWholeCharactersOfATallerFont) {
  ui::TFont font;
  font.Name = "WenQuanYi Zen Hei Sharp";
  font.Height = 12;
  font.Charset = GB2312_CHARSET;  // the system's own name for it
  font.Color = ui::clBlack;
  HDC screen = GetDC(nullptr);
  HGDIOBJ old = SelectObject(screen, toolkit.Font(font));
  TEXTMETRICW metrics{};
  GetTextMetricsW(screen, &metrics);
  wchar_t face[LF_FACESIZE] = {};
  GetTextFaceW(screen, LF_FACESIZE, face);
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  if (std::wstring(face) != L"WenQuanYi Zen Hei Sharp") GTEST_SKIP() << "no WenQuanYi Zen Hei";
  EXPECT_GT(metrics.tmHeight, 12);

  ui::TLabel tall(form, "Label1");
  tall.SetBounds(0, 0, 60, 30);
  ui::TLabel label(form, "Label2");
  label.SetBounds(60, 0, 60, 12);
  for (ui::TLabel* l : {&tall, &label}) {
    l->SetFont(font);
    l->SetCaption("上网速度");
  }
  Printed shown(Window(form), form.Width(), form.Height());
  const int whole = shown.Count(RECT{0, 0, 60, 30}, RGB(0, 0, 0));
  EXPECT_GT(whole, 40);
  EXPECT_EQ(shown.Count(RECT{60, 0, 120, 12}, RGB(0, 0, 0)), whole);
}

TEST_F(PeersTest, WindowedControlsFollowTheirProperties) {
  ui::TEdit edit(form, "Edit1");
  edit.SetBounds(5, 5, 80, 20);
  edit.SetText("网址");
  EXPECT_EQ(Text(Window(edit)), "网址");
  edit.SetStyle(true, true, false);
  EXPECT_EQ(SendMessageW(Window(edit), EM_GETPASSWORDCHAR, 0, 0), L'*');
  EXPECT_NE(Style(Window(edit)) & DWORD{ES_READONLY}, 0u);
  edit.SetEnabled(false);
  EXPECT_EQ(IsWindowEnabled(Window(edit)), FALSE);

  ui::TProgressBar bar(form, "ProgressBar1");
  bar.SetPosition(42);
  EXPECT_EQ(SendMessageW(Window(bar), PBM_GETPOS, 0, 0), 42);

  form.Show();  // a button takes a click only when it can be seen
  ui::TButton button(form, "Button1");
  button.SetBounds(5, 30, 60, 20);
  int clicks = 0;
  button.OnClick = [&](ui::TComponent&) { ++clicks; };
  button.SetCaption("确定");
  EXPECT_EQ(Text(Window(button)), "确定");
  SendMessageW(Window(button), BM_CLICK, 0, 0);  // as a press of the button does
  EXPECT_EQ(clicks, 1);
}

TEST_F(PeersTest, TimersTickAndHandOffsRunOnTheUserInterfaceThread) {
  ui::TTimer timer(form, "Timer1");
  int ticks = 0;
  timer.OnTimer = [&](ui::TComponent&) { ++ticks; };
  timer.SetInterval(10);
  for (int i = 0; i < 200 && ticks == 0; ++i) {
    toolkit.ProcessMessages();
    Sleep(5);
  }
  EXPECT_GT(ticks, 0);
  timer.SetEnabled(false);

  const std::thread::id ui = std::this_thread::get_id();
  std::thread::id ranOn;
  std::atomic<bool> done{false};
  bool handed = false;
  bool rethrown = false;
  std::thread worker([&] {
    handed = toolkit.RunOnUiThread([&] { ranOn = std::this_thread::get_id(); });
    try {
      toolkit.RunOnUiThread([] { throw std::runtime_error("in the handler"); });
    } catch (const std::runtime_error&) {
      rethrown = true;
    }
    done = true;
  });
  while (!done) {
    toolkit.ProcessMessages();
    Sleep(1);
  }
  worker.join();
  EXPECT_TRUE(handed);
  EXPECT_EQ(ranOn, ui);
  EXPECT_TRUE(rethrown);  // the worker learns of the error, the loop goes on
}

TEST(TrayTip, FitsTheShellsBufferWithoutHalfACharacter) {
  const std::string tv = "\xF0\x9F\x93\xBA";  // one character, two UTF-16 units
  std::string wang;
  for (int i = 0; i < 126; ++i) wang += "网";
  const struct {
    std::string tip;
    std::size_t units;
  } cases[] = {
      {"", 0},
      {"网络电视Telvix", 10},
      {wang + "a", 127},       // exactly full
      {wang + "ab", 127},      // one too many
      {wang + tv, 126},        // the pair would not fit: left out whole
      {"a" + wang + tv, 127},  // the pair ends at the limit: kept whole
  };
  for (const auto& c : cases) {
    const std::wstring shown = ui::win32::TrayTip(c.tip);
    EXPECT_EQ(shown.size(), c.units) << c.tip.size();
    EXPECT_EQ(Narrow(shown), Narrow(Widen(c.tip)).substr(0, Narrow(shown).size()));
  }
}

// What the icon's window reports, written down.
struct RecordingSink final : ui::INotifyAreaSink {
  void TrayMessage(ui::TTrayMessage message) override {
    messages.push_back(message);
    if (onMessage) onMessage(message);
  }
  int QueryEndSession() override { return endSessionAnswer; }
  void TrayHostRestarted() override { ++restarts; }
  void ApplicationMinimized() override { ++minimized; }
  std::vector<ui::TTrayMessage> messages;
  std::function<void(ui::TTrayMessage)> onMessage;
  int endSessionAnswer = 1;
  int restarts = 0;
  int minimized = 0;
};

using PeersTestNotifyArea = PeersTest;

TEST_F(PeersTestNotifyArea, CallbackMessagesReachTheSinkAsTheirEvents) {
  using M = ui::TTrayMessage;
  RecordingSink sink;
  auto peer = toolkit.CreateNotifyArea(sink);
  HWND window = ui::win32::NotifyAreaWindow(*peer);
  ASSERT_NE(window, nullptr);
  const struct {
    LPARAM lParam;
    std::optional<M> reported;
  } cases[] = {
      {WM_MOUSEMOVE, M::MouseMove},
      {WM_LBUTTONDOWN, M::LButtonDown},
      {WM_LBUTTONUP, M::LButtonUp},
      {WM_LBUTTONDBLCLK, M::LButtonDblClk},
      {WM_RBUTTONDOWN, M::RButtonDown},
      {MAKELPARAM(WM_RBUTTONUP, 7), M::RButtonUp},  // only the low word names the message
      {WM_MBUTTONDOWN, M::MButtonDown},
      {WM_MBUTTONUP, M::MButtonUp},
      {WM_RBUTTONDBLCLK, std::nullopt},
      {WM_MBUTTONDBLCLK, std::nullopt},
      {WM_CONTEXTMENU, std::nullopt},
      {NIN_SELECT, std::nullopt},
  };
  for (const auto& c : cases) {
    sink.messages.clear();
    SendMessageW(window, ui::win32::kTrayCallbackMessage, 1, c.lParam);
    if (c.reported) {
      EXPECT_EQ(sink.messages, std::vector<M>{*c.reported}) << c.lParam;
    } else {
      EXPECT_TRUE(sink.messages.empty()) << c.lParam;
    }
  }
  EXPECT_EQ(ui::win32::kTrayCallbackMessage, 2048u);

  // What arrives while a press is handled (its menu open) is reported after it, in order: a
  // double click then also closes the menu.
  sink.messages.clear();
  sink.onMessage = [&](M m) {
    if (m != M::LButtonDown) return;
    for (LPARAM later : {WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}) {
      SendMessageW(window, ui::win32::kTrayCallbackMessage, 1, later);
    }
    EXPECT_EQ(sink.messages, std::vector<M>{M::LButtonDown});
  };
  SendMessageW(window, ui::win32::kTrayCallbackMessage, 1, WM_LBUTTONDOWN);
  EXPECT_EQ(sink.messages,
            (std::vector<M>{M::LButtonDown, M::LButtonUp, M::LButtonDblClk, M::LButtonUp}));
}

TEST_F(PeersTestNotifyArea, SessionEndAndTheApplicationWindowsEventsReachTheSink) {
  RecordingSink sink;
  auto peer = toolkit.CreateNotifyArea(sink);
  HWND window = ui::win32::NotifyAreaWindow(*peer);
  EXPECT_EQ(SendMessageW(window, WM_QUERYENDSESSION, 0, 0), TRUE);
  sink.endSessionAnswer = 0;
  EXPECT_EQ(SendMessageW(window, WM_QUERYENDSESSION, 0, 0), FALSE);

  const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
  SendMessageW(toolkit.ApplicationWindow(), taskbarCreated, 0, 0);
  EXPECT_EQ(sink.restarts, 1);
  SendMessageW(toolkit.ApplicationWindow(), WM_SIZE, SIZE_MINIMIZED, 0);
  SendMessageW(toolkit.ApplicationWindow(), WM_SIZE, SIZE_RESTORED, 0);
  EXPECT_EQ(sink.minimized, 1);

  // Gone with its peer: the application's window reaches no destroyed peer.
  peer.reset();
  SendMessageW(toolkit.ApplicationWindow(), taskbarCreated, 0, 0);
  EXPECT_EQ(sink.restarts, 1);
  EXPECT_EQ(IsWindow(window), FALSE);
}

// The icon's window: the one of its class on this thread.
BOOL CALLBACK FindIconWindow(HWND window, LPARAM found) {
  wchar_t name[32] = {};
  GetClassNameW(window, name, 32);
  if (lstrcmpW(name, L"TelvixNotifyArea") != 0) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}
HWND IconWindow() {
  HWND window = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), &FindIconWindow, reinterpret_cast<LPARAM>(&window));
  return window;
}

// The component over this backend and the system's own notification area.
TEST_F(PeersTestNotifyArea, TheIconIsAddedAgainWhenTheTaskbarIsCreatedAnew) {
  auto icon = std::make_unique<telvix::TNotifyIcon>(form, "NotifyIcon1");
  icon->SetHint("网络电视Telvix");
  icon->SetIcon("icons/telvix-64.png");
  icon->Loaded();
  HWND window = IconWindow();
  ASSERT_NE(window, nullptr);
  // Whether the shell has the icon: only an icon it has can be modified.
  auto present = [&] {
    NOTIFYICONDATAW data{};
    data.cbSize = NOTIFYICONDATAW_V2_SIZE;
    data.hWnd = window;
    data.uID = 1;
    return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
  };
  EXPECT_TRUE(present());
  EXPECT_TRUE(icon->UpdateIcon());

  // The taskbar forgot it (its host restarted) and says so: the icon is added again.
  NOTIFYICONDATAW data{};
  data.cbSize = NOTIFYICONDATAW_V2_SIZE;
  data.hWnd = window;
  data.uID = 1;
  ASSERT_NE(Shell_NotifyIconW(NIM_DELETE, &data), FALSE);
  EXPECT_FALSE(present());
  SendMessageW(toolkit.ApplicationWindow(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
  EXPECT_TRUE(present());

  // A double click from the shell reaches the component's event.
  int doubleClicks = 0;
  icon->OnDblClick = [&](auto&) { ++doubleClicks; };
  SendMessageW(window, ui::win32::kTrayCallbackMessage, 1, WM_LBUTTONDBLCLK);
  EXPECT_EQ(doubleClicks, 1);

  // Minimising the application hides it to the notification area; showing the form by
  // program brings the taskbar entry back.
  icon->SetMinimizeToTray(true);
  form.Show();
  EXPECT_NE(IsWindowVisible(toolkit.ApplicationWindow()), FALSE);
  toolkit.MinimizeApplication();
  EXPECT_FALSE(form.Visible());
  EXPECT_EQ(IsWindowVisible(toolkit.ApplicationWindow()), FALSE);
  EXPECT_TRUE(present());
  form.Show();
  EXPECT_NE(IsWindowVisible(Window(form)), FALSE);
  EXPECT_NE(IsWindowVisible(toolkit.ApplicationWindow()), FALSE);

  icon.reset();  // the icon leaves with its component
  EXPECT_FALSE(present());
}

// Pumps messages until `done` holds or about five seconds have passed.
template <typename Done>
bool PumpUntil(ui::win32::Win32Toolkit& toolkit, Done done) {
  for (int i = 0; i < 500; ++i) {
    if (done()) return true;
    toolkit.ProcessMessages();
    Sleep(10);
  }
  return done();
}

TEST_F(PeersTest, BrowserGivesItsControlTheAddressAndTheShellTheRest) {
  std::vector<std::string> external;
  toolkit.SetOpenExternal([&](const std::string& address) { external.push_back(address); });
  ui::TWebBrowser browser(form, "WebBrowser1");
  browser.SetBounds(0, 0, 200, 100);
  EXPECT_EQ(ui::win32::BrowserControlStateOf(browser).window, nullptr);  // none before a page

  const struct {
    const char* address;
    const char* control;  // what the control is asked to load; null: the shell's
  } cases[] = {
      {"http://127.0.0.1:9/index.asp?action=list", "http://127.0.0.1:9/index.asp?action=list"},
      {"tencent://message/?uin=1", nullptr},
      {"about:blank", "about:blank"},
      {"TENCENT://message/?uin=", nullptr},
      {"http://127.0.0.1:9/网络?a=1&b=2", "http://127.0.0.1:9/网络?a=1&b=2"},
      {"mms://127.0.0.1/live", nullptr},
      {"", "about:blank"},  // an empty page
  };
  for (const auto& c : cases) {
    external.clear();
    const std::string before = ui::win32::BrowserControlStateOf(browser).requested;
    browser.Navigate(c.address);
    if (c.control == nullptr) {
      EXPECT_EQ(external, std::vector<std::string>{c.address});
      toolkit.ProcessMessages();
      EXPECT_EQ(ui::win32::BrowserControlStateOf(browser).requested, before) << c.address;
      continue;
    }
    EXPECT_TRUE(external.empty()) << c.address;
    EXPECT_TRUE(PumpUntil(
        toolkit, [&] { return ui::win32::BrowserControlStateOf(browser).requested == c.control; }))
        << c.address << " reached the control as "
        << ui::win32::BrowserControlStateOf(browser).requested;
    EXPECT_EQ(ui::win32::BrowserControlStateOf(browser).location, c.control);
    EXPECT_NO_THROW(browser.Stop());
  }
}

// The area's position within the form, as the window system has it.
RECT ChildRect(HWND child) {
  RECT r;
  GetWindowRect(child, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

TEST_F(PeersTest, BrowserControlFollowsItsBounds) {
  ui::TWebBrowser browser(form, "WebBrowser1");
  browser.SetBounds(-56, 0, 801, 81);  // wider than its form, as the music strip's
  browser.Navigate("about:blank");
  HWND control = ui::win32::BrowserControlStateOf(browser).window;
  ASSERT_NE(control, nullptr);
  const struct {
    int left, top, width, height;
  } bounds[] = {{-56, 0, 801, 81}, {10, 20, 300, 150}, {0, 0, 657, 445}};
  for (const auto& b : bounds) {
    browser.SetBounds(b.left, b.top, b.width, b.height);
    const RECT area = ChildRect(Window(browser));
    EXPECT_EQ(area.left, b.left);
    EXPECT_EQ(area.top, b.top);
    EXPECT_EQ(area.right - area.left, b.width);
    EXPECT_EQ(area.bottom - area.top, b.height);
    RECT inner;
    GetWindowRect(control, &inner);  // the control takes the whole area
    EXPECT_EQ(inner.right - inner.left, b.width) << b.width;
    EXPECT_EQ(inner.bottom - inner.top, b.height) << b.height;
  }
  // The control lies in the area and hides with it (the form stays hidden: showing a window
  // without a window manager takes Wine seconds).
  EXPECT_NE(IsChild(Window(browser), control), FALSE);
  browser.SetVisible(false);
  EXPECT_EQ(Style(Window(browser)) & WS_VISIBLE, 0u);
  browser.SetVisible(true);
  EXPECT_NE(Style(Window(browser)) & WS_VISIBLE, 0u);
}

// Where the system gives no control (here: a thread that has chosen the free-threaded kind of
// COM, where the control cannot live), the area stays blank and everything else works on.
TEST_F(PeersTest, BrowserWithoutControlIsBlankAndStillHandsOnOtherSchemes) {
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
  std::vector<std::string> external;
  toolkit.SetOpenExternal([&](const std::string& address) { external.push_back(address); });
  {
    ui::TWebBrowser browser(form, "WebBrowser1");
    browser.SetBounds(0, 0, 100, 50);
    EXPECT_NO_THROW(browser.Navigate("http://127.0.0.1:9/"));
    EXPECT_NO_THROW(browser.Stop());
    EXPECT_EQ(ui::win32::BrowserControlStateOf(browser).window, nullptr);
    ASSERT_NE(Window(browser), nullptr);  // the blank area
    EXPECT_NE(Style(Window(browser)) & WS_VISIBLE, 0u);
    browser.SetBounds(5, 5, 50, 20);  // no control to follow
    browser.Navigate("tencent://message/?uin=1");
    EXPECT_EQ(external, std::vector<std::string>{"tencent://message/?uin=1"});
  }
  CoUninitialize();
}

TEST(WebBrowser, SchemesShownByTheControl) {
  const struct {
    const char* address;
    bool shown;
  } cases[] = {
      {"http://a/", true},   {"HTTPS://a/", true},
      {"about:blank", true}, {"file:///C:/a.htm", true},
      {"C:\\a.htm", true},   {"", true},
      {"index.htm", true},   {"tencent://message/?uin=1", false},
      {"mms://a/b", false},  {"rtsp://a/b", false},
      {"mailto:a@b", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ui::win32::DisplayedScheme(c.address), c.shown) << c.address;
}

}  // namespace
