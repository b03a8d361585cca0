// Reading and replacing whole files for telvix-catalogue.
#pragma once

#include <string>
#include <string_view>

namespace telvix::tool {

// The bytes of a file. Throws TToolError naming the file and the reason.
std::string ReadFile(const std::string& path);

// Replaces the file's content as one step: the data goes to a temporary file beside it, which
// is flushed to the disk and then takes the file's name, so a reader (or a crash) never sees half
// a catalogue. The temporary file has no name until that last step, so a program killed while
// writing leaves nothing behind. An existing file keeps its permissions. A path that is a
// symbolic link is written through: the file it leads to is replaced and the link stays; a link
// that leads nowhere is refused. Throws TToolError.
void WriteFileAtomically(const std::string& path, std::string_view data);

}  // namespace telvix::tool
