// import --directory against a local stand-in for the station directory, which answers with the
// recorded lists in data/directory/ ("bycountry-Austria.json" for
// /json/stations/bycountry/Austria).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <tuple>

#include "ToolTestSupport.h"
#include "catalogue/Catalogue.h"
#include "support/LocalHttpServer.h"
#include "tools/StationDirectory.h"

namespace {

using tooltest::DataFile;
using tooltest::ReadBytes;
using tooltest::RunTool;
using tooltest::TTempDir;

// Serves the directory's station-list paths from the recorded files and logs each such request. It
// also offers fixed error routes: an HTTP 500, an HTML page and a JSON object instead of a list.
// Handlers append to requests_ under mutex_, and Requests() copies it under the same lock, so the
// test can read the log while the server is running.
class TDirectoryServer {
 public:
  TDirectoryServer() {
    // The first group is the word after "by" and the second is the rest of the path, so
    // /json/stations/bytag/jazz is answered from directory/bytag-jazz.json.
    http_.server.Get(R"(/json/stations/by(\w+)/(.+))", [this](const httplib::Request& req,
                                                              httplib::Response& res) {
      {
        const std::lock_guard lock(mutex_);
        // The query part is logged only when hidebroken was sent, so a request without the filter
        // is logged as the bare path and fails the comparison at the end of the first test.
        requests_.push_back(req.path + (req.has_param("hidebroken") ? "?hidebroken=" : "") +
                            req.get_param_value("hidebroken"));
      }
      const std::string file = DataFile("directory/by" + std::string(req.matches[1]) + "-" +
                                        std::string(req.matches[2]) + ".json");
      // A list with no recording answers 404; the country:Atlantis case depends on this.
      if (!std::filesystem::exists(file)) {
        res.status = 404;
        return;
      }
      res.set_content(ReadBytes(file), "application/json");
    });
    // Used as a --server prefix, so every path the tool asks for under it fails with 500.
    http_.server.Get(R"(/status/500/.*)",
                     [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
    // A 200 answer whose body is HTML, for the case where the answer is not JSON at all.
    http_.server.Get(R"(/page/.*)", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<html>maintenance</html>", "text/html");
    });
    // Valid JSON, but an object where the tool expects a list of stations.
    http_.server.Get(R"(/object/.*)", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"name": "not a list"})", "application/json");
    });
    // Started only after every route is registered, so no request can arrive before its handler
    // exists.
    http_.Start();
  }

  // Base address plus an optional path prefix; as --server, the prefix makes every request the
  // tool sends fall under one of the error routes above.
  std::string Url(const std::string& prefix = "") const { return http_.Url(prefix); }
  std::vector<std::string> Requests() const {
    const std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  fake::LocalHttpServer http_;
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
};

// (name, caption, target) of each entry of PopupMenu2 › 北京市电台 after its first one.
using TStation = std::tuple<std::string, std::string, std::string>;
// Reads the output back through the catalogue parser and takes the first group of the first menu.
// The at() calls throw if the menu or group is missing, which fails the test instead of reading
// past the end.
std::vector<TStation> ImportedStations(const std::string& catalogueText) {
  const telvix::TCatalogue model = telvix::ParseCatalogue(catalogueText, {});
  const auto& group = model.menus.at(0).items.at(0).children;
  std::vector<TStation> stations;
  for (std::size_t i = 2; i < group.size(); ++i) {  // N11 and the subgroup N12 were there
    stations.emplace_back(group[i].name, group[i].caption,
                          group[i].action ? group[i].action->target : "(no action)");
  }
  return stations;
}

