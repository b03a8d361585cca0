// Web browsers of the Qt backend. Each TWebBrowser gets a placeholder widget at once; the real
// web view comes from the web-view module, loaded once the first window has painted (or never,
// when the toolkit runs without web views, as in the backend's own tests). Navigations asked for
// before that are replayed in order when the view arrives.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/qt/QtPeers.h"
#include "ui/qt/webview/WebViewApi.h"

namespace ui::qt {

class WebBrowserPeer;

class WebViewHost {
 public:
  explicit WebViewHost(bool enabled) : enabled_(enabled) {}
  // Loads the module and gives every browser its view. Returns false when the module could not
  // be loaded (the placeholders stay empty; the rest of the program works on).
  bool Load();
  bool Loaded() const { return api_ != nullptr; }
  bool Enabled() const { return enabled_; }

  void Add(WebBrowserPeer* peer);
  void Remove(WebBrowserPeer* peer);
  const TelvixWebViewApi* Api() const { return api_; }

  // Hands an address the views do not display to the desktop's handler for its scheme.
  void OpenExternal(const std::string& address) const;
  void SetOpenExternal(std::function<void(const std::string&)> open) { open_ = std::move(open); }

 private:
  bool enabled_;
  std::function<void(const std::string&)> open_;
  const TelvixWebViewApi* api_ = nullptr;
  std::vector<WebBrowserPeer*> peers_;
};

// Whether a web view shows addresses of this scheme itself (http, about, …).
bool DisplayedScheme(const QString& scheme);

// Where the module is looked for: beside the program, then in its installed library folder.
QStringList WebViewModuleCandidates();

}  // namespace ui::qt
