// The signed information-file reader on any body: never crashes; the signature line splits off
// only as the last line, with canonical base64; the keys of the file list agree with
// ReadFileList; and an accepted file has a digest for every file it downloads.
#include <cstdint>
#include <string>
#include <string_view>

#include "text/Base64.h"
#include "upgrade/InfoFile.h"
#include "upgrade/SignedInfo.h"

namespace {

// Matches "#signature=" at the start of the text, folding only ASCII A–Z to lower case, so
// "#SIGNATURE=" also matches. Shorter text never matches.
bool StartsWithSignatureKey(std::string_view text) {
  constexpr std::string_view kKey = "#signature=";
  if (text.size() < kKey.size()) return false;
  for (std::size_t i = 0; i < kKey.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kKey[i]) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), size);

  // Base64: what is accepted is the one encoding of its bytes.
  if (const auto bytes = telvix::DecodeBase64(body)) {
    if (telvix::EncodeBase64(*bytes) != body) __builtin_trap();
  }

  const telvix::TSignatureSplit split = telvix::SplitSignature(body);
  if (split.status == telvix::TSignedInfoStatus::Ok) {
    const std::string_view signedPart = split.signedPart;
    // The signed part must be a view at the very start of body, not a copy.
    if (signedPart.data() != body.data() || signedPart.size() > body.size()) __builtin_trap();
    // A non-empty signed part ends with a line feed, so the signature line begins on a line of its
    // own.
    if (!signedPart.empty() && signedPart.back() != '\n') __builtin_trap();
    // Everything after the signed part is the signature line; one CRLF or LF is dropped from its
    // end.
    std::string_view line = std::string_view(body).substr(signedPart.size());
    if (!StartsWithSignatureKey(line)) __builtin_trap();
    if (line.ends_with("\r\n")) {
      line.remove_suffix(2);
    } else if (line.ends_with('\n')) {
      line.remove_suffix(1);
    }
    // substr(11) skips the 11-character "#signature=", leaving only the base64 text.
    if (telvix::EncodeBase64(split.signature) != line.substr(11)) __builtin_trap();
    // Splitting the signed part again must find no signature, so only the last line can be one.
    if (telvix::SplitSignature(signedPart).status != telvix::TSignedInfoStatus::NotSigned) {
      __builtin_trap();
    }
  } else if (!split.signature.empty() || !split.signedPart.empty()) {
    __builtin_trap();
  }

  // The two lists run in step: reading key i with ReadInfoKey gives file i.
  const std::vector<std::string> files = telvix::ReadFileList(body);
  const std::vector<std::string> keys = telvix::ReadFileListKeys(body);
  if (files.size() != keys.size()) __builtin_trap();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (telvix::ReadInfoKey(body, keys[i]) != files[i]) __builtin_trap();
    telvix::TFileDigest digest;
    if (telvix::ReadFileDigest(body, keys[i], digest) == telvix::TSignedInfoStatus::Ok) {
      std::string hex = telvix::ReadInfoKey(body, telvix::DigestKeyFor(keys[i]));
      // Upper-case hex digits are folded to lower case before the comparison with ToHex.
      for (char& c : hex) {
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
      }
      if (telvix::ToHex(digest.sha256) != hex) __builtin_trap();
      // The stored size must be the decimal size, or else begin with '0', which allows leading
      // zeros.
      if (std::to_string(digest.size) != telvix::ReadInfoKey(body, telvix::SizeKeyFor(keys[i])) &&
          telvix::ReadInfoKey(body, telvix::SizeKeyFor(keys[i])).front() != '0') {
        __builtin_trap();
      }
    }
  }

  // With a verifier that accepts anything, an accepted file describes every download.
  const telvix::TSignedInfo info = telvix::VerifySignedInfo(
      body, [](std::string_view, std::span<const std::uint8_t>) { return true; });
  // When the split fails, the verifier reports the same status.
  if (split.status != telvix::TSignedInfoStatus::Ok && info.status != split.status) {
    __builtin_trap();
  }
  if (split.status == telvix::TSignedInfoStatus::Ok &&
      (info.status == telvix::TSignedInfoStatus::NotSigned ||
       info.status == telvix::TSignedInfoStatus::BadSignatureLine)) {
    __builtin_trap();
  }
  // An accepted file lists digests for all of its files or for none. None is allowed only with
  // umRedirectToURL.
  if (info.status == telvix::TSignedInfoStatus::Ok) {
    if (info.signedPart != split.signedPart) __builtin_trap();
    if (!info.digests.empty() && info.digests.size() != info.files.size()) __builtin_trap();
    if (info.digests.empty() && !info.files.empty() &&
        telvix::ReadUpgradeMethod(info.signedPart) != telvix::TnvUpgradeMethod::umRedirectToURL) {
      __builtin_trap();
    }
  }

  (void)telvix::IsDowngrade(body, telvix::TnvNuvelleVersionControl::byDate, "12/26/2009", "", 0);
  (void)telvix::IsDowngrade(body, telvix::TnvNuvelleVersionControl::byNumber, "", "5.0", 0);
  return 0;
}
