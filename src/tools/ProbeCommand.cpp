// telvix-catalogue probe: which stream and page addresses a user can reach still answer.
#include <array>
#include <chrono>
#include <cstdio>
#include <map>

#include "tools/CatalogueStats.h"
#include "tools/CatalogueText.h"
#include "tools/CatalogueTool.h"
#include "tools/CommandLine.h"
#include "tools/FileIo.h"
#include "tools/Prober.h"
#include "tools/UserCatalogue.h"

namespace telvix::tool {

namespace {

constexpr std::string_view kHelp = R"(Usage: telvix-catalogue probe [FILE | --built-in] [OPTIONS]

Checks the stream and page addresses of the entries a user can reach (shown, under shown
groups, in a menu that something opens) in a catalogue file, and reports which are alive,
dead or timed out, by group:
  mms, mmst   a TCP connection to the server (port 1755 unless the address gives one)
  rtsp        a TCP connection, and an OPTIONS request where the server answers it
  http(s)     a GET request: status, content type and first bytes; a stream or playlist
              address that answers with an HTML page counts as dead; at most 3 redirects
Addresses with {home}, {directory} or {email} (the product's own) are not probed.
Ctrl-C stops the probes and reports what was found so far.

Without FILE it probes your own catalogue ($XDG_CONFIG_HOME/telvix/catalogue.json, else
~/.config/telvix/catalogue.json), or the built-in one while you have none; with
--mark-hidden your catalogue is made from the built-in one the first time, and the version
before the change is kept as catalogue.json.bak. --built-in probes the catalogue built into
this program.

Options:
  --menu MENU        only this menu's shown entries (also a menu that nothing opens)
  --timeout SECONDS  for one address, from name lookup to the first bytes (default 5)
  --jobs N           addresses probed at once (default 8)
  --per-host N       requests at once to one host (default 2)
  --json OUT         also write the report, every entry, as JSON to OUT
  --built-in         the catalogue built into this program (it cannot be changed)
  --mark-hidden      hide the dead entries in the catalogue ("visible": false; nothing is
                     deleted).
                     Timed-out entries are left alone; nothing is changed after Ctrl-C or
                     when no address answered at all (a machine without network).

Exit status: 0 all alive, 1 some dead or timed out (or the file was refused), 2 a mistake in
the command line, 130 interrupted.
)";

// Valued options are read with Value and flags with Has: mark-hidden and built-in take no
// argument.
constexpr std::array<TOptionSpec, 7> kOptions = {{{"menu", true},
                                                  {"timeout", true},
                                                  {"jobs", true},
                                                  {"per-host", true},
                                                  {"json", true},
                                                  {"mark-hidden", false},
                                                  {"built-in", false}}};

// The menu index and the child-index path locate the entry for MarkHidden. captions runs from the
// menu's caption down to the entry's own, which is last.
struct TProbeEntry {
  std::size_t menu = 0;
  std::vector<std::size_t> indices;
  std::vector<std::string> captions;
  std::string name;
  TLaunchKind kind = TLaunchKind::lkNone;
  std::string target;
};

// entries and requests are parallel: request i probes entry i, and ProbeAll's results follow the
// same order, which PrintGroups, WriteJson and MarkHidden rely on.
struct TSelection {
  std::vector<TProbeEntry> entries;
  std::vector<TProbeRequest> requests;
  int unprobed = 0;  // reachable entries whose targets are not probed
};

TSelection Select(const TCatalogue& catalogue, const std::optional<std::string>& menu) {
  const auto openers = MenuOpeners(catalogue);
  TSelection s;
  ForEachEntry(catalogue, [&](const TEntryRef& ref) {
    // With --menu, every shown leaf of that menu counts even when no menu opens it. Otherwise
    // IsReachableLeaf decides, using the menus that something opens.
    const bool inScope = menu ? catalogue.menus[ref.menu].name == *menu && ref.shown &&
                                    !ref.entry->IsGroup() && !ref.entry->IsSeparator()
                              : IsReachableLeaf(ref, openers, catalogue);
    if (!inScope) return;
    const auto& action = ref.entry->action;
    const auto method = action ? ProbeMethodFor(action->kind, action->target) : std::nullopt;
    // Any target with a brace is left out, which covers the {home}, {directory} and {email}
    // addresses. Entries without an action or with an empty target are not counted in unprobed.
    if (!method || action->target.find('{') != std::string::npos) {
      if (action && !action->target.empty()) ++s.unprobed;
      return;
    }
    s.entries.push_back(
        {ref.menu, ref.indices, ref.captions, ref.entry->name, action->kind, action->target});
    s.requests.push_back({action->target, *method});
  });
  return s;
}

std::string_view OutcomeName(TProbeOutcome o) {
  switch (o) {
    case TProbeOutcome::kAlive:
      return "alive";
    case TProbeOutcome::kDead:
      return "dead";
    case TProbeOutcome::kTimeout:
      return "timeout";
    case TProbeOutcome::kNotProbed:
      // kNotProbed leaves the switch and gets the same text as any other value would.
      break;
  }
  return "not probed";
}

std::string Seconds(double s) {
  char text[32];
  // One decimal, so 12.04 seconds reads "12.0 s".
  std::snprintf(text, sizeof text, "%.1f s", s);
  return text;
}

// A bar on the terminal, redrawn in place.
class TProgressBar {
 public:
  // A null stream turns the bar off; Draw and Clear then write nothing.
  explicit TProgressBar(std::ostream* out) : out_(out) {}
  void Draw(std::size_t done, std::size_t total) {
    if (out_ == nullptr || total == 0) return;
    const auto now = std::chrono::steady_clock::now();
    // Redraws only when the count changed or half a second has passed. last_ starts at the largest
    // size_t, so the first call always draws.
    if (done == last_ && now - drawn_ < std::chrono::milliseconds(500)) return;
    last_ = done;
    drawn_ = now;
    constexpr std::size_t kWidth = 30;
    // With a width of 30, done 5 of total 20 fills 5*30/20 = 7 cells.
    const std::size_t filled = done * kWidth / total;
    *out_ << "\r[" << std::string(filled, '#') << std::string(kWidth - filled, '.') << "] " << done
          << "/" << total << std::flush;
  }
  void Clear() {
    // Sixty blanks cover the 30-cell bar and its counts before the cursor returns to the start of
    // the line.
    if (out_ != nullptr) *out_ << "\r" << std::string(60, ' ') << "\r" << std::flush;
  }

