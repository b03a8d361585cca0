// Timed marks of the program's start-up, for measuring it (scripts/measure-startup.sh): when the
// entry point turns them on (TELVIX_TRACE_STARTUP=1), each mark prints one line on the error
// stream — milliseconds since the first mark, milliseconds since the epoch (to compare with the
// moment the program was started) and what was reached. Off, a mark costs one test of a flag.
#pragma once

#include <string_view>

namespace ui {

// Turns the marks on; the moment of this call is the first mark's, "start".
void EnableStartupTrace();
bool StartupTraceEnabled();
void TraceStartup(std::string_view what);

}  // namespace ui
