/*
 * Runs a table of argument lists through ParseProgramArguments and checks the action, first
 * parameter and refused option of each. The table fixes these rules: the first option decides the
 * action, and a non-option word is kept as the first parameter. After "--" even an option-like
 * word counts as a parameter, and a lone "-" is a word. An option carrying "=value" or an unknown
 * option is refused, and a later --help does not override that.
 */
#include "app/ProgramArguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Action = telvix::ProgramArguments::Action;

TEST(ProgramArguments, OptionsDecideAndEverythingElseIsHandedOnAsBefore) {
  struct TCase {
    std::vector<std::string> args;
    Action action;
    const char* firstParameter;
    const char* refused;
  } cases[] = {
      {{}, Action::Run, "", ""},
      // The upgrade helper's restart parameter, and any other word, as the first parameter.
      {{"/afterupgrade"}, Action::Run, "/afterupgrade", ""},
      {{"/afterupgrade", "more"}, Action::Run, "/afterupgrade", ""},
      {{"station.asx"}, Action::Run, "station.asx", ""},
      {{"-"}, Action::Run, "-", ""},
      {{"--", "--version"}, Action::Run, "--version", ""},
      {{"--version"}, Action::PrintVersion, "", ""},
      {{"--help"}, Action::PrintHelp, "", ""},
      {{"-h"}, Action::PrintHelp, "", ""},
      {{"/afterupgrade", "--help"}, Action::PrintHelp, "/afterupgrade", ""},
      {{"--bogus"}, Action::Refuse, "", "--bogus"},
      {{"-x"}, Action::Refuse, "", "-x"},
      {{"--version=1"}, Action::Refuse, "", "--version=1"},
      {{"-platform", "xcb"}, Action::Refuse, "", "-platform"},
      // The first option decides: a refused one is not hidden by a later --help.
      {{"--bogus", "--help"}, Action::Refuse, "", "--bogus"},
      {{"--version", "--bogus"}, Action::PrintVersion, "", ""},
  };
  // Every case is checked, even after an earlier one fails, because EXPECT rather than ASSERT is
  // used.
  for (const TCase& c : cases) {
    const telvix::ProgramArguments parsed = telvix::ParseProgramArguments(c.args);
    // Failures are labelled with the first argument, or "(none)" for the empty list.
    const std::string line = c.args.empty() ? "(none)" : c.args.front();
    EXPECT_EQ(parsed.action, c.action) << line;
    EXPECT_EQ(parsed.firstParameter, c.firstParameter) << line;
    EXPECT_EQ(parsed.refused, c.refused) << line;
  }
}

}  // namespace
