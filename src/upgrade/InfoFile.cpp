/*
 * Reads the keys of an upgrade information file, in which "#name=" opens a value that ends at a
 * control character or, when braced ("#name={"), at "}". ReadInfoKey and FindValue find the first
 * match by scanning the text. TInfoKeys indexes the first plain and braced value of every name in
 * one pass, so that Value answers by lookup and scans only for names the index cannot hold. The
 * file list, version dates, the newer-version test and the upgrade method are all built from these
 * values.
 */
#include "upgrade/InfoFile.h"

#include <charconv>
#include <cstdio>
#include <limits>

namespace telvix {

// The text is lowered but the key is not, so only a lower-case name can match. A missing key and
// an empty value both give an empty string.
std::string ReadInfoKey(std::string_view text, std::string_view name, bool braced) {
  std::string key = "#" + std::string(name) + "=";
  if (braced) key += "{";
  // Lower-case ASCII letters only, so positions in the copy are positions in the text.
  std::string lowered(text);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  const std::size_t at = lowered.find(key);
  if (at == std::string::npos) return {};
  const std::string_view rest = text.substr(at + key.size());
  std::size_t end = 0;
  while (end < rest.size()) {
    const auto c = static_cast<unsigned char>(rest[end]);
    // For example, "#url=a.zip\r\n" gives "a.zip". Braced, "#notes={x\ny}" gives "x\ny", because
    // only "}" (or the text's end) stops it.
    if (braced ? c == '}' : c < 32) break;
    ++end;
  }
  return std::string(rest.substr(0, end));
}

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The value ReadInfoKey gives, as a part of `text`, found without an index.
std::string_view FindValue(std::string_view text, std::string_view name, bool braced) {
  std::string key = "#" + std::string(name) + "=";
  if (braced) key += "{";
  // Every start position is tried; the text is compared lowered and the key as given.
  for (std::size_t at = 0; at + key.size() <= text.size(); ++at) {
    std::size_t k = 0;
    while (k < key.size() && LowerAscii(text[at + k]) == key[k]) ++k;
    if (k < key.size()) continue;
    const std::size_t begin = at + key.size();
    std::size_t end = begin;
    while (end < text.size() &&
           !(braced ? text[end] == '}' : static_cast<unsigned char>(text[end]) < 32)) {
      ++end;
    }
    return text.substr(begin, end - begin);
  }
  return {};
}

// The list as ReadFileList reads it, ending early (nothing) past either limit.
std::optional<std::vector<std::string>> FileList(const TInfoKeys& keys, std::size_t maxFiles,
                                                 std::size_t maxBytes) {
  std::vector<std::string> files;
  std::size_t bytes = 0;
  const auto add = [&](std::string_view value) {
    bytes += value.size();
    files.emplace_back(value);
    // The entry that passes a limit is still added, but the false result makes the caller return
    // nothing.
    return files.size() <= maxFiles && bytes <= maxBytes;
  };
  for (std::string_view single : {"url", "url0"}) {
    const std::string_view value = keys.Value(single);
    if (!value.empty() && !add(value)) return std::nullopt;
  }
  // Numbering goes on from one past the count so far: with only "url" present, the next key read
  // is "url2". The list ends at the first missing or empty number.
  for (std::size_t n = files.size() + 1;; ++n) {
    const std::string_view value = keys.Value("url" + std::to_string(n));
    if (value.empty()) break;
    if (!add(value)) return std::nullopt;
  }
  return files;
}

}  // namespace

TInfoKeys::TInfoKeys(std::string_view text) : text_(text) {
  // Every "#" may open a key: its name runs to the first "=". Since the next control character
  // and the next "}" only move forward as the keys do, finding each value's end costs one pass
  // in all.
  std::size_t control = 0;  // the first control character at or after the last value's start
  std::size_t brace = 0;    // the first "}" likewise
  bool controlValid = false;
  bool braceValid = false;
  std::string name;
  for (std::size_t at = text.find('#'); at != std::string_view::npos; at = text.find('#', at + 1)) {
    // A name longer than kMaxName has no "=" inside this window, so it is never indexed; Value
    // scans the text for such names.
    const std::string_view window = text.substr(at + 1, kMaxName + 1);
    const std::size_t equals = window.find('=');
    if (equals == std::string_view::npos) continue;
    name.assign(window.substr(0, equals));
    for (char& c : name) c = LowerAscii(c);
    TFirst& first = first_[name];
    const std::size_t begin = at + 1 + equals + 1;
    // Only the first occurrence of a name sets its span; later ones leave it unchanged.
    if (first.plain.begin == std::string_view::npos) {
      // The cached end is reused only while it lies at or past this value's start. For example, in
      // "#a=x\n#b=y", b starts after a's "\n", so the scan resumes from b's start.
      if (!controlValid || control < begin) {
        control = begin;
        while (control < text.size() && static_cast<unsigned char>(text[control]) >= 32) {
          ++control;
        }
        controlValid = true;
      }
      first.plain = {begin, control};
    }
    // The braced span starts after "{" and ends at the next "}", or at the text's end when there
    // is none.
    if (first.braced.begin == std::string_view::npos && begin < text.size() && text[begin] == '{') {
      if (!braceValid || brace < begin + 1) {
        brace = text.find('}', begin + 1);
        if (brace == std::string_view::npos) brace = text.size();
        braceValid = true;
      }
      first.braced = {begin + 1, brace};
    }
  }
}

