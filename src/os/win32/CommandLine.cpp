#include "os/win32/CommandLine.h"

namespace os::win32 {

std::wstring QuoteArgument(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    return argument;
  }
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote itself escaped; elsewhere they are
    // taken literally.
    if (c == L'"') {
      quoted.append(backslashes * 2 + 1, L'\\');
    } else {
      quoted.append(backslashes, L'\\');
    }
    backslashes = 0;
    quoted.push_back(c);
  }
  // Before the closing quote they are doubled too, so that it stays a closing quote.
  quoted.append(backslashes * 2, L'\\');
  quoted.push_back(L'"');
  return quoted;
}

std::wstring BuildCommandLine(const std::wstring& program, const std::vector<std::wstring>& args) {
  // A path cannot hold a quote, so plain quotes around it always read back as the path.
  std::wstring line = L"\"" + program + L"\"";
  for (const std::wstring& arg : args) {
    line += L' ';
    line += QuoteArgument(arg);
  }
  return line;
}

ProgramAndRest SplitProgram(const std::wstring& commandLine) {
  std::size_t i = commandLine.find_first_not_of(L" \t");
  if (i == std::wstring::npos) return {};
  ProgramAndRest result;
  if (commandLine[i] == L'"') {
    const std::size_t close = commandLine.find(L'"', i + 1);
    result.program = commandLine.substr(i + 1, close == std::wstring::npos ? close : close - i - 1);
    i = close == std::wstring::npos ? commandLine.size() : close + 1;
  } else {
    const std::size_t end = commandLine.find_first_of(L" \t", i);
    result.program = commandLine.substr(i, end == std::wstring::npos ? end : end - i);
    i = end == std::wstring::npos ? commandLine.size() : end;
  }
  const std::size_t rest = commandLine.find_first_not_of(L" \t", i);
  if (rest != std::wstring::npos) result.rest = commandLine.substr(rest);
  return result;
}

}  // namespace os::win32
