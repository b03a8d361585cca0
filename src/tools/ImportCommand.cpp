// telvix-catalogue import: turns a playlist, or a station directory's list, into entries of one
// group of the catalogue, editing the file's text in place so that everything else stays byte for
// byte as it was.
#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <map>
#include <set>

#include "tools/CatalogueStats.h"
#include "tools/CatalogueText.h"
#include "tools/CatalogueTool.h"
#include "tools/CommandLine.h"
#include "tools/FileIo.h"
#include "tools/Playlist.h"
#include "tools/StationDirectory.h"
#include "tools/UnifiedDiff.h"
#include "tools/UserCatalogue.h"

namespace telvix::tool {

namespace {

// Printed unchanged for -h or --help, before any other argument is checked.
constexpr std::string_view kHelp =
    R"(Usage: telvix-catalogue import PLAYLIST --into "MENU/GROUP[/SUBGROUP]" [OPTIONS]
       telvix-catalogue import --directory FIELD:VALUE --into "MENU/GROUP" [OPTIONS]

Adds the stations of an M3U (.m3u, .m3u8) or PLS (.pls) playlist to a group of the catalogue.
Each station becomes an entry captioned with its title that hands its address to browser
slot 1; M3U "group-title" attributes make subgroups (an existing subgroup of that caption is
extended). New names are unique across the catalogue: the title's Latin letters and digits
(or "Imp") and a number. Playlists may be UTF-8 or GBK, with any line ends.

Addresses already in the catalogue, repeated in the playlist or of another kind than
mms, mmst, mmsh, rtsp, http or https are skipped and listed. Nothing is written when the
result would break a rule of the catalogue (a fourth level, an unknown group) or when the
text could not be kept as it was.

With --directory, the stations come from an Internet-radio directory with an open JSON API
(radio-browser's): those of a country, state, language or tag whose last check by the
directory went well, at the address the directory resolved, at most --limit of them.

Options:
  --into PATH        the group: menu name and captions separated by "/",
                     e.g. "PopupMenu2/北京市电台"
  --shell            http and https addresses open as pages in the user's browser
  --dry-run          print the change as a unified diff and write nothing
  --catalogue FILE   the catalogue to extend, changed in place unless --output is given
                     (default: your own catalogue, $XDG_CONFIG_HOME/telvix/catalogue.json
                     or ~/.config/telvix/catalogue.json, made from the built-in one the
                     first time; the version before the change is kept as
                     catalogue.json.bak. With --output or --dry-run, while you have none,
                     the built-in one is read and nothing is made)
  --output FILE      write the result there

Options with --directory:
  --directory FIELD:VALUE  country:Austria, state:Bavaria, language:german or tag:jazz
                     (the directory lists the stations whose field contains VALUE)
  --order ORDER      votes (most first, the default) or name
  --limit N          at most N new stations (1 to 1000, default 50)
  --server URL       the directory's server (default: $TELVIX_DIRECTORY_SERVER, else
                     https://all.api.radio-browser.info)
  --timeout SECONDS  how long to wait for the directory's answer (default 30)

Exit status: 0 imported, 1 refused (nothing written), 2 a mistake in the command line.
)";

// Only shell and dry-run are flags. The four options that go with --directory are accepted here
// for every import, and ReadStations refuses them when --directory is absent.
constexpr std::array<TOptionSpec, 10> kOptions = {{{"into", true},
                                                   {"shell", false},
                                                   {"dry-run", false},
                                                   {"catalogue", true},
                                                   {"output", true},
                                                   {"directory", true},
                                                   {"order", true},
                                                   {"limit", true},
                                                   {"server", true},
                                                   {"timeout", true}}};

// Used only with --directory when --limit or --timeout is absent; these defaults do not pass
// through ParseCount or ParseSeconds.
constexpr int kDefaultDirectoryLimit = 50;
constexpr double kDefaultDirectorySeconds = 30;

// Where --into leads: menu indexes catalogue.menus, indices are child positions from the menu
// down, and captions holds the menu name and then each caption as spelled in the catalogue, for
// messages.
struct TGroupPlace {
  std::size_t menu = 0;
  std::vector<std::size_t> indices;  // empty: the menu's top level
  std::vector<std::string> captions;
  int depth = 0;  // of the group itself; 0 for a menu
};

// Only ASCII spaces are trimmed: "  ab " gives first 2, last 3 and "ab", and all-space text gives
// an empty view.
std::string_view TrimBlanks(std::string_view s) {
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Never returns an empty list, and empty parts are kept: "A//B" gives "A", "", "B". When no slash
// is left, slash - at exceeds the rest and substr takes all of it.
std::vector<std::string> Split(std::string_view path) {
  std::vector<std::string> parts;
  for (std::size_t at = 0;;) {
    const std::size_t slash = path.find('/', at);
    parts.emplace_back(path.substr(at, slash - at));
    if (slash == std::string_view::npos) return parts;
    at = slash + 1;
  }
}

// One step down the --into path: the child captioned exactly so, else the only one whose
// caption matches without its surrounding blanks ("中央电视台" for "中央电视台  ").
std::size_t FindChild(const std::vector<TCatalogueEntry>& children, const std::string& caption,
                      const std::string& where) {
  // An exact caption wins over blank-trimmed ones, and the first exact match is taken when several
  // share a caption.
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (children[i].caption == caption) return i;
  }
  std::vector<std::size_t> loose;
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (TrimBlanks(children[i].caption) == TrimBlanks(caption)) loose.push_back(i);
  }
  // Several loose matches are as much an error as none; the message then lists only the captions
  // of groups, the places --into could lead to.
  if (loose.size() == 1) return loose[0];
  std::string groups;
  for (const TCatalogueEntry& c : children) {
    if (c.IsGroup()) groups += (groups.empty() ? "" : ", ") + ("\"" + c.caption + "\"");
  }
  throw TToolError(where + " has " + (loose.empty() ? "no group" : "several entries") +
                   " captioned \"" + caption + "\"" +
                   (groups.empty() ? "" : "; its groups are " + groups));
}

TGroupPlace ResolveGroup(const TCatalogue& catalogue, const std::string& path) {
  const std::vector<std::string> parts = Split(path);
  TGroupPlace place;
  const auto menu = std::find_if(catalogue.menus.begin(), catalogue.menus.end(),
                                 [&](const TCatalogueMenu& m) { return m.name == parts[0]; });
  if (menu == catalogue.menus.end()) {
    throw TToolError("there is no menu \"" + parts[0] + "\" (--into starts with a menu name, " +
                     "e.g. \"PopupMenu2/北京市电台\")");
  }
  place.menu = static_cast<std::size_t>(menu - catalogue.menus.begin());
  place.captions.push_back(menu->name);
  const std::vector<TCatalogueEntry>* children = &menu->items;
  for (std::size_t p = 1; p < parts.size(); ++p) {
    const std::size_t i = FindChild(*children, parts[p], PathText(place.captions));
    const TCatalogueEntry& e = (*children)[i];
    place.indices.push_back(i);
    place.captions.push_back(e.caption);
    ++place.depth;
    // The caption is pushed before this check so the message shows the entry reached; an entry at
    // the last step is refused too, since stations only go into a group.
    if (!e.IsGroup()) {
      throw TToolError(PathText(place.captions) + " (" + e.name + ") is an entry, not a group");
    }
    children = &e.children;
  }
  return place;
}

// One template serves both const and editable catalogues: TPlanner and Report read the parsed
// catalogue, while Apply edits its copy. The indices only fit the catalogue ResolveGroup walked,
// or a copy of it.
template <typename TCatalogueT>
auto& ChildrenAt(TCatalogueT& catalogue, const TGroupPlace& place) {
  auto* children = &catalogue.menus[place.menu].items;
  for (std::size_t i : place.indices) children = &(*children)[i].children;
  return *children;
}

// Names of ASCII letters and digits, unique across the catalogue: the title's Latin letters
// and digits ("CCTV-5 体育" → "CCTV5"), or "Imp" when it has none, followed by a number.
class TNamer {
 public:
  // Starts with every name already in the catalogue, and Next adds each name it hands out, so
  // names are unique among old and new entries alike.
  explicit TNamer(const TCatalogue& catalogue) {
    ForEachEntry(catalogue, [&](const TEntryRef& ref) { used_.insert(ref.entry->name); });
  }

