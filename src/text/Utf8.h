// Checking text that arrives from outside (the information file, playlists) before it is taken
// as UTF-8; text that fails is decoded from the code page it was most likely written in.
#pragma once

#include <string_view>

namespace telvix {

// Whether the bytes are well-formed UTF-8: every sequence complete, in its shortest form, no
// surrogate halves (U+D800 … U+DFFF) and nothing past U+10FFFF. Empty text is well-formed.
bool IsValidUtf8(std::string_view bytes);

}  // namespace telvix
