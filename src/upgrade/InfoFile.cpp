#include "upgrade/InfoFile.h"

#include <charconv>
#include <cstdio>

namespace telvix {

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
    if (braced ? c == '}' : c < 32) break;
    ++end;
  }
  return std::string(rest.substr(0, end));
}

std::vector<std::string> ReadFileList(std::string_view text) {
  std::vector<std::string> files;
  for (std::string_view single : {"url", "url0"}) {
    std::string value = ReadInfoKey(text, single);
    if (!value.empty()) files.push_back(std::move(value));
  }
  for (std::size_t n = files.size() + 1;; ++n) {
    std::string value = ReadInfoKey(text, "url" + std::to_string(n));
    if (value.empty()) break;
    files.push_back(std::move(value));
  }
  return files;
}

namespace {

// A whole decimal number, optionally signed after leading blanks, and nothing else.
bool ParseInt(std::string_view text, int& value) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return !text.empty() && ec == std::errc() && ptr == end;
}

}  // namespace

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
  if (control == TnvNuvelleVersionControl::byNumber) {
    return CompareVersions(ReadInfoKey(text, "version"), versionNumber) > 0;
  }
  const TDateTime remote = ParseVersionDate(ReadInfoKey(text, "date"), today);
  const TDateTime local = ParseVersionDate(versionDate, today);
  return local < remote;
}

TnvUpgradeMethod ReadUpgradeMethod(std::string_view text) {
  const std::string method = ReadInfoKey(text, "method");
  if (method.starts_with('1')) return TnvUpgradeMethod::umUseExternalSetup;
  if (method.starts_with('2')) return TnvUpgradeMethod::umRedirectToURL;
  return TnvUpgradeMethod::umSelfUpgrade;
}

}  // namespace telvix
