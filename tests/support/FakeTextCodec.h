// The system code page of the tests' information files: "\xd7\xee" is 最; every other byte
// stays as it is. Counts its calls.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

#include "os/Text.h"

namespace fake {

class FakeTextCodec : public os::ITextCodec {
 public:
  os::DecodedText DecodeCodePage(std::string_view bytes) override {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (bytes.substr(i, 2) == "\xd7\xee") {
        text += "最";
        ++i;
      } else {
        text += bytes[i];
      }
    }
    ++decoded;
    return {text, std::nullopt};
  }

  std::atomic<int> decoded{0};
};

}  // namespace fake
