// The platform's implementation of os/Crypto.h under test, defined by each platform's test
// file; CryptoCases.cpp holds the cases every platform passes alike.
#pragma once

#include "os/Crypto.h"

namespace crypto_test {

os::ICrypto& CryptoUnderTest();

// A P-384 key and an RSA key: well-formed, but not the kind the program accepts.
inline constexpr const char* kP384PublicKey =
    "MHYwEAYHKoZIzj0CAQYFK4EEACIDYgAErBE7UHXa45ZCg6xQMUAePuta9rF68lv0fCEd6Avg5b5TXqMZEC3HmtxsCH5"
    "La4/+ymviozuwsaR/PRgwXqqygAE813jj0ipE8OexvLusiZaq5MP8plFtpap3dIYvLiyw";
inline constexpr const char* kRsaPublicKey =
    "MIGfMA0GCSqGSIb3DQEBAQUAA4GNADCBiQKBgQDTyM6/GLmZ0aBfXAcEJEv+RrNTNXGa1eagKyUamOl658r1mFfBpEky"
    "vuP11T2SAkFtbGFdTBZPLfnKxiW4YgLr7NxKHyOZd4BTauxxf4suGbOV9jdt52lCiHwgZjIVxG67NRcGqTGu7I5iLUXu"
    "qRYqZcZ+VhQmnBucMn4tkL7bIQIDAQAB";

// A P-256 key in its one-line form, and signatures of "message" under it made by the signing
// library: one whose s is shorter than 32 bytes, one whose r needs a 33rd (sign) byte in DER.
inline constexpr const char* kMessageKey =
    "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAEfGWBgkmTFsclAvzagCyVusO4lt7xr0lho41dIpVbJlKXh9Am4LraEoCzHA"
    "Ny"
    "6o/k/5n8K1CIRQyn3kh2MCYghw==";
// The same key with its point compressed.
inline constexpr const char* kMessageKeyCompressed =
    "MDkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDIgADfGWBgkmTFsclAvzagCyVusO4lt7xr0lho41dIpVbJlI=";
inline constexpr const char* kShortSSignature =
    "30440221008530e6228e243b99cccd14f2c7176c1cef438b4329b0d2f085d83f2ee2cb334b021f50174db43cf8c213"
    "c3"
    "450005f18832af37f190664af4b30b6f6a05b7709b42";
inline constexpr const char* kLongRSignature =
    "30450221009db411a4080a6c4968106f2dee5a34d56d3e672a0e6a00dccce8461b7d2e0f7502200b799eff2139cd68"
    "22"
    "4b1e53f31795083ec02d910d216e95da5a1d8c21cfff8c";

}  // namespace crypto_test
