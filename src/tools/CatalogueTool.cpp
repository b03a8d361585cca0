/*
 * Routes the first argument to the check, import or probe command, or prints help or the version,
 * and turns exceptions into exit statuses. TUsageError gives 2 with a pointer to the matching
 * help, TToolError gives 1, and any other std::exception gives 1 as an unexpected failure. No path
 * here returns kExitInterrupted.
 */
#include "tools/CatalogueTool.h"

#include <array>
#include <string_view>

#include "tools/CommandLine.h"

namespace telvix::tool {

namespace {

constexpr std::string_view kHelp = R"(Usage: telvix-catalogue COMMAND [OPTIONS]

Tools for the people who maintain the station catalogue of 网络电视Telvix.

Commands:
  check [FILE | --built-in]
                          check a catalogue file and print its count tables
  import PLAYLIST --into "MENU/GROUP[/SUBGROUP]" [--shell] [--dry-run]
         [--catalogue FILE] [--output FILE]
                          add the stations of an M3U or PLS playlist to a group
  import --directory FIELD:VALUE --into "MENU/GROUP" [--order votes|name] [--limit N]
         [--server URL] [--dry-run] [--catalogue FILE] [--output FILE]
                          add working stations from an Internet-radio directory
  probe [FILE | --built-in] [--menu MENU] [--timeout SECONDS] [--jobs N]
        [--per-host N] [--json OUT] [--mark-hidden]
                          check which stream and page addresses answer

Without a catalogue named, the commands work on your own catalogue,
$XDG_CONFIG_HOME/telvix/catalogue.json (else ~/.config/telvix/catalogue.json), which the
program uses in place of its built-in one. check, import and probe --mark-hidden make it
from the built-in catalogue the first time; each change keeps the version before it as
catalogue.json.bak. --built-in reads the catalogue built into this program.
"telvix-catalogue COMMAND --help" tells more about each command.

Exit status: 0 success, 1 problems found or the command refused, 2 a mistake in the
command line, 130 interrupted.
)";

}  // namespace

int RunCatalogueTool(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                     const TToolContext& context) {
  // With no arguments, the usage goes to `err` and the status is 2, whereas an explicit request
  // for help prints to `out` with 0.
  if (args.empty()) {
    err << kHelp;
    return kExitUsage;
  }
  const std::string& command = args[0];
  const auto rest = args.subspan(1);
  try {
    if (command == "-h" || command == "--help" || command == "help") {
      if (command == "help" && !rest.empty()) {
        // "help check" becomes "check --help", so the command's own help is printed. Arguments
        // after the first are ignored.
        const std::array<std::string, 2> forward = {rest[0], "--help"};
        return RunCatalogueTool(forward, out, err, context);
      }
      out << kHelp;
      return kExitOk;
    }
    if (command == "--version") {
      out << "telvix-catalogue " << TELVIX_VERSION << '\n';
      return kExitOk;
    }
    if (command == "check") return RunCheck(rest, out, err);
    if (command == "import") return RunImport(rest, out, err);
    if (command == "probe") return RunProbe(rest, out, err, context);
    // Thrown inside the try so that it takes the usage-error path below.
    throw TUsageError("unknown command \"" + command + "\"");
  } catch (const TUsageError& e) {
    // The hint names a command's own help only for the three known commands. "frob" gets "Try
    // \"telvix-catalogue --help\"".
    err << "telvix-catalogue: " << e.what() << "\nTry \"telvix-catalogue "
        << (command == "check" || command == "import" || command == "probe" ? command + " " : "")
        << "--help\".\n";
    return kExitUsage;
  } catch (const TToolError& e) {
    err << "telvix-catalogue: " << e.what() << '\n';
    return kExitProblems;
  } catch (const std::exception& e) {
    // Nothing was written: every file is replaced only after its content is complete.
    err << "telvix-catalogue: unexpected failure: " << e.what() << '\n';
    return kExitProblems;
  }
}

}  // namespace telvix::tool
