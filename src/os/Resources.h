// Files embedded into the program at build time (artwork, the catalogue), found by their path
// below the project's resource folders, e.g. "skin/image1.bmp" or "catalogue.json".
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace os {

struct EmbeddedResource {
  const char* name;
  const unsigned char* data;
  std::size_t size;
};

// The table the build generates; ends with a null name.
extern const EmbeddedResource kEmbeddedResources[];

// Makes a program's own table (generated with a TABLE name) searchable too. Called at start,
// before anything looks resources up; the table must live as long as the program.
void RegisterResources(const EmbeddedResource* table);

// The bytes of an embedded file; empty when there is none of that name.
std::span<const unsigned char> FindResource(std::string_view name);

inline std::string_view ResourceText(std::string_view name) {
  auto bytes = FindResource(name);
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace os
