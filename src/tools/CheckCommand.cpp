// telvix-catalogue check: the loader's verdict on a catalogue file and the tables a maintainer
// compares with the design (counts per menu, kinds per menu, targets by kind and scheme).
#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "tools/CatalogueStats.h"
#include "tools/CatalogueText.h"
#include "tools/CatalogueTool.h"
#include "tools/CommandLine.h"
#include "tools/UserCatalogue.h"

namespace telvix::tool {

namespace {

constexpr std::string_view kHelp = R"(Usage: telvix-catalogue check [FILE | --built-in]

Checks a catalogue file against every rule the program's loader enforces, and prints the
tables a maintainer needs:
  - per menu: entries, separators, groups, leaves, deepest level, the leaves a user can
    reach (shown, under shown groups, in a menu that something opens) and what opens it;
  - the kinds of launch action per menu;
  - the targets by kind, browser slot and scheme.
Each problem names the entry by its path of captions and its name. Warnings (the same
target on two entries, an unknown {token}) do not change the exit status.

Without FILE it checks your own catalogue ($XDG_CONFIG_HOME/telvix/catalogue.json, else
~/.config/telvix/catalogue.json), which the program uses in place of its built-in one; the
first time, it is made from the built-in catalogue. --built-in checks the catalogue built
into this program instead.

Exit status: 0 sound, 1 problems found, 2 a mistake in the command line.
)";

using TRow = std::vector<std::string>;

// Columns are padded to the widest cell; the last one is left as it is, since it may hold
// captions whose display width differs from their byte count.
void PrintTable(std::ostream& out, const std::vector<TRow>& rows) {
  // Widths cover every cell except the last of each row, and rows may differ in length. The header
  // in PrintMenus has eight cells and the total row seven, so the total row's last number is not
  // padded.
  std::vector<std::size_t> widths;
  for (const TRow& row : rows) {
    widths.resize(std::max(widths.size(), row.size()));
    for (std::size_t c = 0; c + 1 < row.size(); ++c) {
      widths[c] = std::max(widths[c], row[c].size());
    }
  }
  for (const TRow& row : rows) {
    std::string line;
    for (std::size_t c = 0; c < row.size(); ++c) {
      const bool last = c + 1 == row.size();
      // No underflow: every non-last cell was measured into `widths[c]` above.
      const std::string pad(last ? 0 : widths[c] - row[c].size(), ' ');
      // The first column is a name (left-aligned); the others are numbers (right-aligned).
      line += c == 0 ? row[c] + pad : pad + row[c];
      if (!last) line += "  ";
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out << line << '\n';
  }
}

std::string Join(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : std::string(sep)) + p;
  return out;
}

// Counts come from CountMenus in catalogue order, and openers from MenuOpeners. The total row sums
// every count but depth, which is left blank.
void PrintMenus(std::ostream& out, const TCatalogue& catalogue) {
  const auto openers = MenuOpeners(catalogue);
  std::vector<TRow> rows = {
      {"menu", "entries", "separators", "groups", "leaves", "depth", "reachable", "opened by"}};
  TMenuCounts total;
  for (const auto& [menu, c] : CountMenus(catalogue)) {
    auto by = openers.find(menu);
    rows.push_back(
        {menu, std::to_string(c.entries), std::to_string(c.separators), std::to_string(c.groups),
         std::to_string(c.leaves), std::to_string(c.depth), std::to_string(c.reachable),
         by == openers.end() ? "nothing opens it: no leaf is reachable" : Join(by->second, "; ")});
    total.entries += c.entries;
    total.separators += c.separators;
    total.groups += c.groups;
    total.leaves += c.leaves;
    total.reachable += c.reachable;
  }
  rows.push_back({"total", std::to_string(total.entries), std::to_string(total.separators),
                  std::to_string(total.groups), std::to_string(total.leaves), "",
                  std::to_string(total.reachable)});
  out << "Menus\n";
  PrintTable(out, rows);
}

// Navigate actions are split by browser slot. `others` is a std::map, so its kinds print in enum
// order.
struct TKindCounts {
  int navigate1 = 0;
  int navigate2 = 0;
  int shell = 0;
  int none = 0;
  int leaves = 0;
  std::map<TLaunchKind, int> others;
};

void PrintKinds(std::ostream& out, const TCatalogue& catalogue) {
  std::vector<TKindCounts> perMenu(catalogue.menus.size());
  ForEachEntry(catalogue, [&](const TEntryRef& ref) {
    const TCatalogueEntry& e = *ref.entry;
    // Separators and groups are skipped, so every count covers leaves only; a leaf without an
    // action counts as none.
    if (e.IsSeparator() || e.IsGroup()) return;
    TKindCounts& k = perMenu[ref.menu];
    ++k.leaves;
    const TLaunchKind kind = e.action ? e.action->kind : TLaunchKind::lkNone;
    if (kind == TLaunchKind::lkNone) {
      ++k.none;
    } else if (kind == TLaunchKind::lkNavigate) {
      // Browser 2 counts as slot 2 and any other value as slot 1.
      ++(e.action->browser == 2 ? k.navigate2 : k.navigate1);
    } else if (kind == TLaunchKind::lkShellOpen) {
      ++k.shell;
    } else {
      ++k.others[kind];
    }
  });
  std::vector<TRow> rows = {
      {"menu", "navigate", "(1/2)", "shell open", "none", "leaves", "other kinds"}};
  for (std::size_t m = 0; m < perMenu.size(); ++m) {
    const TKindCounts& k = perMenu[m];
    std::vector<std::string> others;
    for (const auto& [kind, n] : k.others) {
      others.push_back(std::to_string(n) + " " + std::string(LaunchKindName(kind)));
    }
    rows.push_back({catalogue.menus[m].name, std::to_string(k.navigate1 + k.navigate2),
                    "(" + std::to_string(k.navigate1) + "/" + std::to_string(k.navigate2) + ")",
                    std::to_string(k.shell), std::to_string(k.none), std::to_string(k.leaves),
                    others.empty() ? "-" : Join(others, ", ")});
  }
  out << "\nKinds per menu (navigate on browser slot 1/2)\n";
  PrintTable(out, rows);
}

// Only the four kinds in `kinds` get rows; other kinds are skipped, and a kind with no entries
// gets no row.
void PrintTargets(std::ostream& out, const TCatalogue& catalogue) {
  const std::array<std::string, 4> kinds = {"navigate, browser 1", "navigate, browser 2",
                                            "shell open", "shell open, then blank"};
  std::map<std::string, std::map<std::string, int>> counts;  // kind row → scheme → entries
  std::map<std::string, int> perScheme;
  ForEachEntry(catalogue, [&](const TEntryRef& ref) {
    const auto& a = ref.entry->action;
    if (!a) return;
    std::string row;
    if (a->kind == TLaunchKind::lkNavigate) row = kinds[a->browser == 2 ? 1 : 0];
    if (a->kind == TLaunchKind::lkShellOpen) row = kinds[2];
    if (a->kind == TLaunchKind::lkShellOpenThenBlank) row = kinds[3];
    if (row.empty()) return;
    const std::string scheme = SchemeOf(a->target);
    ++counts[row][scheme];
    ++perScheme[scheme];
  });
  // Schemes by how often they occur, then by name.
  std::vector<std::string> schemes;
  schemes.reserve(perScheme.size());
  for (const auto& [s, n] : perScheme) schemes.push_back(s);
  // `perScheme` is a std::map, so the schemes start in name order, and stable_sort keeps that
  // order among equal counts. With http 40, mms 3 and rtsp 3, the order is http, mms, rtsp.
  std::stable_sort(schemes.begin(), schemes.end(), [&](const std::string& a, const std::string& b) {
    return perScheme[a] > perScheme[b];
  });
  TRow header = {"kind"};
  header.insert(header.end(), schemes.begin(), schemes.end());
  header.emplace_back("total");
  std::vector<TRow> rows = {header};
  for (const std::string& kind : kinds) {
    if (counts.count(kind) == 0) continue;
    TRow row = {kind};
    int total = 0;
    for (const std::string& s : schemes) {
      // operator[] yields 0 for a scheme this kind never uses.
      const int n = counts[kind][s];
      row.push_back(std::to_string(n));
      total += n;
    }
    row.push_back(std::to_string(total));
    rows.push_back(row);
  }
  out << "\nTargets by kind and scheme\n";
  PrintTable(out, rows);
}

// What the loader accepts but a maintainer will want to look at.
std::vector<std::string> Warnings(const TCatalogue& catalogue) {
  std::vector<std::string> warnings;
  std::map<std::string, std::string> seen;  // action → first entry with it
  static const std::set<std::string> tokens = {"{home}", "{directory}", "{email}"};
  ForEachEntry(catalogue, [&](const TEntryRef& ref) {
    const auto& a = ref.entry->action;
    // Entries with an empty target skip both the token check and the duplicate check.
    if (!a || a->target.empty()) return;
    const std::string where = EntryText(ref);
    for (std::size_t at = a->target.find('{'); at != std::string::npos;
         at = a->target.find('{', at + 1)) {
      const std::size_t close = a->target.find('}', at);
      const std::string token =
          a->target.substr(at, close == std::string::npos ? 1 : close - at + 1);
      if (tokens.count(token) == 0) {
        warnings.emplace_back(where).append(": \"").append(token).append(
            "\" in the target is not a known token");
      }
    }
    // Two entries share an action when kind name, browser slot and target all match. The first one
    // is remembered, and each later one warns, naming it.
    const std::string key =
        std::string(LaunchKindName(a->kind)) + " " + std::to_string(a->browser) + " " + a->target;
    auto [it, added] = seen.emplace(key, where);
    if (!added) warnings.push_back(where + ": the same action as " + it->second);
  });
  return warnings;
}

}  // namespace

