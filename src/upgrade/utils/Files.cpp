#include <filesystem>
#include <system_error>

#include "upgrade/utils/nvUtils.h"

namespace telvix {

namespace {

// Paths are UTF-8 text; the library converts them to the system's form (wide on Windows).
std::filesystem::path PathOf(const std::string& utf8) {
  return {std::u8string(utf8.begin(), utf8.end())};
}

}  // namespace

bool DirectoryExists(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_directory(PathOf(path), error);
}

std::int64_t GetFileSize64(const std::string& fileName) {
  std::error_code error;
  const std::filesystem::path path = PathOf(fileName);
  if (!std::filesystem::is_regular_file(path, error)) return -1;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  return error ? -1 : static_cast<std::int64_t>(size);
}

}  // namespace telvix
