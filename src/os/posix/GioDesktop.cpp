// Program associations and program start on Linux, through GIO (the XDG MIME database and
// mimeapps.list, as the desktop itself uses them).
#include <gio/gio.h>

#include <memory>

#include "os/Desktop.h"

namespace os {

namespace {

struct GFreeDeleter {
  void operator()(gchar* p) const { g_free(p); }
};
struct GObjectDeleter {
  void operator()(gpointer p) const { g_object_unref(p); }
};

}  // namespace

std::string DefaultCommandForExtension(const std::string& extension) {
  const std::string sample = "file" + extension;
  gboolean uncertain = FALSE;
  const std::unique_ptr<gchar, GFreeDeleter> type(
      g_content_type_guess(sample.c_str(), nullptr, 0, &uncertain));
  if (!type) return {};
  const std::unique_ptr<GAppInfo, GObjectDeleter> app(
      g_app_info_get_default_for_type(type.get(), FALSE));
  if (!app) return {};
  const char* command = g_app_info_get_commandline(app.get());
  return command != nullptr ? command : std::string();
}

void StartProgram(const std::string& program, const std::string& argument) {
  // Not through a shell: the URL reaches the program as one argument, whatever it contains.
  std::string programCopy = program;
  std::string argumentCopy = argument;
  gchar* argv[] = {programCopy.data(), argumentCopy.data(), nullptr};
  GError* error = nullptr;
  if (!g_spawn_async(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr,
                     &error)) {
    g_clear_error(&error);
  }
}

void OpenWithDesktop(const std::string& url) {
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) g_clear_error(&error);
}

}  // namespace os
