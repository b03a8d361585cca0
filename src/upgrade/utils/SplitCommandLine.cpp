// Splitting a command line as registered for a file type into the program and its parameters.
#include "upgrade/utils/TextUtils.h"
#include "upgrade/utils/nvUtils.h"

namespace telvix {

namespace {

// Both separators count, so that Windows and Linux command lines split alike.
constexpr std::string_view kPathDelimiters = "\\/:";

std::size_t NameStart(std::string_view path) {
  const std::size_t delimiter = path.find_last_of(kPathDelimiters);
  return delimiter == std::string_view::npos ? 0 : delimiter + 1;
}

// From the last "." of the file-name part to the end; empty when there is none.
std::string_view FileExtension(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || dot < NameStart(path)) return {};
  return path.substr(dot);
}

void RemoveQuotes(std::string& text, int count) {
  for (int i = 0; i < count; ++i) {
    const std::size_t quote = text.find('"');
    if (quote == std::string::npos) return;
    text.erase(quote, 1);
  }
}

// A command line whose program is enclosed in quotes; false when there is no closing quote
// (the opening one has been removed all the same).
bool SplitQuoted(std::string& command, std::string& parameters) {
  const std::size_t first = command.find('"');
  if (first == std::string::npos) return false;
  command.erase(first, 1);
  const std::size_t second = command.find('"', first);
  if (second == std::string::npos) return false;
  command.erase(second, 1);
  if (first == 0) {
    parameters = std::string(text::Trim(std::string_view(command).substr(second)));
    RemoveQuotes(parameters, 2);
    command.resize(second);
  } else {
    parameters = command.substr(first);
    command.resize(first - 1);
  }
  return true;
}

// Splits at the first separator that yields parameters without losing a file extension.
void SplitAtSeparator(std::string& command, std::string& parameters) {
  for (std::string_view separator : {" -", " /", " \\", ",", " %"}) {
    const std::size_t at = command.find(separator);
    if (at == std::string::npos) continue;
    const std::string head = command.substr(0, at);
    if (!FileExtension(command).empty() && FileExtension(head).empty()) continue;
    parameters = separator == "," ? command.substr(at + 1) : command.substr(at);
    command = head;
    if (!parameters.empty()) return;
  }
}

// "rundll32.exe shell32.dll,Entry %1": the program is rundll32 itself.
void SplitRundll(const std::string& original, std::string& command, std::string& parameters) {
  if (text::Upper(FileExtension(command)) != ".DLL") return;
  if (text::Upper(command).find("RUNDLL") == std::string::npos) return;
  const std::size_t nameStart = NameStart(original);
  const std::string name = original.substr(nameStart);
  const std::size_t blank = name.find(' ');
  command = original.substr(0, nameStart) + name.substr(0, blank);
  parameters = blank == std::string::npos ? std::string() : name.substr(blank + 1);
}

}  // namespace

void SplitCommandLine(std::string& command, std::string& parameters) {
  parameters.clear();
  command = std::string(text::Trim(command));
  if (command.empty()) return;
  if (!SplitQuoted(command, parameters)) {
    const std::string original = command;
    SplitAtSeparator(command, parameters);
    SplitRundll(original, command, parameters);
  }
  command = std::string(text::Trim(command));
  parameters = std::string(text::Trim(parameters));
}

}  // namespace telvix