  std::string Next(std::string_view title) {
    std::string base;
    for (char c : title) {
      // The explicit ASCII ranges exclude every byte of a UTF-8 or GBK character, whether char is
      // signed or not, so "CCTV-5 体育" keeps "CCTV5".
      const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
      if (alnum && base.size() < 20) base += c;
    }
    // A base starting with a digit gets the prefix: "5 Live" gives "Imp5Live". The 20-character
    // cap applies before the prefix is added.
    if (base.empty() || (base[0] >= '0' && base[0] <= '9')) base = "Imp" + base;
    // Counts up from 1 until a name is unused: "CCTV5" tries "CCTV51", then "CCTV52" if that is
    // taken.
    for (int n = 1;; ++n) {
      std::string name = base + std::to_string(n);
      if (used_.insert(name).second) return name;
    }
  }

 private:
  std::set<std::string> used_;
};

// Two addresses that differ only in the case of the scheme or host ("MMS://" and "mms://") name
// the same station.
std::string TargetKey(std::string_view target) {
  std::string key(target);
  const std::size_t authority = key.find("://");
  const std::size_t path = authority == std::string::npos ? 0 : key.find('/', authority + 3);
  const std::size_t end = path == std::string::npos ? key.size() : path;
  for (std::size_t i = 0; i < end; ++i) {
    key[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(key[i])));
  }
  return key;
}

