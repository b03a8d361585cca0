// The desktop's program associations and program start, for opening web pages with the
// default browser. Calls return once the start has been handed on; results are not reported.
#pragma once

#include <string>

namespace os {

// The command line the desktop registered for opening files with `extension` (".html"),
// e.g. "/usr/bin/firefox %u"; empty when none is registered.
std::string DefaultCommandForExtension(const std::string& extension);
// Starts `program` with the single argument `argument` (not passed through a shell).
void StartProgram(const std::string& program, const std::string& argument);
// Opens a URL with the desktop's handler for its scheme.
void OpenWithDesktop(const std::string& url);

}  // namespace os
