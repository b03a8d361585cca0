#include "os/posix/ProgramLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace os::posix {

void HoldProgramLock() {
  // Deliberately kept open: the lock must last as long as the process.
  const int fd = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
  if (fd >= 0) flock(fd, LOCK_SH);
}

}  // namespace os::posix
