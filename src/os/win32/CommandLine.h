// Command lines as Windows programs read them: one string that the started program's runtime
// splits again (the rules of CommandLineToArgvW). Quoting here is the inverse of that split.
#pragma once

#include <string>
#include <vector>

namespace os::win32 {

// `argument` quoted so that it reads back as exactly one argument: in double quotes when it is
// empty or holds a blank, tab or quote, with backslashes doubled where a quote follows them.
std::wstring QuoteArgument(const std::wstring& argument);

// The program's path, always in quotes (an unquoted path with blanks, "C:\Program Files\x.exe",
// could start "C:\Program.exe"), then each argument quoted as one.
std::wstring BuildCommandLine(const std::wstring& program, const std::vector<std::wstring>& args);

// Splits a command line into its program and the rest, as the system reads the first word: up
// to the closing quote when it starts with one, else up to the first blank or tab. The rest
// keeps its text unchanged, without the blanks that separated it.
struct ProgramAndRest {
  std::wstring program;
  std::wstring rest;
};
ProgramAndRest SplitProgram(const std::wstring& commandLine);

}  // namespace os::win32
