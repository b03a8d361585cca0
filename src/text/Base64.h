// Standard base64 (RFC 4648 alphabet, "=" padding), read strictly: no blanks, no line breaks,
// the padding only where the length needs it and unused bits zero, so every byte string has
// exactly one accepted text.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace telvix {

std::string EncodeBase64(std::span<const std::uint8_t> data);
std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text);

}  // namespace telvix
