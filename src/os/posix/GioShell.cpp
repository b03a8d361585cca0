#include "os/posix/GioShell.h"

#include <gio/gio.h>

namespace os::posix {

TOpenResult GioShell::Open(const std::string& target) {
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri(target.c_str(), nullptr, &error)) {
    return TOpenResult::Opened;
  }
  g_clear_error(&error);
  // Failed: told apart only when no program at all is registered for the scheme; a program
  // that failed to start reports nothing, as a shell open does.
  char* scheme = g_uri_parse_scheme(target.c_str());
  GAppInfo* handler = scheme != nullptr ? g_app_info_get_default_for_uri_scheme(scheme) : nullptr;
  g_free(scheme);
  if (handler == nullptr) return TOpenResult::NoHandler;
  g_object_unref(handler);
  return TOpenResult::Opened;
}

void GioShell::Run(const std::string& commandLine) {
  GError* error = nullptr;
  if (!g_spawn_command_line_async(commandLine.c_str(), &error)) g_clear_error(&error);
}

}  // namespace os::posix
