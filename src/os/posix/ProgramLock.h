// Every running copy of the program holds a shared lock on its own executable, so that the
// replacement helper can tell reliably when none runs any more: it waits until it can take the
// lock exclusively.
#pragma once

namespace os::posix {

// Called once at start; the lock lasts until the process ends and is not passed on to the
// programs it starts.
void HoldProgramLock();

}  // namespace os::posix