// Substring test, so the expected report lines only need to match a part of the tool's output.
bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The recorded list of Austria holds a broken station with the most votes, a name with a line
// break and blanks around it, a station twice (the second time with the scheme in capitals), one
// already in the catalogue, one without "url_resolved", one without any address, a Cyrillic
// name, and two stations with the same votes.
TEST(DirectoryImport, AddsOnlyWorkingUniqueStationsInTheChosenOrder) {
  // options are appended after the common arguments; expected lists the added stations in output
  // order; reported holds parts of stdout that must appear.
  struct TCase {
    std::vector<std::string> options;
    std::vector<TStation> expected;
    std::vector<std::string> reported;
  } cases[] = {
      {{},
       {{"FM41", "FM4", "https://203.0.113.11/fm4"},
        {"Kronehit1", "Kronehit", "http://203.0.113.13/kronehit.aac"},
        {"RadioWien1", "Radio Wien", "http://203.0.113.10/wien.mp3"},
        {"Imp1", "Радио Дунай", "http://203.0.113.14/dunai"},
        {"RadioArabella1", "Radio Arabella", "http://203.0.113.12/arabella"}},
       {"Imported 5 stations into PopupMenu2 › 北京市电台.",
        "skipped: Broken Radio (http://203.0.113.9/broken): the directory's last check",
        "skipped: No Address (no address): no usable address",
        "skipped: Already There (MMS://192.0.2.53/radio1): already in PopupMenu2",
        "skipped: FM4 (mirror) (HTTPS://203.0.113.11/fm4): already in the directory's list"}},
      {{"--order", "name", "--limit", "3"},
       {{"FM41", "FM4", "https://203.0.113.11/fm4"},
        {"Kronehit1", "Kronehit", "http://203.0.113.13/kronehit.aac"},
        {"RadioArabella1", "Radio Arabella", "http://203.0.113.12/arabella"}},
       {"Imported 3 stations into PopupMenu2 › 北京市电台.",
        "skipped: 2 more from the directory's list: the limit of 3 new stations is reached"}},
  };
  // One server serves both cases, so its request log covers both runs and is checked once, after
  // the loop.
  TDirectoryServer directory;
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.options));
    // A fresh folder per case keeps one case's out.json from being read by the next.
    TTempDir dir;
    std::vector<std::string> args = {"import",
                                     "--directory",
                                     "country:Austria",
                                     "--into",
                                     "PopupMenu2/北京市电台",
                                     "--catalogue",
                                     DataFile("small-catalogue.json"),
                                     "--output",
                                     dir.Path("out.json"),
                                     "--server",
                                     directory.Url()};
    // Options go last so they add to the common arguments and do not replace them.
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto run = RunTool(args);
    ASSERT_EQ(run.status, 0) << run.err;
    // The expected names show the pattern: spaces dropped from the caption and 1 appended (Radio
    // Wien gives RadioWien1), and the Cyrillic caption gets Imp1. With --order name --limit 3, the
    // five new stations sorted by name give FM4, Kronehit and Radio Arabella, and the report
    // counts 5 − 3 = 2 more.
    EXPECT_EQ(ImportedStations(ReadBytes(dir.Path("out.json"))), c.expected);
    for (const std::string& line : c.reported) {
      EXPECT_TRUE(Has(run.out, line)) << "missing: " << line << "\n" << run.out;
    }
    // The written catalogue must also pass the tool's own check command, not just hold the right
    // stations.
    const auto check = RunTool({"check", dir.Path("out.json")});
    EXPECT_EQ(check.status, 0) << check.out << check.err;
  }
  // Exactly one request per run, each for the country list with hidebroken=true. The broken
  // station in the recording is still skipped by the tool itself, as the first case reports.
  EXPECT_EQ(directory.Requests(),
            (std::vector<std::string>(2, "/json/stations/bycountry/Austria?hidebroken=true")));
}

