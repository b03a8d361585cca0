// SplitCommandLine on any text: never crashes, and returns trimmed parts no longer than the
// command line.
#include <cstdint>
#include <string>

#include "upgrade/utils/nvUtils.h"

namespace {

bool Trimmed(const std::string& s) {
  return s.empty() || (static_cast<unsigned char>(s.front()) > ' ' &&
                       static_cast<unsigned char>(s.back()) > ' ');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string command(reinterpret_cast<const char*>(data), size);
  std::string parameters = "stale";
  telvix::SplitCommandLine(command, parameters);
  if (!Trimmed(command) || !Trimmed(parameters)) __builtin_trap();
  if (command.size() > size || parameters.size() > size) __builtin_trap();
  return 0;
}
