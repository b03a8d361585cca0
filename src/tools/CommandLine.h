// Command-line parsing for telvix-catalogue: options of the form "--name value", "--name=value"
// and "--name", positional arguments, "--" to end the options, and "-h"/"--help" anywhere.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace telvix::tool {

// A mistake in the command line: the message says what, the caller adds the usage.
class TUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Anything else that stops a command (an unreadable file, a rejected import): the message is
// shown as it is.
class TToolError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TOptionSpec {
  std::string_view name;  // without the leading "--"
  bool takesValue = false;
};

struct TParsedArgs {
  std::vector<std::string> positional;
  std::map<std::string, std::string, std::less<>> options;  // flags map to ""
  bool help = false;

  bool Has(std::string_view name) const { return options.find(name) != options.end(); }
  std::optional<std::string> Value(std::string_view name) const;
};

// Throws TUsageError for an unknown option, a missing value or an option given twice.
TParsedArgs ParseArgs(std::span<const std::string> args, std::span<const TOptionSpec> specs);

// A number of seconds in (0, 3600]; a whole number in [min, max]. Throw TUsageError.
double ParseSeconds(std::string_view option, const std::string& text);
int ParseCount(std::string_view option, const std::string& text, int min, int max);

}  // namespace telvix::tool
