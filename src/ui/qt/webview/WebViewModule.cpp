// The web-view module: Qt WebEngine views in one shared profile.
#include <QDesktopServices>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QtGlobal>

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

// What becomes of a page once it has loaded in a hidden window, and again when its window is
// hidden: discarded (the default: its renderer's memory is given back, its scripts' timers and
// animations stop, and the page is loaded again, from the cache, when its window shows), frozen
// (the renderer keeps the page but runs nothing; shown again, it goes on at once) or left
// active. TELVIX_HIDDEN_PAGES=active|frozen|discarded chooses another, for measuring what each
// costs (scripts/measure-portal.sh, scripts/measure-idle.sh).
QWebEnginePage::LifecycleState HiddenPageState() {
  static const QWebEnginePage::LifecycleState state = [] {
    const QByteArray chosen = qgetenv("TELVIX_HIDDEN_PAGES");
    if (chosen == "active") return QWebEnginePage::LifecycleState::Active;
    if (chosen == "frozen") return QWebEnginePage::LifecycleState::Frozen;
    return QWebEnginePage::LifecycleState::Discarded;
  }();
  return state;
}

void RestWhileHidden(QWebEnginePage* page) {
  if (!page->isVisible() && page->lifecycleState() == QWebEnginePage::LifecycleState::Active) {
    page->setLifecycleState(HiddenPageState());
  }
}

QWidget* Create(QWidget* parent) {
  auto* view = new QWebEngineView(parent);
  auto* page = new Page(view);
  view->setPage(page);
  view->setContextMenuPolicy(Qt::NoContextMenu);
  // Shown, a page is made active again by the view itself.
  QObject::connect(page, &QWebEnginePage::loadFinished, page, [page] { RestWhileHidden(page); });
  QObject::connect(page, &QWebEnginePage::visibleChanged, page, [page](bool visible) {
    if (!visible && !page->isLoading()) RestWhileHidden(page);
  });
  return view;
}

void Navigate(QWidget* view, const char* address) {
  const QString text = QString::fromUtf8(address);
  auto* web = static_cast<QWebEngineView*>(view);
  // A page at rest is woken before it is sent elsewhere; it rests again once it has loaded.
  web->page()->setLifecycleState(QWebEnginePage::LifecycleState::Active);
  if (text.isEmpty()) {
    web->setUrl(QUrl(QStringLiteral("about:blank")));
  } else {
    web->setUrl(QUrl(text, QUrl::TolerantMode));
  }
}

void Stop(QWidget* view) {
  auto* web = static_cast<QWebEngineView*>(view);
  web->stop();
  RestWhileHidden(web->page());
}

const TelvixWebViewApi kApi{kTelvixWebViewApiVersion, Create, Navigate, Stop};

}  // namespace

extern "C" Q_DECL_EXPORT const TelvixWebViewApi* telvix_web_view_api() { return &kApi; }
