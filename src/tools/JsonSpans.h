// Where each value of a JSON text lies, so that a catalogue file can be edited in place: new
// entries inserted, a flag changed, every other byte kept as the maintainer wrote it. This only
// finds boundaries; what the values mean is the catalogue loader's business, and every edit is
// checked by loading the result again.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace telvix::tool {

struct TJsonNode {
  enum class Type { kObject, kArray, kString, kScalar };

  Type type = Type::kScalar;
  std::size_t begin = 0;  // the value is text[begin, end)
  std::size_t end = 0;
  // Objects: the members in text order (keys decoded, with the key literal's span). Arrays: the
  // elements. Both keep their values in `children`.
  std::vector<TJsonNode> children;
  std::vector<std::string> keys;
  std::vector<std::size_t> keyBegins;
  std::vector<std::size_t> keyEnds;

  // The value of the last member with that key (the one a JSON reader keeps); null if none.
  const TJsonNode* Member(std::string_view key) const;
  // The index of that member in `children`; -1 if none.
  int MemberIndex(std::string_view key) const;
};

// Scans a JSON text. Throws std::runtime_error when the text is not well-formed JSON.
TJsonNode ScanJsonSpans(std::string_view text);

}  // namespace telvix::tool
