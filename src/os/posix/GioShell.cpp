#include "os/posix/GioShell.h"

#include <gio/gio.h>

namespace os::posix {

void GioShell::Open(const std::string& target) {
  // The callers ignore the outcome, as a shell open reports nothing to the user.
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(target.c_str(), nullptr, &error)) g_clear_error(&error);
}

void GioShell::Run(const std::string& commandLine) {
  GError* error = nullptr;
  if (!g_spawn_command_line_async(commandLine.c_str(), &error)) g_clear_error(&error);
}

}  // namespace os::posix
