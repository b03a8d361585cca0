// The web-view module: Qt WebEngine views in one shared profile.
#include <QDesktopServices>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "ui/qt/webview/WebViewApi.h"

namespace {

// Addresses the view does not display itself (a QQ chat, a stream, a mail address) go to the
// desktop's handler for their scheme, as a browser hands them on.
class Page : public QWebEnginePage {
 public:
  explicit Page(QObject* parent) : QWebEnginePage(QWebEngineProfile::defaultProfile(), parent) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
    static const QStringList shown = {"http", "https", "file",       "about",
                                      "data", "blob",  "javascript", "qrc"};
    if (!shown.contains(url.scheme().toLower())) {
      QDesktopServices::openUrl(url);
      return false;
    }
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
  }
};

QWidget* Create(QWidget* parent) {
  auto* view = new QWebEngineView(parent);
  view->setPage(new Page(view));
  view->setContextMenuPolicy(Qt::NoContextMenu);
  return view;
}

void Navigate(QWidget* view, const char* address) {
  const QString text = QString::fromUtf8(address);
  auto* web = static_cast<QWebEngineView*>(view);
  if (text.isEmpty()) {
    web->setUrl(QUrl(QStringLiteral("about:blank")));
  } else {
    web->setUrl(QUrl(text, QUrl::TolerantMode));
  }
}

void Stop(QWidget* view) { static_cast<QWebEngineView*>(view)->stop(); }

const TelvixWebViewApi kApi{kTelvixWebViewApiVersion, Create, Navigate, Stop};

}  // namespace

extern "C" Q_DECL_EXPORT const TelvixWebViewApi* telvix_web_view_api() { return &kApi; }
