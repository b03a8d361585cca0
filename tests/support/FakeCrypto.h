// A stand-in for the publisher's signature and the SHA-256 of files, so that tests of what the
// program does with a check's answer need no cryptography. Not secure in any way: a "key" both
// signs and checks, a signature is a keyed 64-bit hash of the message, and a "digest" is 32
// bytes of seeded 64-bit hashes of the content. Counts the digests it was asked for.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "os/Crypto.h"

namespace fake {

class FakeCrypto : public os::ICrypto {
 public:
  // The stand-in signature of `message` under `key`.
  static std::vector<std::uint8_t> Sign(std::string_view key, std::string_view message) {
    const std::uint64_t h = Hash(std::string(key) + "\n" + std::string(message), 0);
    std::vector<std::uint8_t> signature;
    signature.reserve(8);
    for (int i = 0; i < 8; ++i) signature.push_back(static_cast<std::uint8_t>(h >> (8 * i)));
    return signature;
  }
  // The stand-in digest of `content`.
  static os::Sha256Digest Digest(std::string_view content) {
    os::Sha256Digest digest{};
    for (std::size_t i = 0; i < digest.size(); ++i) {
      digest[i] = static_cast<std::uint8_t>(Hash(content, i / 8) >> (8 * (i % 8)));
    }
    return digest;
  }

  std::unique_ptr<os::ISha256> NewSha256() override {
    ++hashes;
    return std::make_unique<Hasher>();
  }
  bool IsValidPublicKey(std::string_view publicKey) override { return !publicKey.empty(); }
  bool VerifyEcdsaP256(std::string_view publicKey, std::string_view message,
                       std::span<const std::uint8_t> signature) override {
    const std::vector<std::uint8_t> expected = Sign(publicKey, message);
    return !publicKey.empty() &&
           std::equal(signature.begin(), signature.end(), expected.begin(), expected.end());
  }

  std::atomic<int> hashes{0};  // hashers made: one for each file checked

 private:
  static std::uint64_t Hash(std::string_view text, std::uint64_t seed) {
    std::uint64_t h = 14695981039346656037ULL ^ seed;
    for (const char c : text) {
      h ^= static_cast<unsigned char>(c);
      h *= 1099511628211ULL;
    }
    return h;
  }

  class Hasher : public os::ISha256 {
   public:
    using os::ISha256::Update;
    void Update(std::span<const std::uint8_t> data) override {
      content_.append(reinterpret_cast<const char*>(data.data()), data.size());
    }
    os::Sha256Digest Finish() override {
      const os::Sha256Digest digest = Digest(content_);
      content_.clear();
      return digest;
    }

   private:
    std::string content_;
  };
};

}  // namespace fake
