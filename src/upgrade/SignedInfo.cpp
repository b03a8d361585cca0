#include "upgrade/SignedInfo.h"

#include <charconv>

#include "text/Base64.h"

namespace telvix {

namespace {

constexpr std::string_view kSignatureKey = "#signature=";
// A DER P-256 signature takes at most 72 bytes (96 base64 digits); anything much longer is no
// signature of ours.
constexpr std::size_t kMaxSignatureText = 256;

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Where `key` (lower case) first occurs in `text`, without regard to ASCII case.
std::size_t FindKey(std::string_view text, std::string_view key) {
  if (key.size() > text.size()) return std::string_view::npos;
  for (std::size_t at = 0; at + key.size() <= text.size(); ++at) {
    std::size_t k = 0;
    while (k < key.size() && LowerAscii(text[at + k]) == key[k]) ++k;
    if (k == key.size()) return at;
  }
  return std::string_view::npos;
}

std::string NumberedKey(std::string_view base, std::string_view urlKey) {
  const std::string_view number = urlKey.substr(std::min<std::size_t>(3, urlKey.size()));
  std::string key(base);
  if (!number.empty()) {
    key += '_';
    key += number;
  }
  return key;
}

std::optional<std::uint64_t> ParseSize(std::string_view text) {
  if (text.empty() || text.size() > 20) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const char lower = LowerAscii(c);
  if (lower >= 'a' && lower <= 'f') return lower - 'a' + 10;
  return -1;
}

// An impossible date: ParseVersionDate gives it back when the text is no date.
constexpr TDateTime kNoDate = -1.0e9;

}  // namespace

std::string_view ToString(TSignedInfoStatus status) {
  switch (status) {
    case TSignedInfoStatus::Ok:
      return "the signature is valid";
    case TSignedInfoStatus::NotSigned:
      return "the information file is not signed";
    case TSignedInfoStatus::BadSignatureLine:
      return "the signature line is malformed or not the last line";
    case TSignedInfoStatus::SignatureInvalid:
      return "the signature does not match the publisher's key";
    case TSignedInfoStatus::MissingFileDigest:
      return "a listed file has no SHA-256 or size";
    case TSignedInfoStatus::BadFileDigest:
      return "a listed file's SHA-256 or size is malformed";
    case TSignedInfoStatus::TooManyFiles:
      return "the information file lists too many files";
  }
  return "unknown status";
}

std::string_view ToString(TFileCheck check) {
  switch (check) {
    case TFileCheck::Ok:
      return "the file matches";
    case TFileCheck::SizeMismatch:
      return "the file's size differs from the signed size";
    case TFileCheck::DigestMismatch:
      return "the file's SHA-256 differs from the signed digest";
  }
  return "unknown result";
}

TSignatureSplit SplitSignature(std::string_view body) {
  TSignatureSplit split;
  const std::size_t first = FindKey(body, kSignatureKey);
  if (first == std::string_view::npos) return split;
  split.status = TSignedInfoStatus::BadSignatureLine;

  std::string_view rest = body;
  if (rest.ends_with("\r\n")) {
    rest.remove_suffix(2);
  } else if (rest.ends_with('\n')) {
    rest.remove_suffix(1);
  }
  const std::size_t lastBreak = rest.rfind('\n');
  const std::size_t lineStart = lastBreak == std::string_view::npos ? 0 : lastBreak + 1;
  // The one signature key must open the last line.
  if (lineStart != first) return split;
  const std::string_view value = rest.substr(lineStart + kSignatureKey.size());
  if (value.empty() || value.size() > kMaxSignatureText) return split;
  std::optional<std::vector<std::uint8_t>> signature = DecodeBase64(value);
  if (!signature || signature->empty()) return split;

  split.status = TSignedInfoStatus::Ok;
  split.signedPart = body.substr(0, lineStart);
  split.signature = std::move(*signature);
  return split;
}

std::vector<std::string> ReadFileListKeys(std::string_view text) {
  return ReadFileListKeys(TInfoKeys(text));
}

std::vector<std::string> ReadFileListKeys(const TInfoKeys& keys) {
  std::vector<std::string> names;
  for (std::string_view single : {"url", "url0"}) {
    if (!keys.Value(single).empty()) names.emplace_back(single);
  }
  for (std::size_t n = names.size() + 1;; ++n) {
    std::string key = "url" + std::to_string(n);
    if (keys.Value(key).empty()) break;
    names.push_back(std::move(key));
  }
  return names;
}

std::string DigestKeyFor(std::string_view urlKey) { return NumberedKey("sha256", urlKey); }
std::string SizeKeyFor(std::string_view urlKey) { return NumberedKey("size", urlKey); }

TSignedInfoStatus ReadFileDigest(std::string_view text, std::string_view urlKey,
                                 TFileDigest& digest) {
  return ReadFileDigest(TInfoKeys(text), urlKey, digest);
}

TSignedInfoStatus ReadFileDigest(const TInfoKeys& keys, std::string_view urlKey,
                                 TFileDigest& digest) {
  const std::string_view hex = keys.Value(DigestKeyFor(urlKey));
  const std::string_view size = keys.Value(SizeKeyFor(urlKey));
  if (hex.empty() || size.empty()) return TSignedInfoStatus::MissingFileDigest;
  const std::optional<TSha256> sha256 = ParseSha256Hex(hex);
  const std::optional<std::uint64_t> bytes = ParseSize(size);
  if (!sha256 || !bytes) return TSignedInfoStatus::BadFileDigest;
  digest.sha256 = *sha256;
  digest.size = *bytes;
  return TSignedInfoStatus::Ok;
}

TSignedInfo VerifySignedInfo(std::string_view body, const TSignatureVerifier& verify) {
  TSignedInfo info;
  TSignatureSplit split = SplitSignature(body);
  if (split.status != TSignedInfoStatus::Ok) {
    info.status = split.status;
    return info;
  }
  if (!verify || !verify(split.signedPart, split.signature)) {
    info.status = TSignedInfoStatus::SignatureInvalid;
    return info;
  }
  const std::string_view text = split.signedPart;
  const TInfoKeys index(text);
  std::optional<std::vector<std::string>> files = ReadBoundedFileList(index);
  if (!files) {
    info.status = TSignedInfoStatus::TooManyFiles;
    return info;
  }
  std::vector<TFileDigest> digests;
  if (ReadUpgradeMethod(text) != TnvUpgradeMethod::umRedirectToURL) {
    const std::vector<std::string> keys = ReadFileListKeys(index);
    for (std::size_t i = 0; i < keys.size(); ++i) {
      TFileDigest digest;
      const TSignedInfoStatus status = ReadFileDigest(index, keys[i], digest);
      if (status != TSignedInfoStatus::Ok) {
        info.status = status;
        info.badFile = i;
        return info;
      }
      digests.push_back(digest);
    }
  }
  info.status = TSignedInfoStatus::Ok;
  info.signedPart = text;
  info.files = std::move(*files);
  info.digests = std::move(digests);
  return info;
}

TFileCheck CheckDownloadedFile(const TFileDigest& expected, std::uint64_t actualSize,
                               const TSha256& actualSha256) {
  if (actualSize != expected.size) return TFileCheck::SizeMismatch;
  if (actualSha256 != expected.sha256) return TFileCheck::DigestMismatch;
  return TFileCheck::Ok;
}

TFileCheck CheckDownloadedFile(
    const TFileDigest& expected, std::span<const std::uint8_t> actual,
    const std::function<TSha256(std::span<const std::uint8_t>)>& sha256) {
  if (actual.size() != expected.size) return TFileCheck::SizeMismatch;
  return CheckDownloadedFile(expected, actual.size(), sha256(actual));
}

bool IsDowngrade(std::string_view signedText, TnvNuvelleVersionControl control,
                 std::string_view versionDate, std::string_view versionNumber, TDateTime today) {
  if (control == TnvNuvelleVersionControl::byNumber) {
    return CompareVersions(ReadInfoKey(signedText, "version"), versionNumber) < 0;
  }
  const TDateTime published = ParseVersionDate(ReadInfoKey(signedText, "date"), kNoDate);
  if (published == kNoDate) return true;
  return published < ParseVersionDate(versionDate, today);
}

std::string ToHex(const TSha256& digest) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string text;
  text.reserve(digest.size() * 2);
  for (const std::uint8_t byte : digest) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

std::optional<TSha256> ParseSha256Hex(std::string_view text) {
  TSha256 digest{};
  if (text.size() != digest.size() * 2) return std::nullopt;
  for (std::size_t i = 0; i < digest.size(); ++i) {
    const int high = HexValue(text[2 * i]);
    const int low = HexValue(text[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    digest[i] = static_cast<std::uint8_t>((high << 4) | low);
  }
  return digest;
}

}  // namespace telvix