// The loader's problems are listed first, and parsing happens only when there are none, because
// ParseKeepingTokens throws on text the loader rejects. Warnings never change the status, which is
// 1 with problems and 0 otherwise.
int RunCheck(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  constexpr std::array<TOptionSpec, 1> kOptions = {{{"built-in", false}}};
  const TParsedArgs parsed = ParseArgs(args, kOptions);
  if (parsed.help) {
    out << kHelp;
    return kExitOk;
  }
  if (parsed.positional.size() > 1) throw TUsageError("check takes at most one FILE");
  const bool builtIn = parsed.Has("built-in");
  if (builtIn && !parsed.positional.empty()) throw TUsageError("check takes FILE or --built-in");
  // Without --built-in, CatalogueToWorkOn is asked with kCreate, which makes the user catalogue
  // from the built-in one if it is missing.
  const TCatalogueSource source =
      builtIn ? ReadCatalogueSource(std::nullopt)
              : CatalogueToWorkOn(
                    parsed.positional.empty() ? std::nullopt : std::optional(parsed.positional[0]),
                    TWhenNoUserCatalogue::kCreate, err);
  out << "Catalogue: " << source.label << '\n';
  const std::vector<std::string> problems = CatalogueProblems(source.text);
  if (!problems.empty()) {
    for (const std::string& p : problems) out << "problem: " << p << '\n';
    out << problems.size() << (problems.size() == 1 ? " problem" : " problems") << " in "
        << source.label << '\n';
    return kExitProblems;
  }
  const TCatalogue catalogue = ParseKeepingTokens(source.text);
  const std::vector<std::string> warnings = Warnings(catalogue);
  for (const std::string& w : warnings) out << "warning: " << w << '\n';
  out << "No problems found" << (warnings.empty() ? "" : " (see the warnings)") << ".\n\n";
  PrintMenus(out, catalogue);
  PrintKinds(out, catalogue);
  PrintTargets(out, catalogue);
  return kExitOk;
}

}  // namespace telvix::tool