bool IsStationScheme(const std::string& scheme) {
  static const std::set<std::string> schemes = {"mms", "mmst", "mmsh", "rtsp", "http", "https"};
  return schemes.count(scheme) != 0;
}

struct TImportPlan {
  // Stations without a group title, and new subgroups carrying their stations as children, in
  // order of first occurrence.
  std::vector<TCatalogueEntry> direct;  // new children of the group, in playlist order
  // Keyed by position among the group's current children; the map is ordered, so Apply edits and
  // Report lists them by that position.
  std::map<std::size_t, std::vector<TCatalogueEntry>> intoExisting;  // child index → entries
  std::vector<std::string> skipped;
  int stations = 0;
};

TCatalogueEntry Station(const TPlaylistItem& item, bool shell, TNamer& namer) {
  TCatalogueEntry e;
  // A missing title, or "-", makes the address the caption, and the name is then derived from the
  // address.
  e.caption = item.title.empty() || item.title == "-" ? item.url : item.title;
  e.name = namer.Next(e.caption);
  TLaunchAction a;
  const std::string scheme = SchemeOf(item.url);
  // Shell-open is chosen only with --shell and an http or https address. Everything else navigates
  // in browser slot 1, and shell-open entries carry no browser.
  a.kind = shell && (scheme == "http" || scheme == "https") ? TLaunchKind::lkShellOpen
                                                            : TLaunchKind::lkNavigate;
  a.target = item.url;
  if (a.kind == TLaunchKind::lkNavigate) a.browser = 1;
  e.action = a;
  return e;
}

// Decides, item by item, what becomes of a playlist: skipped, a new entry of the group, an
// entry of an existing subgroup, or an entry of a new subgroup.
class TPlanner {
 public:
  // Holds references to place and to the group's children inside catalogue, so both must outlive
  // the planner, as they do in Plan.
  TPlanner(const TCatalogue& catalogue, const TGroupPlace& place, bool shell, std::string source)
      : place_(place),
        children_(ChildrenAt(catalogue, place)),
        namer_(catalogue),
        shell_(shell),
        source_(std::move(source)) {
    // Records each existing target under its TargetKey, together with a description of the entry
    // that has it, for the "already in" message.
    ForEachEntry(catalogue, [&](const TEntryRef& ref) {
      if (ref.entry->action && !ref.entry->action->target.empty()) {
        known_.emplace(TargetKey(ref.entry->action->target), EntryText(ref));
      }
    });
  }

  void Add(const TPlaylistItem& item) {
    const std::string label = (item.title.empty() ? "" : item.title + " ") + "(" + item.url + ")";
    // The scheme is checked first, so a refused address is never recorded and cannot make a later
    // copy count as a duplicate.
    if (!IsStationScheme(SchemeOf(item.url))) {
      plan_.skipped.push_back(label + ": not an mms, mmst, mmsh, rtsp, http or https address");
      return;
    }
    const std::string title = item.title.empty() ? item.url : item.title;
    // A single emplace both tests and records, so the second copy of an address within the
    // playlist is skipped as already in "this playlist as ...".
    auto [it, added] = known_.emplace(TargetKey(item.url), source_ + " as \"" + title + "\"");
    if (!added) {
      plan_.skipped.push_back(label + ": already in " + it->second);
      return;
    }
    // Counted before the subgroup is found; if SubgroupFor throws, the whole import ends.
    ++plan_.stations;
    if (item.group.empty()) {
      plan_.direct.push_back(Station(item, shell_, namer_));
    } else {
      SubgroupFor(item.group).push_back(Station(item, shell_, namer_));
    }
  }

