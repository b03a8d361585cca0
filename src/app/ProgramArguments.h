// The program's command line: "--version" and "--help" print and end the program, an unknown
// option is refused, and anything else is handed on as it always was — the first parameter
// ("/afterupgrade" when the upgrade helper restarts the program) goes to StartOptions.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace telvix {

struct ProgramArguments {
  enum class Action {
    Run,  // start the program
    PrintVersion,
    PrintHelp,
    Refuse,  // an unknown option: say so and end with exit code 2
  };
  Action action = Action::Run;
  std::string firstParameter;  // the first argument that is not an option
  std::string refused;         // the unknown option
};

// `args` without the program's name. An option is an argument that starts with "-" (but is not
// "-" alone) before a "--"; "-h" is "--help". The first option decides.
ProgramArguments ParseProgramArguments(std::span<const std::string> args);

// The usage text "--help" prints, in Chinese and English.
std::string_view ProgramUsage();

}  // namespace telvix