std::string_view TInfoKeys::Value(std::string_view name, bool braced) const {
  // Names with "=" or longer than kMaxName cannot be in the index, so they are found by scanning.
  if (name.size() > kMaxName || name.find('=') != std::string_view::npos) {
    return FindValue(text_, name, braced);
  }
  const auto found = first_.find(std::string(name));
  if (found == first_.end()) return {};
  const TSpan& span = braced ? found->second.braced : found->second.plain;
  if (span.begin == std::string_view::npos) return {};
  return text_.substr(span.begin, span.end - span.begin);
}

std::vector<std::string> ReadFileList(std::string_view text) {
  return ReadFileList(TInfoKeys(text));
}

std::vector<std::string> ReadFileList(const TInfoKeys& keys) {
  constexpr std::size_t kAny = std::numeric_limits<std::size_t>::max();
  // With no limits FileList cannot return nullopt, so the dereference always has a value.
  return *FileList(keys, kAny, kAny);
}

std::optional<std::vector<std::string>> ReadBoundedFileList(const TInfoKeys& keys) {
  // Nothing when the list has more than kMaxInfoFiles entries or its addresses exceed
  // kMaxInfoFileSize bytes in total.
  return FileList(keys, kMaxInfoFiles, kMaxInfoFileSize);
}

namespace {

// A whole decimal number, optionally signed after leading blanks, and nothing else.
bool ParseInt(std::string_view text, int& value) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  // std::from_chars rejects a leading "+", so it is dropped here; a "-" is left for from_chars to
  // read.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return !text.empty() && ec == std::errc() && ptr == end;
}

}  // namespace

// Reads month/day/year. A missing slash, a part that is not a whole number, or a date
// EncodeDateTime rejects gives today.
TDateTime ParseVersionDate(std::string_view text, TDateTime today) {
  const std::size_t first = text.find('/');
  if (first == std::string_view::npos) return today;
  const std::size_t second = text.find('/', first + 1);
  if (second == std::string_view::npos) return today;
  int month = 0, day = 0, year = 0;
  if (!ParseInt(text.substr(0, first), month) ||
      !ParseInt(text.substr(first + 1, second - first - 1), day) ||
      !ParseInt(text.substr(second + 1), year)) {
    return today;
  }
  return EncodeDateTime(year, month, day).value_or(today);
}

std::string FormatVersionDate(TDateTime date) {
  const auto parts = DecodeDateTime(date);
  if (!parts) return {};
  char text[16];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d", parts->month, parts->day, parts->year);
  return text;
}

bool IsNewerVersion(std::string_view text, TnvNuvelleVersionControl control,
                    std::string_view versionDate, std::string_view versionNumber, TDateTime today) {
  // By date, an unreadable date on either side counts as today, so two unreadable dates never
  // count as newer.
  if (control == TnvNuvelleVersionControl::byNumber) {
    return CompareVersions(ReadInfoKey(text, "version"), versionNumber) > 0;
  }
  const TDateTime remote = ParseVersionDate(ReadInfoKey(text, "date"), today);
  const TDateTime local = ParseVersionDate(versionDate, today);
  return local < remote;
}

TnvUpgradeMethod ReadUpgradeMethod(std::string_view text) {
  const std::string method = ReadInfoKey(text, "method");
  // Only the first character counts; anything else, including a missing key, means self-upgrade.
  if (method.starts_with('1')) return TnvUpgradeMethod::umUseExternalSetup;
  if (method.starts_with('2')) return TnvUpgradeMethod::umRedirectToURL;
  return TnvUpgradeMethod::umSelfUpgrade;
}

}  // namespace telvix
