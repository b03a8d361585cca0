// os/Crypto.h and os/posix/OpenSslCrypto.h over OpenSSL's EVP interface.
#include "os/posix/OpenSslCrypto.h"

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/obj_mac.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <climits>
#include <memory>
#include <stdexcept>

#include "os/Crypto.h"
#include "text/Base64.h"

namespace os::posix {

namespace {

// Deleters that let unique_ptr free each OpenSSL object with its matching free call on every
// return path.
struct MdCtxFree {
  void operator()(EVP_MD_CTX* p) const { EVP_MD_CTX_free(p); }
};
struct PkeyFree {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
struct PkeyCtxFree {
  void operator()(EVP_PKEY_CTX* p) const { EVP_PKEY_CTX_free(p); }
};
struct BioFree {
  void operator()(BIO* p) const { BIO_free(p); }
};
using MdCtx = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using PkeyCtx = std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree>;
using Bio = std::unique_ptr<BIO, BioFree>;

// Whether the key is an EC key on P-256.
bool IsP256(const EVP_PKEY* key) {
  // Non-EC keys are rejected first; the group name must then fit the 64-byte buffer and equal
  // OpenSSL's short name for P-256.
  if (key == nullptr || EVP_PKEY_get_base_id(key) != EVP_PKEY_EC) return false;
  char group[64] = {};
  std::size_t length = 0;
  if (EVP_PKEY_get_utf8_string_param(key, "group", group, sizeof group, &length) != 1) {
    return false;
  }
  return std::string_view(group, length) == SN_X9_62_prime256v1;
}

// Public keys are Base64 text of a DER SubjectPublicKeyInfo; null for bad Base64, empty input, a
// key that is not P-256, or bytes left over after the structure.
Pkey ReadPublicKey(std::string_view text) {
  const std::optional<std::vector<std::uint8_t>> der = telvix::DecodeBase64(text);
  // d2i_PUBKEY takes the length as a long, hence the upper bound.
  if (!der || der->empty() || der->size() > LONG_MAX) return nullptr;
  const unsigned char* p = der->data();
  Pkey key(d2i_PUBKEY(nullptr, &p, static_cast<long>(der->size())));
  // The whole text must be the one structure.
  if (!key || p != der->data() + der->size() || !IsP256(key.get())) return nullptr;
  return key;
}

Pkey ReadPrivateKey(std::string_view pem) {
  // BIO_new_mem_buf takes an int length, hence the bound.
  if (pem.size() > INT_MAX) return nullptr;
  Bio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  if (!bio) return nullptr;
  // A null passphrase callback with no user data: an encrypted key is refused, never asked for.
  Pkey key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, const_cast<char*>("")));
  if (!key || !IsP256(key.get())) return nullptr;
  return key;
}

// Encodes the DER public key as Base64, the same text form ReadPublicKey accepts; the buffer that
// i2d_PUBKEY allocated is freed once it is encoded.
std::optional<std::string> PublicKeyText(const EVP_PKEY* key) {
  unsigned char* der = nullptr;
  const int length = i2d_PUBKEY(key, &der);
  if (length <= 0) return std::nullopt;
  std::string text =
      telvix::EncodeBase64(std::span<const std::uint8_t>(der, static_cast<std::size_t>(length)));
  OPENSSL_free(der);
  return text;
}

// Throws instead of returning null, so an OpenSslSha256 never exists without a ready SHA-256
// context.
MdCtx NewDigest() {
  MdCtx ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("SHA-256 is not available");
  }
  return ctx;
}

}  // namespace

namespace {

class OpenSslSha256 : public ISha256 {
 public:
  void Update(std::span<const std::uint8_t> data) override {
    if (!data.empty() && EVP_DigestUpdate(ctx_.get(), data.data(), data.size()) != 1) {
      throw std::runtime_error("SHA-256 failed");
    }
  }
  using ISha256::Update;

  // The context is initialised again after finishing, so the same object starts a fresh digest on
  // its next Update.
  Sha256Digest Finish() override {
    Sha256Digest digest{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(ctx_.get(), digest.data(), &length) != 1 || length != digest.size() ||
        EVP_DigestInit_ex(ctx_.get(), EVP_sha256(), nullptr) != 1) {
      throw std::runtime_error("SHA-256 failed");
    }
    return digest;
  }

