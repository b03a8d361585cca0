/*
 * Reads the arguments in one pass. The first non-option becomes the first parameter and later ones
 * are dropped, while the first option ends the scan with its action.
 */
#include "app/ProgramArguments.h"

namespace telvix {

ProgramArguments ParseProgramArguments(std::span<const std::string> args) {
  ProgramArguments parsed;
  bool optionsEnded = false;
  bool haveFirst = false;
  for (const std::string& arg : args) {
    // Only the first "--" ends options; a later "--" falls to the branch below and counts as a
    // parameter.
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (optionsEnded || arg == "-" || !arg.starts_with("-")) {
      if (!haveFirst) parsed.firstParameter = arg;
      haveFirst = true;
      continue;
    }
    if (arg == "--version") {
      parsed.action = ProgramArguments::Action::PrintVersion;
    } else if (arg == "--help" || arg == "-h") {
      parsed.action = ProgramArguments::Action::PrintHelp;
    } else {
      parsed.action = ProgramArguments::Action::Refuse;
      parsed.refused = arg;
    }
    // Returning at the first option means later ones are never seen: {"/afterupgrade", "-x",
    // "--help"} gives firstParameter "/afterupgrade" and Refuse with refused "-x".
    return parsed;
  }
  return parsed;
}

std::string_view ProgramUsage() {
  return "用法: telvix [选项]\n"
         "网络电视Telvix：桌面上的网络电视和广播电台选台条。\n"
         "\n"
         "  -h, --help     显示本帮助并退出\n"
         "      --version  显示版本并退出\n"
         "\n"
         "电台目录: 若有 $XDG_CONFIG_HOME/telvix/catalogue.json（默认 ~/.config/telvix/），\n"
         "程序使用它代替内置的目录；用 telvix-catalogue 检查和编辑它。\n"
         "\n"
         "Usage: telvix [OPTION]\n"
         "网络电视Telvix: a bar on the desktop for Internet television and radio stations.\n"
         "\n"
         "  -h, --help     show this help and exit\n"
         "      --version  show the version and exit\n"
         "\n"
         "Station catalogue: when $XDG_CONFIG_HOME/telvix/catalogue.json exists (by default\n"
         "~/.config/telvix/), the program uses it in place of the built-in one; telvix-catalogue\n"
         "checks and edits it.\n";
}

}  // namespace telvix
