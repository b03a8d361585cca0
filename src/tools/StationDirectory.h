// Stations from an Internet-radio directory with an open JSON API: the stations of a country,
// state, language or tag, as entries for telvix-catalogue import.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/Playlist.h"

namespace telvix::tool {

// The directory asked when neither --server nor TELVIX_DIRECTORY_SERVER names one.
inline constexpr std::string_view kDefaultDirectoryServer = "https://all.api.radio-browser.info";
inline constexpr const char* kDirectoryServerVariable = "TELVIX_DIRECTORY_SERVER";

// What to ask for: "country:Austria", "state:Bavaria", "language:german", "tag:jazz".
struct TDirectoryQuery {
  std::string field;  // country, state, language or tag
  std::string value;
};

enum class TDirectoryOrder { kVotes, kName };

struct TDirectoryStations {
  std::vector<TPlaylistItem> items;  // working stations, best first, as import takes them
  std::vector<std::string> skipped;  // stations left out, each with why
};

// Throws TUsageError for anything but FIELD:VALUE with a known field and a value.
TDirectoryQuery ParseDirectoryQuery(const std::string& text);
// Throws TUsageError for anything but "votes" or "name".
TDirectoryOrder ParseDirectoryOrder(const std::string& text);

// The server to ask: the option's value, else the environment's, else the default; without a
// trailing slash. Throws TUsageError for an address that is not http or https.
std::string DirectoryServer(const std::string* option);

// The address of the query's station list on that server.
std::string DirectoryListUrl(const std::string& server, const TDirectoryQuery& query);

// The body of a GET of that address. Throws TToolError when it cannot be had (no answer, a
// status other than 200, more than a sane list's size).
std::string FetchDirectoryList(const std::string& url, double timeoutSeconds);

// The directory's answer (a JSON array of station objects) to playlist items: only the stations
// whose last check went well ("lastcheckok" 1), at the resolved address when there is one,
// ordered by votes (most first) or by name; names with their blanks tidied. Stations without a
// usable address are skipped and listed. Throws TToolError when the answer is not such a list.
TDirectoryStations ReadDirectoryStations(std::string_view json, TDirectoryOrder order);

}  // namespace telvix::tool
