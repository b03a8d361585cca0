/*
 * Tests the probe command. Catalogues are built from TStation lists whose addresses point at local
 * HTTP, RTSP-style and closed TCP servers. The tool is run, and the tests read its JSON report and
 * text summary. The exit status is 0 when nothing is dead, 1 when dead entries are found or hiding
 * is refused, 2 for an unusable request, and 130 after an interrupt, as the tests assert. The
 * tests cover per-address classification, per-host and overall concurrency, --mark-hidden on a
 * named file or the user's catalogue, a clean stop on SIGINT, and telling HTML apart from
 * playlists and streams.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <map>
#include <nlohmann/json.hpp>

#include "ProbeServers.h"
#include "ToolTestSupport.h"
#include "tools/Prober.h"

// Passed to posix_spawn so the spawned tool gets this process's environment.
extern char** environ;

namespace {

using tooltest::ReadBytes;
using tooltest::RunTool;
using tooltest::TTempDir;

struct TStation {
  std::string name;
  std::string kind;  // lkNavigate or lkShellOpen
  std::string target;
  std::string expected;  // alive, dead or timeout
  std::string detail;    // a part of what the report says about it
};

// ordered_json keeps the keys in insertion order (name, caption, visible, action), as a
// hand-written catalogue would have them. "browser" is added only to lkNavigate actions.
std::string EntryJson(const TStation& s, bool visible = true) {
  nlohmann::ordered_json e = {{"name", s.name}, {"caption", "台" + s.name}};
  if (!visible) e["visible"] = false;
  e["action"] = {{"kind", s.kind}, {"target", s.target}};
  if (s.kind == "lkNavigate") e["action"]["browser"] = 1;
  return e.dump();
}

// PopupMenu2 (opened by a label) holds the stations in one group; what a user cannot reach is
// around them: a hidden entry, a menu that nothing opens, a mailto and a product address.
std::string CatalogueOf(const std::vector<TStation>& stations, const std::string& unreachable) {
  std::string items;
  for (const TStation& s : stations) items += (items.empty() ? "" : ",") + EntryJson(s);
  const TStation hidden{"Hidden1", "lkNavigate", unreachable, "", ""};
  const TStation mail{"Mail1", "lkShellOpen", "mailto:{email}", "", ""};
  const TStation home{"Home1", "lkShellOpen", "http://{home}/", "", ""};
  const TStation closed{"Closed1", "lkNavigate", unreachable, "", ""};
  // Entries are joined with commas, and the hidden, mail and home entries always follow the
  // station list.
  return R"({"menus": [{"name": "PopupMenu2", "items": [{"name": "G1", "caption": "测试",
           "items": [)" +
         items + "," + EntryJson(hidden, false) + "," + EntryJson(mail) + "," + EntryJson(home) +
         R"(]}]}, {"name": "PopupMenu5", "items": [)" + EntryJson(closed) + "]}]}";
}

// Indexes the report's entries by name. A repeated name keeps the last one, so the size check that
// follows would catch duplicates.
std::map<std::string, nlohmann::json> EntriesByName(const std::string& jsonFile) {
  std::map<std::string, nlohmann::json> byName;
  const nlohmann::json report = nlohmann::json::parse(ReadBytes(jsonFile));
  for (const auto& e : report["entries"]) byName[e["name"].get<std::string>()] = e;
  return byName;
}

TEST(CatalogueProbe, ClassifiesEachAddressWithinTheTimeout) {
  tooltest::THttpStations http;
  tooltest::TTcpListener rtspOk(200);
  tooltest::TTcpListener rtspMissing(404);
  tooltest::TTcpListener silent(0);
  // ClosedPort gives a port where connecting is refused, for the "refused" cases.
  const std::string closed = "127.0.0.1:" + std::to_string(tooltest::ClosedPort());
  const auto at = [](const tooltest::TTcpListener& l) {
    return "127.0.0.1:" + std::to_string(l.port());
  };
  // Expected totals: 8 alive (Playlist, Stream, ChinesePath, MovedOnce, Page, RtspOk, RtspSilent,
  // MmsOpen), 7 dead and 1 timeout, 16 in all, as the summary line below asserts.
  const std::vector<TStation> stations = {
      {"Playlist", "lkNavigate", http.Url("/live.asx"), "alive", "HTTP 200, video/x-ms-asf"},
      {"Stream", "lkNavigate", http.Url("/stream"), "alive", "audio/mpeg"},
      {"ChinesePath", "lkNavigate", http.Url("/北京 电台/live.asx"), "alive", "HTTP 200"},
      {"ErrorPage", "lkNavigate", http.Url("/error.html"), "dead", "an HTML page"},
      {"Missing", "lkNavigate", http.Url("/missing"), "dead", "HTTP 404"},
      {"Slow", "lkNavigate", http.Url("/slow"), "timeout", "no answer"},
      {"MovedOnce", "lkNavigate", http.Url("/moved"), "alive", "HTTP 200"},
      {"Loop", "lkNavigate", http.Url("/loop"), "dead", "more than 3 redirects"},
      {"Page", "lkShellOpen", http.Url("/page.html"), "alive", "text/html"},
      {"MissingPage", "lkShellOpen", http.Url("/missing"), "dead", "HTTP 404"},
      {"RtspOk", "lkNavigate", "rtsp://" + at(rtspOk) + "/live/a.rm", "alive", "RTSP 200"},
      {"RtspMissing", "lkNavigate", "rtsp://" + at(rtspMissing) + "/b.rm", "dead", "RTSP 404"},
      {"RtspSilent", "lkNavigate", "rtsp://" + at(silent) + "/c.rm", "alive", "no RTSP answer"},
      {"MmsOpen", "lkNavigate", "mms://" + at(silent) + "/live1", "alive", "connected"},
      {"MmstClosed", "lkNavigate", "mmst://" + closed + "/live1", "dead", "refused"},
      {"HttpClosed", "lkNavigate", "http://" + closed + "/a.asx", "dead", "refused"},
  };
  TTempDir dir;
  const std::string catalogue =
      dir.Write("probe.json", CatalogueOf(stations, http.Url("/missing")));
  // Kept equal to the --timeout passed below. Each entry's seconds must stay under 1 + 0.5, which
  // also covers the slow address.
  const double timeout = 1;
  const auto run = RunTool({"probe", catalogue, "--timeout", "1", "--jobs", "16", "--per-host",
                            "16", "--json", dir.Path("report.json")});
  EXPECT_EQ(run.status, 1) << "dead entries were found\n" << run.out << run.err;

  const auto entries = EntriesByName(dir.Path("report.json"));
  // As many report entries as stations means the hidden, mail, home and PopupMenu5 entries were
  // not probed.
  EXPECT_EQ(entries.size(), stations.size()) << "only the reachable stream and page addresses";
  for (const TStation& s : stations) {
    SCOPED_TRACE(s.name);
    ASSERT_EQ(entries.count(s.name), 1u);
    const nlohmann::json& e = entries.at(s.name);
    EXPECT_EQ(e["result"], s.expected) << e.dump();
    EXPECT_NE(e["detail"].get<std::string>().find(s.detail), std::string::npos) << e.dump();
    EXPECT_LT(e["seconds"].get<double>(), timeout + 0.5) << "bounded by the timeout";
  }
  EXPECT_EQ(entries.at("Missing")["status"], 404);
  EXPECT_NE(run.out.find("PopupMenu2 › 测试: 8 alive 7 dead 1 timeout"), std::string::npos)
      << run.out;
  // The text report pads the result, then shows the caption, the entry name in parentheses and the
  // address.
  EXPECT_NE(run.out.find("dead     台ErrorPage (ErrorPage)  " + http.Url("/error.html")),
            std::string::npos)
      << run.out;
  // The summary also counts two entries whose targets are not probed.
  EXPECT_NE(run.out.find("2 entries with other targets"), std::string::npos) << run.out;
}

TEST(CatalogueProbe, NeverMoreThanThePerHostLimitAtOnce) {
  tooltest::THttpStations http;
  std::vector<TStation> stations;
  stations.reserve(8);
  // Eight addresses on one host with eight jobs allowed, so only the per-host limit can hold
  // concurrency down.
  for (int i = 0; i < 8; ++i) {
    stations.push_back({"S" + std::to_string(i), "lkNavigate",
                        http.Url("/count?" + std::to_string(i)), "alive", ""});
  }
  TTempDir dir;
  const std::string catalogue = dir.Write("count.json", CatalogueOf(stations, "mailto:x"));
  const auto run = RunTool({"probe", catalogue, "--jobs", "8"});
  EXPECT_EQ(run.status, 0) << run.out;
  // mostAtOnce is the largest number of requests the server handled at the same time during the
  // run.
  EXPECT_GE(http.mostAtOnce.load(), 1);
  EXPECT_LE(http.mostAtOnce.load(), 2) << "the default limit is two requests per host";
}

// 200 slow addresses with a 0.5 s timeout and 50 parallel jobs on one host come to about 200 / 50
// × 0.5 = 2 s. The 60 s bound only rules out probing them one after another.
TEST(CatalogueProbe, ManySlowAddressesFinishInFarLessThanTheSumOfTheirTimeouts) {
  tooltest::THttpStations http;
  std::vector<TStation> stations;
  stations.reserve(200);
  for (int i = 0; i < 200; ++i) {
    stations.push_back({"S" + std::to_string(i), "lkNavigate",
                        http.Url("/slow?" + std::to_string(i)), "timeout", ""});
  }
  TTempDir dir;
  const std::string catalogue = dir.Write("slow.json", CatalogueOf(stations, "mailto:x"));
  const auto start = std::chrono::steady_clock::now();
  const auto run = RunTool({"probe", catalogue, "--timeout", "0.5", "--jobs", "50", "--per-host",
                            "50", "--json", dir.Path("report.json")});
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Stores the measured time in the test report, so slow machines can be told from real
  // regressions.
  RecordProperty("seconds", std::to_string(seconds));
  EXPECT_EQ(run.status, 1);
  const auto entries = EntriesByName(dir.Path("report.json"));
  ASSERT_EQ(entries.size(), 200u);
  for (const auto& [name, e] : entries) EXPECT_EQ(e["result"], "timeout") << name;
  EXPECT_LT(seconds, 60) << "200 × 0.5 s one after the other would take 100 s";
}

// The catalogue of the hiding tests, laid out as the shipped file is.
constexpr const char* kHidingCatalogue = R"({
  "menus": [
    {
      "name": "PopupMenu2",
      "items": [
        {
          "name": "Alive1",
          "caption": "好台",
          "action": {
            "kind": "lkNavigate",
            "target": "URL/live.asx",
            "browser": 1
          }
        },
        {
          "name": "Dead1",
          "caption": "坏台一",
          "action": {
            "kind": "lkNavigate",
            "target": "URL/missing",
            "browser": 1
          }
        },
        {
          "name": "Dead2",
          "caption": "坏台二",
          "visible": true,
          "action": {
            "kind": "lkNavigate",
            "target": "URL/error.html",
            "browser": 1
          }
        },
        {
          "name": "Slow1",
          "caption": "慢台",
          "action": {
            "kind": "lkNavigate",
            "target": "URL/slow",
            "browser": 1
          }
        }
      ]
    }
  ]
}
)";

// Same all-occurrences replacement as in the import tests: the search resumes after the inserted
// text.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// In a file named, and in the user's own catalogue when none is (which keeps a backup).
TEST(CatalogueProbe, MarkHiddenHidesTheDeadEntriesAndNothingElse) {
  tooltest::THttpStations http;
  const std::string before = Replace(kHidingCatalogue, "URL", http.Url(""));
  // Dead1 gains "visible": false on its own line after its caption, indented like its neighbours.
  // Dead2's existing true becomes false. Alive1 and the timed-out Slow1 stay as they were.
  std::string expected = Replace(before, "\"caption\": \"坏台一\",",
                                 "\"caption\": \"坏台一\",\n          \"visible\": false,");
  expected = Replace(expected, "\"visible\": true", "\"visible\": false");
  for (const bool named : {true, false}) {
    SCOPED_TRACE(named ? "a file named" : "the user's catalogue");
    TTempDir dir;
    tooltest::TUserConfig config;
    std::filesystem::create_directories(config.Folder());
    // In the unnamed case the user's catalogue is written directly, and the tool finds it because
    // no file is given on the command line.
    const std::string file = named ? dir.Write("hide.json", before) : config.Catalogue();
    if (!named) std::ofstream(file, std::ios::binary) << before;
    std::vector<std::string> args = {"probe", "--timeout", "0.5"};
    if (named) args.push_back(file);

    const auto probeOnly = RunTool(args);
    EXPECT_EQ(probeOnly.status, 1);
    // A probe without --mark-hidden reports dead entries (status 1) but must not touch the file.
    EXPECT_EQ(ReadBytes(file), before) << "without --mark-hidden the file is not touched";

    args.emplace_back("--mark-hidden");
    const auto run = RunTool(args);
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_NE(run.out.find("Hid 2 dead entries in " + file), std::string::npos) << run.out;
    EXPECT_EQ(ReadBytes(file), expected) << "the timed-out and the alive entry stay as they were";
    // A backup appears only when the user's own catalogue is changed, and it holds the content
    // from before hiding.
    EXPECT_EQ(std::filesystem::exists(config.Backup()), !named);
    if (!named) {
      EXPECT_EQ(ReadBytes(config.Backup()), before);
    }
  }
}

TEST(CatalogueProbe, MarkHiddenChangesNothingWhenNoAddressAnswered) {
  tooltest::THttpStations http;
  TTempDir dir;
  // Every address dead, as on a machine without network: hiding them all would empty the menus.
  std::string before = Replace(kHidingCatalogue, "URL/live.asx", "URL/missing");
  before = Replace(Replace(before, "URL/slow", "URL/missing"), "URL", http.Url(""));
  const std::string file = dir.Write("offline.json", before);
  const auto run = RunTool({"probe", file, "--timeout", "1", "--mark-hidden"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("no address answered at all"), std::string::npos) << run.err;
  EXPECT_EQ(ReadBytes(file), before);

  // --built-in with --mark-hidden is refused as a usage error (2).
  const auto builtIn = RunTool({"probe", "--built-in", "--mark-hidden"});
  EXPECT_EQ(builtIn.status, 2) << "the built-in catalogue cannot be changed";
}

// The program itself: Ctrl-C stops the probes and reports what was found so far.
TEST(CatalogueProbe, StopsCleanlyOnInterrupt) {
  tooltest::THttpStations http;
  std::vector<TStation> stations;
  stations.reserve(6);
  for (int i = 0; i < 6; ++i) {
    stations.push_back(
        {"S" + std::to_string(i), "lkNavigate", http.Url("/slow?" + std::to_string(i)), "", ""});
  }
  TTempDir dir;
  const std::string catalogue = dir.Write("slow.json", CatalogueOf(stations, "mailto:x"));

  // The tool is spawned directly instead of through RunTool, so the test has its pid for SIGINT
  // and reads its stdout from the pipe while it runs.
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<std::string> args = {
      TELVIX_CATALOGUE_TOOL, "probe", catalogue, "--timeout", "30", "--jobs", "2"};
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, TELVIX_CATALOGUE_TOOL, &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);

  // Interrupt once both probes are waiting on the server.
  for (int i = 0; i < 500 && http.slowRequests.load() < 2; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // With --jobs 2, exactly two slow requests reach the server. The wait before this gives up after
  // 500 × 10 ms = 5 s.
  ASSERT_EQ(http.slowRequests.load(), 2);
  // Timing starts at the interrupt, so the 10 s bound measures only how long the tool takes to
  // stop.
  const auto interrupted = std::chrono::steady_clock::now();
  ::kill(pid, SIGINT);
  // Read the report; a program that does not stop within 10 s is killed and fails the test.
  std::string report;
  char buffer[4096];
  for (;;) {
    pollfd readable = {out[0], POLLIN, 0};
    // Each read waits at most 10 s; if nothing arrives, the tool is killed, and the exit-status
    // check below then fails.
    if (::poll(&readable, 1, 10'000) <= 0) {
      ::kill(pid, SIGKILL);
      break;
    }
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    // End of file means the tool closed stdout, normally by exiting.
    if (n <= 0) break;
    report.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - interrupted).count();
  ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal instead of stopping cleanly";
  // 130 is 128 + SIGINT, the usual status for a program that stops on Ctrl-C. The tool must exit
  // with it itself rather than be ended by the signal.
  EXPECT_EQ(WEXITSTATUS(status), 130);
  // The two probes in flight do not count as probed, so all 6 addresses are reported as not
  // probed.
  EXPECT_NE(report.find("Probed 0 of 6 addresses"), std::string::npos) << report;
  EXPECT_NE(report.find("Interrupted"), std::string::npos) << report;
  EXPECT_NE(report.find("PopupMenu2 › 测试: 6 not probed"), std::string::npos) << report;
  EXPECT_LT(seconds, 10) << "the timeout is 30 s";
}

TEST(CatalogueProbe, TellsAPageFromAPlaylistOrAStream) {
  using telvix::tool::LooksLikeHtml;
  // LooksLikeHtml goes by the bytes more than the declared type. A BOM and leading blanks are
  // skipped, HTML is found under a non-HTML type, and ASX, XML, reference lists, M3U, ASF data and
  // RTSP links are not HTML even when labelled text/html. Plain error text labelled text/html
  // counts as HTML.
  struct TCase {
    std::string bytes;
    const char* type;
    bool html;
  } cases[] = {
      {"<!DOCTYPE html><html><body>停播</body></html>", "", true},
      {"\xEF\xBB\xBF\r\n  <HTML><HEAD><TITLE>404</TITLE>", "application/octet-stream", true},
      {"<ASX version=\"3.0\"><TITLE>Radio</TITLE><ENTRY>", "text/html", false},
      {"<?xml version=\"1.0\"?>\n<asx version=\"3.0\">", "text/xml", false},
      {"[Reference]\r\nRef1=http://192.0.2.1/a\r\n", "text/html", false},
      {"#EXTM3U\nhttp://192.0.2.1/a\n", "audio/x-mpegurl", false},
      {std::string("\x30\x26\xB2\x75\0\0", 6), "text/html", false},  // ASF data, mislabelled
      {"Error: station unavailable", "text/html; charset=gbk", true},
      {"rtsp://192.0.2.1/a.rm\n", "audio/x-pn-realaudio", false},
  };
  for (const TCase& c : cases) EXPECT_EQ(LooksLikeHtml(c.bytes, c.type), c.html) << c.bytes;
}

}  // namespace
