// The replacement helper program on Linux; the main program carries it as the resource "NVUPG".
#include <string>
#include <vector>

#include "os/posix/PosixReplacementSystem.h"
#include "upgrade/helper/Replacement.h"

int main(int argc, char* argv[]) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  os::posix::PosixReplacementSystem system;
  telvix::RunReplacement(arguments, system);
  return 0;
}