  int Stations() const { return plan_.stations; }
  TImportPlan Result() && { return std::move(plan_); }

 private:
  // Where the stations of a group title go: the existing subgroup of that caption, or a new one
  // made when the title first occurs.
  std::vector<TCatalogueEntry>& SubgroupFor(const std::string& caption) {
    // The group sits at depth d, a subgroup at d+1 and its stations at d+2, and three levels is
    // the most: into "M/A" (depth 1) passes, while into "M/A/B" (depth 2) throws. Only items with
    // a group title reach this check.
    if (place_.depth + 2 > 3) {
      throw TToolError("the subgroup \"" + caption + "\" would put stations on a fourth " +
                       "level below " + place_.captions[0] + "; import into a group nearer the " +
                       "menu, or remove the group titles");
    }
    // Matched by exact caption, unlike --into, and the first match is taken.
    const auto existing =
        std::find_if(children_.begin(), children_.end(),
                     [&](const TCatalogueEntry& c) { return c.caption == caption; });
    if (existing != children_.end()) {
      if (!existing->IsGroup()) {
        throw TToolError(PathText(place_.captions) + " › " + caption + " (" + existing->name +
                         ") is an entry, not a group, so it cannot hold the stations of the " +
                         "group title \"" + caption + "\"");
      }
      return plan_.intoExisting[static_cast<std::size_t>(existing - children_.begin())];
    }
    // Remembers where the new subgroup sits in plan_.direct so later items with the same title
    // join it; the index stays valid because direct is only appended to.
    auto [group, fresh] = newGroups_.emplace(caption, plan_.direct.size());
    if (fresh) {
      TCatalogueEntry g;
      g.caption = caption;
      g.name = namer_.Next(caption);
      plan_.direct.push_back(std::move(g));
    }
    // The reference points into plan_.direct, so it must be used before anything more is appended
    // there; Add pushes to it at once.
    return plan_.direct[group->second].children;
  }

  const TGroupPlace& place_;
  const std::vector<TCatalogueEntry>& children_;
  TNamer namer_;
  bool shell_;
  std::string source_;                            // "this playlist", "the directory's list"
  std::map<std::string, std::string> known_;      // TargetKey → what already has it
  std::map<std::string, std::size_t> newGroups_;  // caption → index in plan_.direct
  TImportPlan plan_;
};

// At most `limit` new stations, the first ones in the items' order.
TImportPlan Plan(const TCatalogue& catalogue, const TGroupPlace& place,
                 const std::vector<TPlaylistItem>& items, bool shell, const std::string& source,
                 int limit) {
  TPlanner planner(catalogue, place, shell, source);
  std::size_t taken = 0;
  // Stops as soon as the limit of new stations is reached, and skipped items do not count toward
  // it. With limit 50 and 10 of the first 60 items skipped, 60 items are taken and 20 of 80
  // remain.
  for (; taken < items.size() && planner.Stations() < limit; ++taken) planner.Add(items[taken]);
  TImportPlan plan = std::move(planner).Result();
  if (taken < items.size()) {
    plan.skipped.push_back(std::to_string(items.size() - taken) + " more from " + source +
                           ": the limit of " + std::to_string(limit) + " new stations is reached");
  }
  return plan;
}

struct TStationSource {
  std::string name;  // for the report: the playlist file, or the directory's address
  std::string what;  // "this playlist", "the directory's list"
  std::vector<TPlaylistItem> items;
  std::vector<std::string> skipped;
  int limit = std::numeric_limits<int>::max();
};

