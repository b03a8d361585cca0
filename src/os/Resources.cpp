/*
 * Searches the build's table first, then registered tables in the order they were registered; the
 * first entry whose name matches exactly wins.
 */
#include "os/Resources.h"

#include <vector>

namespace os {

namespace {

std::vector<const EmbeddedResource*>& Tables() {
  static std::vector<const EmbeddedResource*> tables{kEmbeddedResources};
  return tables;
}

}  // namespace

void RegisterResources(const EmbeddedResource* table) { Tables().push_back(table); }

std::span<const unsigned char> FindResource(std::string_view name) {
  for (const EmbeddedResource* table : Tables()) {
    // Each table ends at its entry with a null name.
    for (const EmbeddedResource* r = table; r->name != nullptr; ++r) {
      if (name == r->name) return {r->data, r->size};
    }
  }
  return {};
}

}  // namespace os
