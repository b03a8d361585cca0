/*
 * Turns playlist files into title, URL and group items. ReadPlaylist decodes the bytes, picks M3U
 * or PLS with GuessPlaylistFormat and hands the text to ParseM3u or ParsePls. Both parsers split
 * the text with Lines and trim each line. M3U items are built from the tag lines that come before
 * each URL line, and PLS items from numbered key=value lines.
 */
#include "tools/Playlist.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "tools/TextEncoding.h"

namespace telvix::tool {

namespace {

std::string_view Trim(std::string_view s) {
  const std::size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  // Runs one past the end so that the last segment is pushed even without a final break. CRLF
  // counts as one break, so "a\r\nb" gives a and b, while "a\n" gives a and an empty line.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\n' && text[i] != '\r') continue;
    lines.push_back(text.substr(start, i - start));
    if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  return lines;
}

// The value of key="value" among the attributes of an "#EXTINF" line; empty when absent.
std::string Attribute(std::string_view attributes, std::string_view key) {
  // Matching runs on a lower-cased copy and the value is cut from the original. tolower maps byte
  // to byte, so the offsets agree and the value keeps its case. The key must be passed in lower
  // case.
  const std::string lower = Lower(attributes);
  const std::string pattern = std::string(key) + "=\"";
  for (std::size_t at = lower.find(pattern); at != std::string::npos;
       at = lower.find(pattern, at + 1)) {
    // A whole attribute name: at the start or after a blank.
    if (at > 0 && lower[at - 1] != ' ' && lower[at - 1] != '\t') continue;
    const std::size_t begin = at + pattern.size();
    const std::size_t end = attributes.find('"', begin);
    if (end == std::string_view::npos) return {};
    return std::string(Trim(attributes.substr(begin, end - begin)));
  }
  return {};
}

// "#EXTINF:-1 tvg-id="x" group-title="新闻",中央1套": the title follows the first comma that
// is not inside a quoted attribute value.
void ReadExtinf(std::string_view rest, TPlaylistItem& item) {
  bool quoted = false;
  std::size_t comma = std::string_view::npos;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    // Quotes toggle the state, so a comma inside group-title="a,b" is not taken as the start of
    // the title.
    if (rest[i] == '"') quoted = !quoted;
    if (rest[i] == ',' && !quoted) {
      comma = i;
      break;
    }
  }
  // Without such a comma the title is empty and the whole rest is searched for attributes.
  const std::string_view attributes = rest.substr(0, comma);
  item.title = comma == std::string_view::npos ? "" : std::string(Trim(rest.substr(comma + 1)));
  item.group = Attribute(attributes, "group-title");
}

}  // namespace

TPlaylistFormat GuessPlaylistFormat(std::string_view fileName, std::string_view text) {
  const std::string name = Lower(fileName);
  // The extension wins over the content. An empty or blank text falls back to M3U.
  if (name.ends_with(".pls")) return TPlaylistFormat::kPls;
  if (name.ends_with(".m3u") || name.ends_with(".m3u8")) return TPlaylistFormat::kM3u;
  for (std::string_view line : Lines(text)) {
    line = Trim(line);
    if (line.empty()) continue;
    return Lower(line) == "[playlist]" ? TPlaylistFormat::kPls : TPlaylistFormat::kM3u;
  }
  return TPlaylistFormat::kM3u;
}

std::vector<TPlaylistItem> ParseM3u(std::string_view text) {
  std::vector<TPlaylistItem> items;
  TPlaylistItem pending;
  for (std::string_view raw : Lines(text)) {
    const std::string_view line = Trim(raw);
    if (line.empty()) continue;
    if (line.starts_with("#EXTINF:")) {
      const std::string group = pending.group;  // an "#EXTGRP" line may come first
      ReadExtinf(line.substr(8), pending);
      // A group-title attribute overrides the saved group; without one, the earlier #EXTGRP value
      // is kept.
      if (pending.group.empty()) pending.group = group;
    } else if (line.starts_with("#EXTGRP:")) {
      pending.group = std::string(Trim(line.substr(8)));
    } else if (!line.starts_with("#")) {
      pending.url = std::string(line);
      items.push_back(std::move(pending));
      pending = {};
    }
  }
  return items;
}

std::vector<TPlaylistItem> ParsePls(std::string_view text) {
  std::map<long, TPlaylistItem> numbered;  // PLS numbers its entries; keep their order
  for (std::string_view raw : Lines(text)) {
    const std::string_view line = Trim(raw);
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string key = Lower(Trim(line.substr(0, eq)));
    const std::string_view value = Trim(line.substr(eq + 1));
    const std::size_t digits = key.find_first_of("0123456789");
    // Keys without a number, such as NumberOfEntries or Version, and keys starting with a digit
    // are skipped. File1 gives field file and number 1.
    if (digits == std::string::npos || digits == 0) continue;
    const std::string field = key.substr(0, digits);
    const std::string number = key.substr(digits);
    // At most nine digits, so std::stol cannot overflow. File1a is skipped because its number part
    // holds a letter. File01 and File1 are the same entry, and a later line overwrites the earlier
    // field.
    if (!std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        number.size() > 9) {
      continue;
    }
    TPlaylistItem& item = numbered[std::stol(number)];
    if (field == "file") item.url = std::string(value);
    if (field == "title") item.title = std::string(value);
  }
  std::vector<TPlaylistItem> items;
  for (auto& [n, item] : numbered) {
    // A number with a title but no File line gives no item.
    if (!item.url.empty()) items.push_back(std::move(item));
  }
  return items;
}

std::vector<TPlaylistItem> ReadPlaylist(std::string_view fileName, std::string_view bytes) {
  const std::string text = DecodeUtf8OrGbk(bytes);
  return GuessPlaylistFormat(fileName, text) == TPlaylistFormat::kPls ? ParsePls(text)
                                                                      : ParseM3u(text);
}

}  // namespace telvix::tool
