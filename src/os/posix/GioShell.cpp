/*
 * Sends addresses to the desktop's default handler, runs command lines by splitting them into
 * words and starting those words directly, and finds the default program's command for a file
 * extension, all through GIO.
 */
#include "os/posix/GioShell.h"

#include <gio/gio.h>

#include <memory>
#include <vector>

#include "os/posix/PosixProcesses.h"

namespace os::posix {

// Opened covers both a successful launch and a failed one whose scheme has a registered handler;
// NoHandler comes only from a target with no parsable scheme, or from a scheme nothing is
// registered for.
OpenResult GioShell::Open(const std::string& target) {
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri(target.c_str(), nullptr, &error)) {
    return OpenResult::Opened;
  }
  g_clear_error(&error);
  // Failed: told apart only when no program at all is registered for the scheme; a program
  // that failed to start reports nothing, as a shell open does.
  char* scheme = g_uri_parse_scheme(target.c_str());
  GAppInfo* handler = scheme != nullptr ? g_app_info_get_default_for_uri_scheme(scheme) : nullptr;
  g_free(scheme);
  if (handler == nullptr) return OpenResult::NoHandler;
  g_object_unref(handler);
  return OpenResult::Opened;
}

void GioShell::Run(const std::string& commandLine) {
  gchar** words = nullptr;
  GError* error = nullptr;
  // g_shell_parse_argv applies shell quoting only, and no shell ever runs; an unbalanced quote
  // fails and nothing is started.
  if (!g_shell_parse_argv(commandLine.c_str(), nullptr, &words, &error)) {
    g_clear_error(&error);
    return;
  }
  std::vector<std::string> argv;
  for (gchar** w = words; *w != nullptr; ++w) argv.emplace_back(*w);
  g_strfreev(words);
  StartProgram(argv);
}

// The content type is guessed from a made-up name alone, so the extension needs its dot: ".pdf"
// gives "file.pdf". Empty when either lookup fails.
std::string GioShell::DefaultCommandForExtension(const std::string& extension) {
  const std::string sample = "file" + extension;
  gboolean uncertain = FALSE;
  const std::unique_ptr<gchar, decltype(&g_free)> type(
      g_content_type_guess(sample.c_str(), nullptr, 0, &uncertain), &g_free);
  if (!type) return {};
  const std::unique_ptr<GAppInfo, decltype(&g_object_unref)> app(
      g_app_info_get_default_for_type(type.get(), FALSE), &g_object_unref);
  if (!app) return {};
  const char* command = g_app_info_get_commandline(app.get());
  return command != nullptr ? command : std::string();
}

}  // namespace os::posix
