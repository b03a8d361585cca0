// A whole file's bytes, for tests that check what was written. Read in pieces: GCC 12 reports
// false null dereferences inside an istreambuf_iterator copy when it optimises.
#pragma once

#include <array>
#include <filesystem>
#include <fstream>
#include <string>

namespace fake {

// Empty when the file cannot be read.
inline std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes;
  std::array<char, 4096> buffer{};
  while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
    bytes.append(buffer.data(), static_cast<std::size_t>(in.gcount()));
  }
  return bytes;
}

}  // namespace fake