TStationSource ReadStations(const TParsedArgs& parsed) {
  TStationSource source;
  const std::optional<std::string> directory = parsed.Value("directory");
  if (!directory) {
    // Directory-only options are refused rather than ignored when a playlist is read.
    for (const char* option : {"order", "limit", "server", "timeout"}) {
      if (parsed.Has(option))
        throw TUsageError("--" + std::string(option) + " goes with --directory");
    }
    source.name = parsed.positional[0];
    source.what = "this playlist";
    source.items = ReadPlaylist(source.name, ReadFile(source.name));
    return source;
  }
  const TDirectoryQuery query = ParseDirectoryQuery(*directory);
  const TDirectoryOrder order = ParseDirectoryOrder(parsed.Value("order").value_or("votes"));
  const std::optional<std::string> limit = parsed.Value("limit");
  // --limit must be 1 to 1000 and --timeout within ParseSeconds' range. An absent --server passes
  // null, leaving the choice to DirectoryServer.
  source.limit = limit ? ParseCount("limit", *limit, 1, 1000) : kDefaultDirectoryLimit;
  const std::optional<std::string> timeout = parsed.Value("timeout");
  const double seconds = timeout ? ParseSeconds("timeout", *timeout) : kDefaultDirectorySeconds;
  const std::optional<std::string> server = parsed.Value("server");
  source.name = DirectoryListUrl(DirectoryServer(server ? &*server : nullptr), query);
  source.what = "the directory's list";
  // The stations from the directory's reply are planned like playlist items; its own skipped lines
  // are added to the plan's in RunImport.
  TDirectoryStations stations =
      ReadDirectoryStations(FetchDirectoryList(source.name, seconds), order);
  source.items = std::move(stations.items);
  source.skipped = std::move(stations.skipped);
  return source;
}

// Keys are written in the order name, caption, then items or action, and ordered_json keeps that
// order in the output. browser is written only for navigate actions, matching Station.
nlohmann::ordered_json EntryJson(const TCatalogueEntry& e) {
  nlohmann::ordered_json j;
  j["name"] = e.name;
  j["caption"] = e.caption;
  if (e.IsGroup()) {
    j["items"] = nlohmann::ordered_json::array();
    for (const TCatalogueEntry& c : e.children) j["items"].push_back(EntryJson(c));
  } else {
    j["action"]["kind"] = LaunchKindName(e.action->kind);
    j["action"]["target"] = e.action->target;
    if (e.action->kind == TLaunchKind::lkNavigate) j["action"]["browser"] = e.action->browser;
  }
  return j;
}

// Serializes every entry at the indentation the array's existing items use, then appends them all
// in one edit.
TTextEdit Append(const TCatalogueText& text, const TJsonNode& items,
                 const std::vector<TCatalogueEntry>& entries, const TJsonStyle& style) {
  const std::string indent = AppendIndent(text, items, style);
  std::vector<std::string> values;
  values.reserve(entries.size());
  for (const TCatalogueEntry& e : entries) values.push_back(EmitJson(EntryJson(e), indent, style));
  return AppendToArray(text, items, values, style);
}

// The new text, checked by loading it again: it must be sound and hold exactly the old model
// plus the new entries.
std::string Apply(const TCatalogueSource& source, const TCatalogue& before,
                  const TGroupPlace& place, const TImportPlan& plan) {
  // All edits refer to positions in the original text and are applied together, while expected
  // receives the same additions in the model.
  const TCatalogueText text(source.text, before);
  const TJsonStyle style = DetectStyle(text);
  std::vector<TTextEdit> edits;
  TCatalogue expected = before;
  std::vector<TCatalogueEntry>& children = ChildrenAt(expected, place);
  // Entries for existing subgroups go at the end of each subgroup. The new direct entries are
  // appended after the group's existing children, so no position in intoExisting shifts.
  for (const auto& [index, entries] : plan.intoExisting) {
    std::vector<std::size_t> at = place.indices;
    at.push_back(index);
    edits.push_back(Append(text, text.ItemsNode(place.menu, at), entries, style));
    children[index].children.insert(children[index].children.end(), entries.begin(), entries.end());
  }
  if (!plan.direct.empty()) {
    edits.push_back(Append(text, text.ItemsNode(place.menu, place.indices), plan.direct, style));
    children.insert(children.end(), plan.direct.begin(), plan.direct.end());
  }
  std::string result = ApplyEdits(source.text, edits);
  // Two checks follow the edit. The text must pass the catalogue's rules, with only the first
  // problem reported, and reparsing it must give exactly expected, so an edit that disturbed
  // anything else is refused.
  const std::vector<std::string> problems = CatalogueProblems(result);
  if (!problems.empty()) {
    throw TToolError("the import would break the catalogue: " + problems.front());
  }
  if (!SameCatalogue(ParseKeepingTokens(result), expected)) {
    throw TToolError("the edited catalogue does not read back as expected; nothing written");
  }
  return result;
}

