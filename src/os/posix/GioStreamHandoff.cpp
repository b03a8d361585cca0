#include "os/posix/GioStreamHandoff.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <signal.h>
#include <unistd.h>

#include <memory>
#include <string>

namespace os::posix {

namespace {

struct GObjectDeleter {
  void operator()(gpointer p) const { g_object_unref(p); }
};
using AppInfoPtr = std::unique_ptr<GAppInfo, GObjectDeleter>;

struct GFreeDeleter {
  void operator()(gpointer p) const { g_free(p); }
};
using GText = std::unique_ptr<char, GFreeDeleter>;

// The handler for an http address's content type, judged by its file name, if one is
// registered for that type.
AppInfoPtr HandlerForContent(const std::string& address) {
  std::string path = address.substr(0, address.find_first_of("?#"));
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos || slash + 1 >= path.size()) return nullptr;
  const std::string file = path.substr(slash + 1);
  gboolean uncertain = FALSE;
  GText type(g_content_type_guess(file.c_str(), nullptr, 0, &uncertain));
  if (type == nullptr || uncertain || g_content_type_is_unknown(type.get())) return nullptr;
  return AppInfoPtr(g_app_info_get_default_for_type(type.get(), FALSE));
}

AppInfoPtr HandlerFor(const std::string& address) {
  GText scheme(g_uri_parse_scheme(address.c_str()));
  if (scheme == nullptr) return nullptr;
  for (char* c = scheme.get(); *c != '\0'; ++c) *c = g_ascii_tolower(*c);
  const std::string s = scheme.get();
  if (s == "http" || s == "https") {
    if (AppInfoPtr app = HandlerForContent(address)) return app;
  }
  return AppInfoPtr(g_app_info_get_default_for_uri_scheme(s.c_str()));
}

// Each player starts in a process group of its own, so ending it ends what it started too.
void OwnProcessGroup(gpointer) { setpgid(0, 0); }

void RememberPid(GDesktopAppInfo*, GPid pid, gpointer data) { *static_cast<int*>(data) = pid; }

}  // namespace

void GioStreamHandoff::EndPlayer(int slot) {
  int& pid = players_[static_cast<std::size_t>(slot - 1)];
  if (pid > 0) kill(-pid, SIGTERM);
  pid = 0;
}

OpenResult GioStreamHandoff::Navigate(int slot, const std::string& address) {
  if (slot != 1 && slot != 2) return OpenResult::Opened;
  EndPlayer(slot);
  if (address.empty()) return OpenResult::Opened;
  AppInfoPtr app = HandlerFor(address);
  if (app == nullptr || !G_IS_DESKTOP_APP_INFO(app.get())) return OpenResult::NoHandler;

  // The address goes to the player exactly as stored: no escaping, no normalising.
  GList uris{const_cast<char*>(address.c_str()), nullptr, nullptr};
  int& pid = players_[static_cast<std::size_t>(slot - 1)];
  GError* error = nullptr;
  if (!g_desktop_app_info_launch_uris_as_manager(G_DESKTOP_APP_INFO(app.get()), &uris, nullptr,
                                                 G_SPAWN_SEARCH_PATH, OwnProcessGroup, nullptr,
                                                 RememberPid, &pid, &error)) {
    g_clear_error(&error);  // a player that fails to start reports nothing, as a browser would
  }
  return OpenResult::Opened;
}

}  // namespace os::posix
