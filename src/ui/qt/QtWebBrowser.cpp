#include "ui/qt/QtWebBrowser.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QLibrary>
#include <QOpenGLContext>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <string>
#include <utility>

namespace ui::qt {

class WebBrowserPeer : public IWebBrowserPeer, public QtWidgetPeer {
 public:
  WebBrowserPeer(TWebBrowser& browser, QWidget* parent, WebViewHost& host)
      : browser_(browser), host_(host), container_(new QWidget(parent)) {
    auto* layout = new QVBoxLayout(container_);
    layout->setContentsMargins(0, 0, 0, 0);
    for (TProp p : {TProp::Bounds, TProp::Visible}) Changed(p);
    host_.Add(this);
  }
  ~WebBrowserPeer() override {
    host_.Remove(this);
    delete container_;
  }
  QWidget* Widget() const override { return container_; }

  void Changed(TProp what) override {
    if (what == TProp::Bounds) {
      container_->setGeometry(browser_.Left(), browser_.Top(), browser_.Width(), browser_.Height());
    } else if (what == TProp::Visible) {
      container_->setVisible(browser_.Visible());
    }
  }
  void Navigate(const std::string& address) override {
    // The view would only refuse an address it does not display, as a navigation that no user
    // asked for: it goes to the handler of its scheme directly, view or not.
    const QString text = QString::fromUtf8(address);
    const QString scheme = QUrl(text, QUrl::TolerantMode).scheme();
    if (!address.empty() && !scheme.isEmpty() && !DisplayedScheme(scheme)) {
      host_.OpenExternal(address);
      return;
    }
    if (const TelvixWebViewApi* api = host_.Api()) {
      api->navigate(View(*api), address.c_str());
    } else {
      pending_.emplace_back(true, address);
    }
  }
  void Stop() override {
    if (view_ != nullptr) {
      host_.Api()->stop(view_);
    } else if (host_.Api() == nullptr && !pending_.empty()) {
      pending_.emplace_back(false, std::string());
    }
  }
  // The module arrived: replay what was asked meanwhile. A browser that was never asked to show
  // a page (QQ一点通's, which only hands addresses on) gets no view at all.
  void Attach(const TelvixWebViewApi& api) {
    for (const auto& [navigate, address] : std::exchange(pending_, {})) {
      if (navigate) {
        api.navigate(View(api), address.c_str());
      } else {
        api.stop(View(api));
      }
    }
  }

 private:
  TWebBrowser& browser_;
  WebViewHost& host_;
  QWidget* container_;
  QWidget* view_ = nullptr;  // a child of container_, made on the first page asked for
  std::vector<std::pair<bool, std::string>> pending_;

  QWidget* View(const TelvixWebViewApi& api) {
    if (view_ == nullptr) {
      view_ = api.create(container_);
      container_->layout()->addWidget(view_);
    }
    return view_;
  }
};

bool DisplayedScheme(const QString& scheme) {
  static const QStringList shown = {"http", "https", "file",       "about",
                                    "data", "blob",  "javascript", "qrc"};
  return shown.contains(scheme.toLower());
}

void WebViewHost::OpenExternal(const std::string& address) const {
  if (open_) {
    open_(address);
  } else {
    QDesktopServices::openUrl(QUrl(QString::fromUtf8(address), QUrl::TolerantMode));
  }
}

void WebViewHost::Add(WebBrowserPeer* peer) {
  peers_.push_back(peer);
  if (api_ != nullptr) peer->Attach(*api_);
}

void WebViewHost::Remove(WebBrowserPeer* peer) {
  peers_.erase(std::remove(peers_.begin(), peers_.end(), peer), peers_.end());
}

QStringList WebViewModuleCandidates() {
  const QString dir = QCoreApplication::applicationDirPath();
  return {dir + QStringLiteral("/libtelvix-webview.so"),
          dir + QStringLiteral("/" TELVIX_MODULE_DIR_FROM_BIN "/libtelvix-webview.so")};
}

}  // namespace ui::qt

// Qt's own, exported by Qt GUI (what Qt::AA_ShareOpenGLContexts has it make at start-up).
QOpenGLContext* qt_gl_global_share_context();
void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace ui::qt {

namespace {

// The OpenGL context Qt WebEngine shares with the views, made now rather than with the
// application, whose start it would slow down by loading the OpenGL driver before the first
// paint. False when none can be had on this display (one without GLX has none); the context is
// set all the same, as Qt does at start-up: Qt WebEngine counts on there being one.
bool MakeSharedOpenGlContext() {
  if (QOpenGLContext* shared = qt_gl_global_share_context()) return shared->isValid();
  auto context = std::make_unique<QOpenGLContext>();
  const bool made = context->create();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  qt_gl_set_global_share_context(context.release());  // lives as long as the process
  return made;
}

}  // namespace

bool WebViewHost::Load() {
  if (!enabled_ || api_ != nullptr) return api_ != nullptr;
  // Without OpenGL the pages are drawn in software: Qt Quick, under the web views, would
  // otherwise fail to create its scene graph and end the program. Read when the module loads.
  if (!MakeSharedOpenGlContext() && qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) {
    qputenv("QT_QUICK_BACKEND", "software");
  }
  for (const QString& path : WebViewModuleCandidates()) {
    QLibrary library(path);
    if (!library.load()) continue;
    auto entry = reinterpret_cast<TelvixWebViewApiEntry>(library.resolve(kTelvixWebViewApiSymbol));
    const TelvixWebViewApi* api = entry != nullptr ? entry() : nullptr;
    if (api == nullptr || api->version != kTelvixWebViewApiVersion) continue;
    api_ = api;  // the library stays loaded for the life of the process
    for (WebBrowserPeer* peer : peers_) peer->Attach(*api_);
    return true;
  }
  return false;
}

std::unique_ptr<IWebBrowserPeer> MakeWebBrowserPeer(TWebBrowser& browser, WebViewHost& host) {
  auto* parent = dynamic_cast<const QtWidgetPeer&>(*browser.Parent()->Peer()).ClientWidget();
  return std::make_unique<WebBrowserPeer>(browser, parent, host);
}

}  // namespace ui::qt