void Report(std::ostream& out, const TGroupPlace& place, const TImportPlan& plan,
            const TCatalogue& before) {
  // For example: Imported 3 stations into <path> (subgroups "Pop", "News" (extended)). New
  // subgroups are listed first, then the extended ones, then one line for each skipped item.
  out << "Imported " << plan.stations << (plan.stations == 1 ? " station" : " stations") << " into "
      << PathText(place.captions);
  std::string groups;
  for (const TCatalogueEntry& e : plan.direct) {
    if (e.IsGroup()) groups += (groups.empty() ? "" : ", ") + ("\"" + e.caption + "\"");
  }
  const std::vector<TCatalogueEntry>& children = ChildrenAt(before, place);
  for (const auto& [index, entries] : plan.intoExisting) {
    groups += (groups.empty() ? "" : ", ") + ("\"" + children[index].caption + "\" (extended)");
  }
  if (!groups.empty()) out << " (subgroups " << groups << ")";
  out << ".\n";
  for (const std::string& s : plan.skipped) out << "skipped: " << s << '\n';
}

}  // namespace

int RunImport(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  const TParsedArgs parsed = ParseArgs(args, kOptions);
  // Help is answered before the arguments are checked, so "import -h" needs no playlist.
  if (parsed.help) {
    out << kHelp;
    return kExitOk;
  }
  // With --directory no positional argument is allowed; without it, exactly one is required, the
  // playlist.
  if (parsed.Has("directory") ? !parsed.positional.empty() : parsed.positional.size() != 1) {
    throw TUsageError("import takes one PLAYLIST file or --directory FIELD:VALUE");
  }
  const std::optional<std::string> into = parsed.Value("into");
  if (!into || into->empty()) throw TUsageError("import needs --into \"MENU/GROUP\"");
  const bool dryRun = parsed.Has("dry-run");
  const std::optional<std::string> catalogueFile = parsed.Value("catalogue");
  const std::optional<std::string> output = parsed.Value("output");
  // With --dry-run or --output, a missing user catalogue is not created, and the built-in one is
  // read instead.
  const TCatalogueSource source = CatalogueToWorkOn(
      catalogueFile,
      dryRun || output ? TWhenNoUserCatalogue::kUseBuiltIn : TWhenNoUserCatalogue::kCreate, err);
  // The existing catalogue must pass the rules before editing, so a problem found later in Apply
  // comes from the import itself.
  const std::vector<std::string> problems = CatalogueProblems(source.text);
  if (!problems.empty()) {
    throw TToolError(source.label +
                     " has problems; run \"telvix-catalogue check\" first: " + problems.front());
  }
  const TCatalogue before = ParseKeepingTokens(source.text);
  // The group is resolved before the stations are read, so a wrong --into fails without fetching
  // the directory's list.
  const TGroupPlace place = ResolveGroup(before, *into);
  const TStationSource stations = ReadStations(parsed);
  TImportPlan plan =
      Plan(before, place, stations.items, parsed.Has("shell"), stations.what, stations.limit);
  plan.skipped.insert(plan.skipped.end(), stations.skipped.begin(), stations.skipped.end());
  // With no new station, every skipped line goes to err before the refusal.
  if (plan.stations == 0) {
    for (const std::string& s : plan.skipped) err << "skipped: " << s << '\n';
    throw TToolError("nothing to import from " + stations.name);
  }
  const std::string result = Apply(source, before, place, plan);
  // A dry run writes only the diff to out and the report to err. A source without a path, such as
  // the built-in catalogue, is labelled catalogue.json.
  if (dryRun) {
    const std::string label = source.path.value_or("catalogue.json");
    out << UnifiedDiff(source.text, result, label, output.value_or(label));
    Report(err, place, plan, before);
    return kExitOk;
  }
  // Computed before writing. With --output, the file there is replaced atomically; otherwise the
  // result goes to SaveCatalogue.
  const std::string destination = output.value_or(source.path.value_or(""));
  if (output) {
    WriteFileAtomically(*output, result);
  } else {
    SaveCatalogue(source, result);
  }
  Report(out, place, plan, before);
  out << "Wrote " << destination << ".\n";
  return kExitOk;
}

}  // namespace telvix::tool
