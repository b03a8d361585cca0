// Reading and replacing whole files for telvix-catalogue.
#pragma once

#include <string>
#include <string_view>

namespace telvix::tool {

// The bytes of a file. Throws TToolError naming the file and the reason.
std::string ReadFile(const std::string& path);

// Replaces the file's content as one step: the data goes to a temporary file beside it, which
// then takes the file's name, so a reader (or a crash) never sees half a catalogue. An existing
// file keeps its permissions. Throws TToolError.
void WriteFileAtomically(const std::string& path, std::string_view data);

}  // namespace telvix::tool
