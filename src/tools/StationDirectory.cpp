/*
 * Builds playlist items from a station directory: ParseDirectoryQuery and ParseDirectoryOrder
 * check the arguments, DirectoryServer picks the server, DirectoryListUrl forms the list address,
 * FetchDirectoryList downloads it with libcurl, and ReadDirectoryStations filters and sorts the
 * JSON answer. The calls are meant to run in that order, each taking the previous one's result.
 * The only shared state is the once-per-process libcurl global initialisation inside
 * FetchDirectoryList.
 */
#include "tools/StationDirectory.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>

#include "tools/CommandLine.h"

namespace telvix::tool {

namespace {

// A country's list is a few MiB; anything far larger is not a station list.
constexpr std::size_t kMaxListBytes = std::size_t{64} << 20;

// The only fields ParseDirectoryQuery accepts, compared case-sensitively; the field goes into the
// path as "by" plus field, so tag gives /json/stations/bytag/.
constexpr std::array<std::string_view, 4> kFields = {"country", "state", "language", "tag"};

struct TEasyDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct TCurlStringDeleter {
  void operator()(char* s) const { curl_free(s); }
};

struct TBody {
  std::string bytes;
  bool tooLarge = false;
};

// libcurl write callback: returning less than n aborts the transfer with a write error. The size
// check runs before appending, so the body never passes kMaxListBytes.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* body = static_cast<TBody*>(user);
  const std::size_t n = size * count;
  if (body->bytes.size() + n > kMaxListBytes) {
    body->tooLarge = true;
    return 0;  // ends the transfer
  }
  body->bytes.append(data, n);
  return n;
}

// Control bytes, space and DEL; bytes of 0x80 and up are not blanks, so UTF-8 letters pass
// through.
bool IsBlank(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b <= 0x20 || b == 0x7F;
}

// Directory names come as their submitters typed them: line breaks, tabs and runs of blanks
// become one blank, and none is left at either end.
std::string TidyName(std::string_view name) {
  std::string out;
  bool pendingBlank = false;
  for (char c : name) {
    if (IsBlank(c)) {
      // A blank is only remembered once text exists and only written before the next non-blank, so
      // "\t Radio \n One  " becomes "Radio One".
      pendingBlank = !out.empty();
      continue;
    }
    if (pendingBlank) out += ' ';
    pendingBlank = false;
    out += c;
  }
  return out;
}

// A missing or non-string value gives an empty string, which later counts as no title or no
// address.
std::string StringField(const nlohmann::json& station, const char* key) {
  const auto it = station.find(key);
  return it != station.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// "lastcheckok" is 1 or 0; a boolean is taken too. Anything else is not a good check.
bool LastCheckOk(const nlohmann::json& station) {
  const auto it = station.find("lastcheckok");
  if (it == station.end()) return false;
  if (it->is_boolean()) return it->get<bool>();
  // A float such as 1.0 is not an integer here, so it counts as a failed check.
  return it->is_number_integer() && it->get<std::int64_t>() == 1;
}

std::int64_t Votes(const nlohmann::json& station) {
  const auto it = station.find("votes");
  return it != station.end() && it->is_number_integer() ? it->get<std::int64_t>() : 0;
}

// Only ASCII letters are folded; other bytes keep their value, so non-Latin names sort by their
// bytes.
std::string Folded(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return out;
}

struct TCandidate {
  TPlaylistItem item;
  std::int64_t votes = 0;
  std::string key;  // the name, case folded, for ordering
};

}  // namespace

TDirectoryQuery ParseDirectoryQuery(const std::string& text) {
  // Splits at the first colon only: "tag:a:b" gives field "tag" and value "a:b".
  const std::size_t colon = text.find(':');
  TDirectoryQuery query;
  if (colon != std::string::npos) {
    query.field = text.substr(0, colon);
    query.value = text.substr(colon + 1);
  }
  if (colon == std::string::npos || query.value.empty() ||
      std::find(kFields.begin(), kFields.end(), query.field) == kFields.end()) {
    throw TUsageError(
        "--directory needs country:NAME, state:NAME, language:NAME or tag:NAME, "
        "not \"" +
        text + "\"");
  }
  return query;
}

TDirectoryOrder ParseDirectoryOrder(const std::string& text) {
  if (text == "votes") return TDirectoryOrder::kVotes;
  if (text == "name") return TDirectoryOrder::kName;
  throw TUsageError("--order needs votes or name, not \"" + text + "\"");
}

std::string DirectoryServer(const std::string* option) {
  std::string server(kDefaultDirectoryServer);
  std::string from = "the default";
  // A given option wins even when empty, and then fails the check below; an empty environment
  // value is ignored.
  if (option != nullptr) {
    server = *option;
    from = "--server";
  } else if (const char* env = std::getenv(kDirectoryServerVariable); env != nullptr && *env) {
    server = env;
    from = kDirectoryServerVariable;
  }
  while (server.ends_with('/')) server.pop_back();
  if (!(server.starts_with("http://") || server.starts_with("https://")) ||
      server.find_first_of(" \t\r\n") != std::string::npos) {
    throw TUsageError(from + " needs an http or https address, not \"" + server + "\"");
  }
  return server;
}

std::string DirectoryListUrl(const std::string& server, const TDirectoryQuery& query) {
  // The value is percent-encoded so blanks or slashes in it cannot change the path.
  std::unique_ptr<char, TCurlStringDeleter> escaped(
      curl_easy_escape(nullptr, query.value.c_str(), static_cast<int>(query.value.size())));
  if (!escaped) throw TToolError("cannot encode \"" + query.value + "\" for the directory");
  return server + "/json/stations/by" + query.field + "/" + escaped.get() + "?hidebroken=true";
}

std::string FetchDirectoryList(const std::string& url, double timeoutSeconds) {
  static std::once_flag once;
  // curl_global_init runs once per process, before the first transfer.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  const std::unique_ptr<CURL, TEasyDeleter> easy(curl_easy_init());
  if (!easy) throw TToolError("cannot start a transfer to the directory");
  CURL* c = easy.get();
  TBody body;
  // Milliseconds, e.g. 5.5 s gives 5500; the same limit bounds the connection phase and the whole
  // transfer.
  const auto timeout = static_cast<long>(timeoutSeconds * 1000);
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  // Redirects are limited to http and https too, so a Location header cannot send the request to
  // another scheme.
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 3L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, timeout);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, timeout);
  // Keeps libcurl from using signals for its timeouts.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");  // whatever libcurl can decode
  curl_easy_setopt(c, CURLOPT_USERAGENT, "telvix-catalogue/" TELVIX_VERSION);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
  const CURLcode code = curl_easy_perform(c);
  // Checked before the CURLcode because the aborted write also makes curl_easy_perform fail.
  if (body.tooLarge) {
    throw TToolError("the directory's answer from " + url + " is larger than " +
                     std::to_string(kMaxListBytes >> 20) + " MiB; not a station list");
  }
  if (code != CURLE_OK) {
    throw TToolError("cannot read the directory at " + url + ": " + curl_easy_strerror(code));
  }
  long status = 0;
  // With redirects followed, this is the last response's status.
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  if (status != 200) {
    throw TToolError("the directory answered HTTP " + std::to_string(status) + " for " + url);
  }
  return std::move(body.bytes);
}