 private:
  std::ostream* out_;
  std::size_t last_ = static_cast<std::size_t>(-1);
  std::chrono::steady_clock::time_point drawn_;
};

// Groups in catalogue order, each with its counts and its dead and timed-out entries.
void PrintGroups(std::ostream& out, const TSelection& s, const TProbeRun& run) {
  // order keeps each group's first appearance, so groups print in catalogue order while the map
  // holds their entry indices.
  std::vector<std::string> order;
  std::map<std::string, std::vector<std::size_t>> groups;
  for (std::size_t i = 0; i < s.entries.size(); ++i) {
    std::vector<std::string> path = s.entries[i].captions;
    // The entry's own caption is dropped, and the captions left form the group's label.
    path.pop_back();
    const std::string group = PathText(path);
    if (groups.count(group) == 0) order.push_back(group);
    groups[group].push_back(i);
  }
  for (const std::string& group : order) {
    std::map<TProbeOutcome, int> counts;
    for (std::size_t i : groups[group]) ++counts[run.results[i].outcome];
    out << '\n' << group << ':';
    for (TProbeOutcome o : {TProbeOutcome::kAlive, TProbeOutcome::kDead, TProbeOutcome::kTimeout,
                            TProbeOutcome::kNotProbed}) {
      // Outcomes print in a fixed order, and those with a zero count are left out.
      if (counts[o] > 0) out << ' ' << counts[o] << ' ' << OutcomeName(o);
    }
    out << '\n';
    for (std::size_t i : groups[group]) {
      const TProbeResult& r = run.results[i];
      if (r.outcome != TProbeOutcome::kDead && r.outcome != TProbeOutcome::kTimeout) continue;
      // dead gets five blanks and timeout two, so both labels fill nine columns and the captions
      // line up.
      out << "  " << OutcomeName(r.outcome) << (r.outcome == TProbeOutcome::kDead ? "     " : "  ")
          << s.entries[i].captions.back() << " (" << s.entries[i].name << ")  "
          << s.entries[i].target << "  " << r.detail << '\n';
    }
  }
}

void PrintReport(std::ostream& out, const std::string& label, const TSelection& s,
                 const TProbeRun& run, const TProbeLimits& limits) {
  std::map<TProbeOutcome, int> totals;
  for (const TProbeResult& r : run.results) ++totals[r.outcome];
  // Requests whose result is still not probed, as after Ctrl-C, are subtracted from the count of
  // addresses tried.
  out << "Probed "
      << (s.requests.size() - static_cast<std::size_t>(totals[TProbeOutcome::kNotProbed])) << " of "
      << s.requests.size() << " addresses of " << label << " in " << Seconds(run.seconds)
      << " (timeout " << Seconds(limits.timeoutSeconds) << ", " << limits.jobs << " at once, "
      << limits.perHost << " per host): " << totals[TProbeOutcome::kAlive] << " alive, "
      << totals[TProbeOutcome::kDead] << " dead, " << totals[TProbeOutcome::kTimeout]
      << " timed out.\n";
  if (run.interrupted) out << "Interrupted: the other addresses were not probed.\n";
  if (s.unprobed > 0) {
    out << s.unprobed << " entries with other targets (mailto, commands, the product's own "
        << "addresses) were not probed.\n";
  }
  PrintGroups(out, s, run);
}

void WriteJson(const std::string& path, const std::string& label, const TSelection& s,
               const TProbeRun& run, const TProbeLimits& limits) {
  // ordered_json keeps the top-level keys in insertion order. summary is a std::map, so its keys
  // come out sorted.
  nlohmann::ordered_json j;
  j["catalogue"] = label;
  j["timeout"] = limits.timeoutSeconds;
  j["jobs"] = limits.jobs;
  j["perHost"] = limits.perHost;
  j["interrupted"] = run.interrupted;
  j["seconds"] = run.seconds;
  // Seeded with zeros so that all four outcomes appear in the summary even when none occurred.
  std::map<std::string, int> summary = {
      {"alive", 0}, {"dead", 0}, {"timeout", 0}, {"not probed", 0}};
  j["entries"] = nlohmann::ordered_json::array();
  for (std::size_t i = 0; i < s.entries.size(); ++i) {
    const TProbeEntry& e = s.entries[i];
    const TProbeResult& r = run.results[i];
    ++summary[std::string(OutcomeName(r.outcome))];
    // group holds every caption above the entry, with the menu's caption first, as in PrintGroups.
    std::vector<std::string> group = e.captions;
    group.pop_back();
    j["entries"].push_back({{"menu", e.captions.front()},
                            {"group", group},
                            {"name", e.name},
                            {"caption", e.captions.back()},
                            {"kind", LaunchKindName(e.kind)},
                            {"target", e.target},
                            {"result", OutcomeName(r.outcome)},
                            {"detail", r.detail},
                            {"status", r.status},
                            {"contentType", r.contentType},
                            {"seconds", r.seconds}});
  }
  j["summary"] = summary;
  // Server-supplied text (a content type) need not be UTF-8: replace what is not.
  WriteFileAtomically(path, j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
}

// Hides the dead entries in the file, checking the result by loading it again.
int MarkHidden(std::ostream& out, const TCatalogueSource& source, const TCatalogue& before,
               const TSelection& s, const TProbeRun& run) {
  std::vector<std::size_t> dead;
  bool anyAlive = false;
  for (std::size_t i = 0; i < s.entries.size(); ++i) {
    if (run.results[i].outcome == TProbeOutcome::kDead) dead.push_back(i);
    if (run.results[i].outcome == TProbeOutcome::kAlive) anyAlive = true;
  }
  // The checks run in this order. An interrupted run hides nothing even if it found dead entries.
  // Then, with no dead entries, there is nothing to do. Last, a run where nothing was alive is
  // refused as a likely offline machine.
  if (run.interrupted) {
    out << "\nInterrupted: nothing hidden.\n";
    return kExitInterrupted;
  }
  if (dead.empty()) {
    out << "\nNo dead entries: nothing hidden.\n";
    return kExitOk;
  }
  if (!anyAlive) {
    throw TToolError("no address answered at all; is this machine offline? Nothing hidden in " +
                     source.label);
  }
  // Edits are made on spans of the original text in the file's detected style, so every other byte
  // stays as written.
  const TCatalogueText text(source.text, before);
  const TJsonStyle style = DetectStyle(text);
  std::vector<TTextEdit> edits;
  // expected repeats each edit on a copy of the parsed catalogue. All indices but the last walk
  // down the children, and the last names the entry to hide: indices {2, 0} hide children[0] of
  // the menu's third item.
  TCatalogue expected = before;
  for (std::size_t i : dead) {
    const TProbeEntry& e = s.entries[i];
    edits.push_back(HideEntryEdit(text, text.EntryNode(e.menu, e.indices), style));
    std::vector<TCatalogueEntry>* level = &expected.menus[e.menu].items;
    for (std::size_t k = 0; k + 1 < e.indices.size(); ++k) level = &(*level)[e.indices[k]].children;
    (*level)[e.indices.back()].visible = false;
  }
  const std::string result = ApplyEdits(source.text, edits);
  // The edited text must pass the catalogue checks and parse to exactly expected before
  // SaveCatalogue writes it; otherwise nothing is written.
  if (!CatalogueProblems(result).empty() || !SameCatalogue(ParseKeepingTokens(result), expected)) {
    throw TToolError("hiding the dead entries would not read back as expected; nothing written");
  }
  SaveCatalogue(source, result);
  out << "\nHid " << dead.size() << " dead " << (dead.size() == 1 ? "entry" : "entries") << " in "
      << source.label << ".\n";
  // The hidden entries were found dead, so the run still reports problems.
  return kExitProblems;
}

}  // namespace

int RunProbe(std::span<const std::string> args, std::ostream& out, std::ostream& err,
             const TToolContext& context) {
  const TParsedArgs parsed = ParseArgs(args, kOptions);
  if (parsed.help) {
    out << kHelp;
    return kExitOk;
  }
  if (parsed.positional.size() > 1) throw TUsageError("probe takes at most one FILE");
  TProbeLimits limits;
  if (auto v = parsed.Value("timeout")) limits.timeoutSeconds = ParseSeconds("timeout", *v);
  // ParseCount bounds jobs to 1..256 and per-host to 1..64.
  if (auto v = parsed.Value("jobs")) limits.jobs = ParseCount("jobs", *v, 1, 256);
  if (auto v = parsed.Value("per-host")) limits.perHost = ParseCount("per-host", *v, 1, 64);
  const std::optional<std::string> file =
      parsed.positional.empty() ? std::nullopt : std::optional(parsed.positional[0]);
  const bool builtIn = parsed.Has("built-in");
  if (builtIn && file) throw TUsageError("probe takes FILE or --built-in");
  if (builtIn && parsed.Has("mark-hidden")) {
    throw TUsageError("--mark-hidden changes a catalogue, and the built-in one cannot be changed");
  }
  // --built-in reads the program's catalogue. Otherwise CatalogueToWorkOn picks FILE or the user's
  // catalogue. With --mark-hidden it creates the user's catalogue from the built-in one when none
  // exists, so that there is a file to edit.
  const TCatalogueSource source =
      builtIn ? ReadCatalogueSource(std::nullopt)
              : CatalogueToWorkOn(file,
                                  parsed.Has("mark-hidden") ? TWhenNoUserCatalogue::kCreate
                                                            : TWhenNoUserCatalogue::kUseBuiltIn,
                                  err);
  // A catalogue with problems is refused before any probe, so the entry paths that MarkHidden uses
  // later come from a file that parses.
  const std::vector<std::string> problems = CatalogueProblems(source.text);
  if (!problems.empty()) {
    throw TToolError(source.label +
                     " has problems; run \"telvix-catalogue check\" first: " + problems.front());
  }
  const TCatalogue catalogue = ParseKeepingTokens(source.text);
  const std::optional<std::string> menu = parsed.Value("menu");
  // An unknown --menu is reported as a command-line mistake, not as a problem in the file.
  if (menu && catalogue.Menu(*menu) == nullptr) {
    throw TUsageError("there is no menu \"" + *menu + "\" in " + source.label);
  }
  const TSelection selection = Select(catalogue, menu);

  TProgressBar bar(context.progress);
  // The callback redraws the bar as probes finish, and Clear erases it before the report is
  // printed.
  const TProbeRun run =
      ProbeAll(selection.requests, limits, context.stop,
               [&](std::size_t done, std::size_t total) { bar.Draw(done, total); });
  bar.Clear();
  PrintReport(out, source.label, selection, run, limits);
  if (auto json = parsed.Value("json")) WriteJson(*json, source.label, selection, run, limits);

  int status = kExitOk;
  // Any dead or timed-out result makes the status kExitProblems.
  for (const TProbeResult& r : run.results) {
    if (r.outcome == TProbeOutcome::kDead || r.outcome == TProbeOutcome::kTimeout) {
      status = kExitProblems;
    }
  }
  if (parsed.Has("mark-hidden"))
    status = std::max(status, MarkHidden(out, source, catalogue, selection, run));
  // An interrupted run exits with kExitInterrupted, whatever else was found.
  return run.interrupted ? kExitInterrupted : status;
}

}  // namespace telvix::tool
