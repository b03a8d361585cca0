// Text that arrives from outside (playlists) in UTF-8 or in GBK, the code page of the Chinese
// Windows tools that wrote many of them.
#pragma once

#include <string>
#include <string_view>

namespace telvix::tool {

// The text as UTF-8: as it is when it is valid UTF-8 (less a byte-order mark), otherwise
// converted from GBK. Throws TToolError when it is neither.
std::string DecodeUtf8OrGbk(std::string_view bytes);

}  // namespace telvix::tool