TDirectoryStations ReadDirectoryStations(std::string_view json, TDirectoryOrder order) {
  // With exceptions off, malformed JSON yields a discarded value rather than a throw.
  const nlohmann::json list = nlohmann::json::parse(json, nullptr, false);
  if (list.is_discarded() || !list.is_array()) {
    throw TToolError("the directory's answer is not a JSON list of stations");
  }
  TDirectoryStations result;
  std::vector<TCandidate> candidates;
  for (const nlohmann::json& station : list) {
    // Entries that are not objects are dropped without a line in skipped.
    if (!station.is_object()) continue;
    TCandidate c;
    c.item.title = TidyName(StringField(station, "name"));
    c.item.url = TidyName(StringField(station, "url_resolved"));
    if (c.item.url.empty()) c.item.url = TidyName(StringField(station, "url"));
    const std::string label = (c.item.title.empty() ? "" : c.item.title + " ") + "(" +
                              (c.item.url.empty() ? "no address" : c.item.url) + ")";
    if (!LastCheckOk(station)) {
      result.skipped.push_back(label + ": the directory's last check of it failed");
      continue;
    }
    // TidyName already turned tabs and line breaks into single blanks, so looking for ' ' covers
    // every blank left inside.
    if (c.item.url.empty() || c.item.url.find(' ') != std::string::npos) {
      result.skipped.push_back(label + ": no usable address");
      continue;
    }
    c.votes = Votes(station);
    c.key = Folded(c.item.title);
    candidates.push_back(std::move(c));
  }
  // Most votes first, ties by folded name; byName reverses the priority. stable_sort keeps the
  // directory's order when both keys tie.
  const auto byVotes = [](const TCandidate& a, const TCandidate& b) {
    return a.votes != b.votes ? a.votes > b.votes : a.key < b.key;
  };
  const auto byName = [](const TCandidate& a, const TCandidate& b) {
    return a.key != b.key ? a.key < b.key : a.votes > b.votes;
  };
  if (order == TDirectoryOrder::kVotes) {
    std::stable_sort(candidates.begin(), candidates.end(), byVotes);
  } else {
    std::stable_sort(candidates.begin(), candidates.end(), byName);
  }
  for (TCandidate& c : candidates) result.items.push_back(std::move(c.item));
  return result;
}

}  // namespace telvix::tool
