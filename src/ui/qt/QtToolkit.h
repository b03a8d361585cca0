// The Qt 6 Widgets backend of the component layer.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/Toolkit.h"

class QObject;

namespace ui::qt {

class WebViewHost;

class QtToolkit : public IToolkit {
 public:
  // Needs a QApplication that outlives it. With `webViews`, the web-view module is loaded once
  // the first window has painted; without, browsers stay empty placeholders.
  explicit QtToolkit(bool webViews = true);
  ~QtToolkit() override;

  std::unique_ptr<IFormPeer> CreateForm(TForm& form) override;
  std::unique_ptr<IPeer> CreateLabel(TLabel& label) override;
  std::unique_ptr<IPeer> CreateImage(TImage& image) override;
  std::unique_ptr<IPeer> CreateButton(TButton& button) override;
  std::unique_ptr<IPeer> CreateEdit(TEdit& edit) override;
  std::unique_ptr<IPeer> CreateMemo(TMemo& memo) override;
  std::unique_ptr<IPeer> CreatePanel(TPanel& panel) override;
  std::unique_ptr<IPeer> CreateTimer(TTimer& timer) override;
  std::unique_ptr<IPopupMenuPeer> CreatePopupMenu(TPopupMenu& menu) override;
  std::unique_ptr<IPeer> CreateMainMenu(TMainMenu& menu) override;
  std::unique_ptr<IWebBrowserPeer> CreateWebBrowser(TWebBrowser& browser) override;
  std::unique_ptr<INotifyAreaPeer> CreateNotifyArea(INotifyAreaSink& sink) override;
  std::unique_ptr<IPeer> CreateProgressBar(TProgressBar& bar) override;
  std::unique_ptr<IPeer> CreateGroupBox(TGroupBox& box) override;
  std::unique_ptr<IPeer> CreateBevel(TBevel& bevel) override;
  TPoint MeasureText(const TFont& font, const std::string& text, int wrapWidth) override;
  TPoint WorkAreaSize() override;
  void SetApplicationVisible(bool visible) override;
  TShiftState KeyboardShiftState() override;

  void SetTitle(const std::string& title) override;
  void RunLoop() override;
  void Quit() override;
  void ProcessMessages() override;
  bool RunOnUiThread(const std::function<void()>& fn) override;
  int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override;
  bool GetCursorPos(TPoint& pos) override;

  // What a web browser does with an address of a scheme it does not display (a QQ chat, a
  // stream): hands it to the desktop's handler for the scheme. The shell's own open by default
  // is Qt's; the composition root sets the platform's.
  void SetOpenExternal(std::function<void(const std::string&)> open);

  // Work the first frame does not need runs once the first window has painted, in the order
  // given, before the web-view module is loaded.
  bool PaintsBeforeStartUpEnds() const override { return true; }
  void AfterFirstPaint(const std::function<void()>& work) override;

 private:
  std::vector<std::function<void()>> afterFirstPaint_;
  bool painted_ = false;
  QObject* receiver_;  // lives on the user-interface thread; target of hand-offs
  std::unique_ptr<WebViewHost> webViews_;
  std::atomic<bool> quitting_{false};
};

}  // namespace ui::qt
