#include <algorithm>
#include <cctype>

#include "upgrade/utils/nvUtils.h"

namespace telvix {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%41" becomes "A"; a "%" not followed by two hex digits stays as it is.
std::string DecodeEscapes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The i + 2 < size test makes sure both hex digits exist, so a "%4" at the end is copied as it
    // is.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = HexValue(text[i + 1]);
      const int lo = HexValue(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        // The decoded byte can be any value, including a zero byte.
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

bool ValidScheme(std::string_view scheme) {
  // A scheme must start with a letter and may then hold letters, digits, "+", "-" and ".", as in
  // "svn+ssh".
  if (scheme.empty() || std::isalpha(static_cast<unsigned char>(scheme[0])) == 0) return false;
  return std::all_of(scheme.begin(), scheme.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '-' || c == '.';
  });
}

// The scheme is taken by value, so lower-casing it leaves parts.scheme as written; "HTTP" still
// gives 80.
std::uint16_t DefaultPort(std::string scheme) {
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  });
  if (scheme == "http") return 80;
  if (scheme == "https") return 443;
  if (scheme == "ftp") return 21;
  if (scheme == "gopher") return 70;
  return 0;
}

// Splits "host:port" (the host may be a bracketed IPv6 literal). False for a bad port.
bool SplitHostPort(std::string_view hostPort, TUrlParts& parts) {
  std::size_t colon = std::string_view::npos;
  // In a bracketed IPv6 host the port colon may only come right after "]", so "[::1]:8080" takes
  // its colon at index 5.
  if (!hostPort.empty() && hostPort.front() == '[') {
    const std::size_t close = hostPort.find(']');
    if (close == std::string_view::npos) return false;
    if (close + 1 < hostPort.size()) {
      if (hostPort[close + 1] != ':') return false;
      colon = close + 1;
    }
  } else {
    colon = hostPort.rfind(':');
  }
  // When colon is npos, substr keeps the whole text as the host.
  parts.host = std::string(hostPort.substr(0, colon));
  // The default port is set first, so "host" and "host:" both end with it.
  parts.port = DefaultPort(parts.scheme);
  if (colon == std::string_view::npos) return true;
  const std::string_view digits = hostPort.substr(colon + 1);
  if (digits.empty()) return true;  // "host:" keeps the default port
  // Limiting the port to five digits keeps stol from overflowing, and 65536 to 99999 are turned
  // away below.
  if (digits.size() > 5 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  const long value = std::stol(std::string(digits));
  if (value > 65535) return false;
  parts.port = static_cast<std::uint16_t>(value);
  return true;
}

}  // namespace

std::string WithDefaultScheme(std::string_view url) {
  // A "://" anywhere counts, even one inside a query.
  if (url.find("://") != std::string_view::npos) return std::string(url);
  return "http://" + std::string(url);
}

std::optional<TUrlParts> CrackURL(std::string_view url) {
  const std::string full = WithDefaultScheme(url);
  const std::size_t schemeEnd = full.find("://");
  TUrlParts parts;
  // schemeEnd is never npos here, because WithDefaultScheme has ensured there is a "://".
  parts.scheme = full.substr(0, schemeEnd);
  if (!ValidScheme(parts.scheme)) return std::nullopt;

  const std::string_view rest = std::string_view(full).substr(schemeEnd + 3);
  // The tail keeps its leading delimiter, which is why a non-empty path starts with "/".
  const std::size_t authorityEnd = rest.find_first_of("/?#");
  const std::string_view authority = rest.substr(0, authorityEnd);
  const std::string_view tail =
      authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);

  // The user information ends at the last "@"; the password follows its first ":".
  std::string_view hostPort = authority;
  // Because the last "@" is used, "u:p@ss@host" gives user "u", password "p@ss" and host "host".
  const std::size_t at = authority.rfind('@');
  if (at != std::string_view::npos) {
    const std::string_view userInfo = authority.substr(0, at);
    hostPort = authority.substr(at + 1);
    const std::size_t colon = userInfo.find(':');
    parts.user = DecodeEscapes(userInfo.substr(0, colon));
    if (colon != std::string_view::npos) parts.password = DecodeEscapes(userInfo.substr(colon + 1));
  }
  if (!SplitHostPort(hostPort, parts)) return std::nullopt;

  // Whichever of "?" or "#" comes first starts the extra text, and that character is kept in it.
  const std::size_t extraStart = tail.find_first_of("?#");
  parts.path = DecodeEscapes(tail.substr(0, extraStart));
  if (extraStart != std::string_view::npos) parts.extra = DecodeEscapes(tail.substr(extraStart));

  // The limits are checked after decoding, so they apply to the decoded lengths.
  if (parts.scheme.size() > kMaxSchemeLength || parts.host.size() > kMaxHostLength ||
      parts.user.size() > kMaxUserLength || parts.password.size() > kMaxPasswordLength ||
      parts.path.size() > kMaxPathLength || parts.extra.size() > kMaxExtraLength) {
    return std::nullopt;
  }
  return parts;
}

bool CrackURL(std::string_view url, std::string& scheme, std::string& host, std::string& path,
              std::string& user, std::string& password, std::string& extra, std::uint16_t& port) {
  std::optional<TUrlParts> parts = CrackURL(url);
  if (!parts) return false;
  scheme = std::move(parts->scheme);
  host = std::move(parts->host);
  path = std::move(parts->path);
  user = std::move(parts->user);
  password = std::move(parts->password);
  extra = std::move(parts->extra);
  port = parts->port;
  return true;
}

std::string ExtractURLHost(std::string_view url) {
  std::optional<TUrlParts> parts = CrackURL(url);
  return parts ? parts->host : std::string();
}

std::string ExtractURLFileName(std::string_view url) {
  const std::size_t last = url.find_last_of("/\\:");
  return std::string(last == std::string_view::npos ? url : url.substr(last + 1));
}

}  // namespace telvix
