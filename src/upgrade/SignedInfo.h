// Signed information files. A signed file is an ordinary information file (every key reads as
// before, and a reader that knows nothing of signing still reads it) with, for each listed file,
// its size and SHA-256, numbered like its address key:
//
//     #url1=http://down.example.com/download/telvix.exe
//     #sha256_1=<64 hexadecimal digits>
//     #size_1=<decimal bytes>
//
// ("#url=" pairs with "#sha256="/"#size=", "#url0=" with "#sha256_0="/"#size_0="), and as its
// last line "#signature=<base64 of a DER ECDSA P-256 signature>" over the SHA-256 of every byte
// before that line, up to and including the line break that precedes it. A line break after the
// signature line is allowed; nothing else may follow it, and no "#signature=" may appear in the
// signed part.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "upgrade/InfoFile.h"

namespace telvix {

using TSha256 = std::array<std::uint8_t, 32>;

enum class TSignedInfoStatus {
  Ok,
  NotSigned,          // no "#signature=" anywhere
  BadSignatureLine,   // not the last line, a second one, or no valid base64
  SignatureInvalid,   // the signature does not verify under the key
  MissingFileDigest,  // a listed file has no "#sha256…" or no "#size…"
  BadFileDigest,      // a listed file's digest or size is malformed
  TooManyFiles,       // more files than an information file may list (kMaxInfoFiles)
};
std::string_view ToString(TSignedInfoStatus status);

// The body split at its signature line.
struct TSignatureSplit {
  TSignedInfoStatus status = TSignedInfoStatus::NotSigned;  // Ok, NotSigned or BadSignatureLine
  std::string_view signedPart;          // from the first byte to the line break before the line
  std::vector<std::uint8_t> signature;  // the decoded DER signature
};
TSignatureSplit SplitSignature(std::string_view body);

// The keys the entries of ReadFileList(text) came from, in the same order ("url", "url0",
// "url<N>").
std::vector<std::string> ReadFileListKeys(std::string_view text);
std::vector<std::string> ReadFileListKeys(const TInfoKeys& keys);
// The digest and size keys that go with an address key: "url" → "sha256"/"size", "url0" →
// "sha256_0"/"size_0", "url7" → "sha256_7"/"size_7".
std::string DigestKeyFor(std::string_view urlKey);
std::string SizeKeyFor(std::string_view urlKey);

struct TFileDigest {
  std::uint64_t size = 0;
  TSha256 sha256{};
};
// The size and SHA-256 given for an address key: MissingFileDigest when either key is absent,
// BadFileDigest when the digest is not 64 hexadecimal digits or the size not a plain decimal
// number.
TSignedInfoStatus ReadFileDigest(std::string_view text, std::string_view urlKey,
                                 TFileDigest& digest);
TSignedInfoStatus ReadFileDigest(const TInfoKeys& keys, std::string_view urlKey,
                                 TFileDigest& digest);

// Checks a signature over a message (the platform's os::ICrypto bound to the publisher's key).
using TSignatureVerifier =
    std::function<bool(std::string_view message, std::span<const std::uint8_t> signature)>;

struct TSignedInfo {
  TSignedInfoStatus status = TSignedInfoStatus::NotSigned;
  // Only when Ok: the signed text (read every key from it, never from the whole body), its file
  // list and each file's size and digest, in the same order.
  std::string_view signedPart;
  std::vector<std::string> files;
  std::vector<TFileDigest> digests;
  // Which file's digest was missing or malformed.
  std::optional<std::size_t> badFile;
};

// Verifies the raw body (before any change of its character set). Every listed file needs a
// digest, except with method 2, where nothing is downloaded. A list longer than an information
// file may hold (ReadBoundedFileList) gives TooManyFiles.
TSignedInfo VerifySignedInfo(std::string_view body, const TSignatureVerifier& verify);

enum class TFileCheck { Ok, SizeMismatch, DigestMismatch };
std::string_view ToString(TFileCheck check);
TFileCheck CheckDownloadedFile(const TFileDigest& expected, std::uint64_t actualSize,
                               const TSha256& actualSha256);
// The same over the file's bytes; `sha256` (the platform's os::ICrypto) runs only when the size
// matches.
TFileCheck CheckDownloadedFile(const TFileDigest& expected, std::span<const std::uint8_t> actual,
                               const std::function<TSha256(std::span<const std::uint8_t>)>& sha256);

// Whether a signed file describes a build older than the running one, which must be refused
// (an old, validly signed file sent again). By date: the file's "#date=" before the running
// build's date (a running date that cannot be read counts as `today`); a signed file without a
// readable date counts as older, since it cannot show it is not. By number: the file's
// "#version=" compares lower. The same build is no downgrade.
bool IsDowngrade(std::string_view signedText, TnvNuvelleVersionControl control,
                 std::string_view versionDate, std::string_view versionNumber, TDateTime today);

// Lower-case hexadecimal text of a digest, and back (either case); empty for anything but 64
// hexadecimal digits.
std::string ToHex(const TSha256& digest);
std::optional<TSha256> ParseSha256Hex(std::string_view text);

}  // namespace telvix
