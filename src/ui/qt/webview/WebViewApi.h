// The web-view module's entry points. Qt WebEngine is linked into this module only, which the
// Qt backend loads after the bar's first paint, so the bar appears as fast as a program without
// any web view would.
#pragma once

class QWidget;

struct TelvixWebViewApi {
  int version;  // kTelvixWebViewApiVersion
  // A web view filling `parent`.
  QWidget* (*create)(QWidget* parent);
  // Loads a UTF-8 address; an empty one leaves an empty page. Schemes the view does not
  // display go to the desktop's handler for them.
  void (*navigate)(QWidget* view, const char* address);
  void (*stop)(QWidget* view);
};

inline constexpr int kTelvixWebViewApiVersion = 1;

// The module exports this, unmangled.
using TelvixWebViewApiEntry = const TelvixWebViewApi* (*)();
inline constexpr const char* kTelvixWebViewApiSymbol = "telvix_web_view_api";