 private:
  MdCtx ctx_ = NewDigest();
};

}  // namespace

std::unique_ptr<ISha256> OpenSslCrypto::NewSha256() { return std::make_unique<OpenSslSha256>(); }

bool OpenSslCrypto::IsValidPublicKey(std::string_view publicKey) {
  return ReadPublicKey(publicKey) != nullptr;
}

bool OpenSslCrypto::VerifyEcdsaP256(std::string_view publicKey, std::string_view message,
                                    std::span<const std::uint8_t> signature) {
  const Pkey key = ReadPublicKey(publicKey);
  // An empty signature is refused before any library call.
  if (!key || signature.empty()) return false;
  const MdCtx ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1) {
    return false;
  }
  // 1 is a valid signature; 0 a wrong one, a negative value a malformed one.
  return EVP_DigestVerify(ctx.get(), signature.data(), signature.size(),
                          reinterpret_cast<const unsigned char*>(message.data()),
                          message.size()) == 1;
}

// Generates the key, writes it as unencrypted PKCS#8 PEM through a memory BIO, then derives the
// public text; any step that fails yields nullopt.
std::optional<TGeneratedKey> GenerateEcdsaP256Key() {
  const PkeyCtx ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_EC, nullptr));
  if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 ||
      EVP_PKEY_CTX_set_ec_paramgen_curve_nid(ctx.get(), NID_X9_62_prime256v1) != 1) {
    return std::nullopt;
  }
  EVP_PKEY* raw = nullptr;
  if (EVP_PKEY_keygen(ctx.get(), &raw) != 1) return std::nullopt;
  const Pkey key(raw);
  const Bio bio(BIO_new(BIO_s_mem()));
  if (!bio || PEM_write_bio_PKCS8PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr,
                                            nullptr) != 1) {
    return std::nullopt;
  }
  char* data = nullptr;
  const long length = BIO_get_mem_data(bio.get(), &data);
  if (length <= 0 || data == nullptr) return std::nullopt;
  TGeneratedKey result;
  result.privateKeyPem.assign(data, static_cast<std::size_t>(length));
  // Wipes the BIO's copy of the private key once the string holds its own.
  OPENSSL_cleanse(data, static_cast<std::size_t>(length));
  std::optional<std::string> publicKey = PublicKeyText(key.get());
  if (!publicKey) {
    // The copied PEM is wiped, so no private key text is left in the discarded result.
    WipeSecret(result.privateKeyPem);
    return std::nullopt;
  }
  result.publicKey = std::move(*publicKey);
  return result;
}

// Reads through ReadPrivateKey, so an encrypted key or one that is not P-256 gives nullopt.
std::optional<std::string> PublicKeyOf(std::string_view privateKeyPem) {
  const Pkey key = ReadPrivateKey(privateKeyPem);
  if (!key) return std::nullopt;
  return PublicKeyText(key.get());
}

std::optional<std::vector<std::uint8_t>> SignEcdsaP256(std::string_view privateKeyPem,
                                                       std::string_view message) {
  const Pkey key = ReadPrivateKey(privateKeyPem);
  if (!key) return std::nullopt;
  const MdCtx ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1) {
    return std::nullopt;
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(message.data());
  std::size_t length = 0;
  // The first call, with a null buffer, only reports the largest signature size; the second signs,
  // and resize trims to the real DER length, which can vary from one signature to the next.
  if (EVP_DigestSign(ctx.get(), nullptr, &length, bytes, message.size()) != 1) {
    return std::nullopt;
  }
  std::vector<std::uint8_t> signature(length);
  if (EVP_DigestSign(ctx.get(), signature.data(), &length, bytes, message.size()) != 1) {
    return std::nullopt;
  }
  signature.resize(length);
  return signature;
}

// OPENSSL_cleanse overwrites the bytes in a way the compiler may not drop; clear then empties the
// string.
void WipeSecret(std::string& secret) {
  if (!secret.empty()) OPENSSL_cleanse(secret.data(), secret.size());
  secret.clear();
}

}  // namespace os::posix
