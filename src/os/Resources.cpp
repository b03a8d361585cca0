#include "os/Resources.h"

namespace os {

std::span<const unsigned char> FindResource(std::string_view name) {
  for (const EmbeddedResource* r = kEmbeddedResources; r->name != nullptr; ++r) {
    if (name == r->name) return {r->data, r->size};
  }
  return {};
}

}  // namespace os