// tag:jazz is read from directory/bytag-jazz.json. The diff goes to stdout and the summary to
// stderr. The leading "+" and the deep indentation in the expected lines are the diff's added-line
// mark and the catalogue's nesting.
TEST(DirectoryImport, DryRunPrintsADiffAndChangesNothing) {
  TDirectoryServer directory;
  TTempDir dir;
  const std::string original = ReadBytes(DataFile("small-catalogue.json"));
  const std::string catalogue = dir.Write("catalogue.json", original);
  const auto run = RunTool({"import", "--directory", "tag:jazz", "--into", "PopupMenu2/台湾电台",
                            "--catalogue", catalogue, "--server", directory.Url(), "--dry-run"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Has(run.out, "@@ ")) << run.out;
  EXPECT_TRUE(Has(run.out, "+              \"caption\": \"Jazz Lounge\",")) << run.out;
  EXPECT_TRUE(Has(run.out, "+                \"target\": \"http://198.51.100.70/lounge\","))
      << run.out;
  EXPECT_FALSE(Has(run.out, "Dead Jazz")) << run.out;
  EXPECT_TRUE(Has(run.err, "Imported 1 station into PopupMenu2 › 台湾电台.")) << run.err;
  EXPECT_EQ(ReadBytes(catalogue), original);
  // Only one entry may remain in the folder, so a dry run leaves no temporary or backup file
  // either.
  const std::filesystem::directory_iterator folder(std::filesystem::path(catalogue).parent_path());
  EXPECT_EQ(std::distance(begin(folder), end(folder)), 1) << "nothing beside the catalogue";
}

// The option names the server, else the environment, else the public directory.
TEST(DirectoryImport, TheServerComesFromTheOptionTheEnvironmentOrTheDefault) {
  TDirectoryServer directory;
  // The test changes this process's environment, so it saves the old value and restores it at the
  // end. Only EXPECT checks come before the restore, so a failure cannot skip it.
  const char* saved = std::getenv(telvix::tool::kDirectoryServerVariable);
  const std::string savedValue = saved != nullptr ? saved : "";
  ::unsetenv(telvix::tool::kDirectoryServerVariable);
  // With no option and no variable, the public default address is used.
  EXPECT_EQ(telvix::tool::DirectoryServer(nullptr), "https://all.api.radio-browser.info");
  ::setenv(telvix::tool::kDirectoryServerVariable, (directory.Url() + "/").c_str(), 1);
  // The variable was set with a trailing slash but comes back without one, so the slash is
  // trimmed.
  EXPECT_EQ(telvix::tool::DirectoryServer(nullptr), directory.Url());

  TTempDir dir;
  // No --server is given, so this run must reach the directory through the variable alone.
  const auto fromEnvironment =
      RunTool({"import", "--directory", "tag:jazz", "--into", "PopupMenu2/台湾电台", "--catalogue",
               DataFile("small-catalogue.json"), "--output", dir.Path("out.json")});
  EXPECT_EQ(fromEnvironment.status, 0) << fromEnvironment.err;
  // The variable still points at a working server, so a 500 failure here shows that --server takes
  // precedence over it.
  const auto optionFirst =
      RunTool({"import", "--directory", "tag:jazz", "--into", "PopupMenu2/台湾电台", "--catalogue",
               DataFile("small-catalogue.json"), "--output", dir.Path("out2.json"), "--server",
               directory.Url("/status/500")});
  EXPECT_EQ(optionFirst.status, 1) << optionFirst.err;
  EXPECT_TRUE(Has(optionFirst.err, "HTTP 500")) << optionFirst.err;

  if (saved != nullptr) {
    ::setenv(telvix::tool::kDirectoryServerVariable, savedValue.c_str(), 1);
  } else {
    ::unsetenv(telvix::tool::kDirectoryServerVariable);
  }
}

TEST(DirectoryImport, AnAnswerThatIsNoUsableListWritesNothing) {
  TDirectoryServer directory;
  // The server is started and then stopped, which leaves an address where nothing listens; this
  // gives a connection failure rather than an HTTP error.
  fake::LocalHttpServer closed;
  closed.Start();
  const std::string closedUrl = closed.Url("");
  closed.Stop();
  struct TCase {
    std::string server;
    std::string directory;
    std::string message;
  } cases[] = {
      {directory.Url("/status/500"), "country:Austria", "the directory answered HTTP 500 for "},
      {directory.Url(), "country:Atlantis", "the directory answered HTTP 404 for "},
      {directory.Url("/page"), "country:Austria", "not a JSON list of stations"},
      {directory.Url("/object"), "country:Austria", "not a JSON list of stations"},
      {directory.Url(), "tag:dead", "nothing to import from " + directory.Url("/json/stations")},
      {closedUrl, "country:Austria", "cannot read the directory at " + closedUrl},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.server + " " + c.directory);
    TTempDir dir;
    const auto run =
        RunTool({"import", "--directory", c.directory, "--into", "PopupMenu2/北京市电台",
                 "--catalogue", DataFile("small-catalogue.json"), "--output", dir.Path("out.json"),
                 "--server", c.server, "--timeout", "5"});
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_TRUE(Has(run.err, c.message)) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir.Path("out.json")));
  }
}

TEST(DirectoryImport, CommandLineMistakes) {
  // Every case is a usage error found before any request, so the dry run and the server address
  // are never used.
  const std::vector<std::string> base = {"import",    "--into",   "PopupMenu2/北京市电台",
                                         "--dry-run", "--server", "http://127.0.0.1:9"};
  const struct {
    std::vector<std::string> extra;
    const char* message;
  } cases[] = {
      {{"list.m3u", "--directory", "tag:jazz"}, "one PLAYLIST file or --directory"},
      {{"--directory", "planet:Mars"}, "--directory needs country:NAME"},
      {{"--directory", "country:"}, "--directory needs country:NAME"},
      {{"--directory", "jazz"}, "--directory needs country:NAME"},
      {{"--directory", "tag:jazz", "--order", "clicks"}, "--order needs votes or name"},
      {{"--directory", "tag:jazz", "--limit", "0"}, "--limit needs a whole number from 1"},
      {{"--directory", "tag:jazz", "--server=ftp://192.0.2.1"}, "an http or https address"},
      {{DataFile("radio.m3u"), "--limit", "5"}, "--limit goes with --directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.extra));
    std::vector<std::string> args = base;
    // When the case gives its own --server=... form, the base's last two arguments ("--server" and
    // its address) are dropped, so only the case's server is on the command line.
    if (c.extra.back().starts_with("--server=")) args.resize(args.size() - 2);
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const auto run = RunTool(args);
    // Status 2 marks a command-line mistake, unlike the 1 that the runtime failures above return.
    EXPECT_EQ(run.status, 2) << run.out << run.err;
    EXPECT_TRUE(Has(run.err, c.message)) << run.err;
  }
}

}  // namespace
