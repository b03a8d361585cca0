// The program's own string resources (STRINGTABLE in its resource scripts).
#pragma once

#include <string>

namespace os::win32 {

// The string resource with this id in the program's image, as UTF-8; empty when the program has
// none of that id. Any thread.
std::string LoadResourceString(int id);

}  // namespace os::win32
