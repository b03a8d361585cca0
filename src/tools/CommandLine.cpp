/*
 * Splits a command line into positional arguments and named options checked against a list of
 * specs, and turns option text into bounded numbers. ParseArgs fills a TParsedArgs whose map Has
 * and Value read afterwards, and ParseSeconds and ParseCount then check one value taken from it.
 * Every mistake becomes a TUsageError naming the option.
 */
#include "tools/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace telvix::tool {

std::optional<std::string> TParsedArgs::Value(std::string_view name) const {
  auto it = options.find(name);
  if (it == options.end()) return std::nullopt;
  return it->second;
}

TParsedArgs ParseArgs(std::span<const std::string> args, std::span<const TOptionSpec> specs) {
  TParsedArgs parsed;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" is positional, and so is every argument after "--", so even "--help" there is
    // kept as text.
    if (optionsEnded || arg == "-" || !arg.starts_with("-")) {
      parsed.positional.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg == "-h" || arg == "--help") {
      parsed.help = true;
      continue;
    }
    if (!arg.starts_with("--")) throw TUsageError("unknown option " + arg);
    const std::size_t eq = arg.find('=');
    // The name is the text between "--" and the first "=": "--limit=5" gives eq 7 and substr(2,
    // 5), which is "limit".
    const std::string name = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
    auto spec = std::find_if(specs.begin(), specs.end(),
                             [&](const TOptionSpec& s) { return s.name == name; });
    if (spec == specs.end()) throw TUsageError("unknown option --" + name);
    if (parsed.Has(name)) throw TUsageError("--" + name + " is given twice");
    std::string value;
    if (spec->takesValue) {
      if (eq != std::string::npos) {
        value = arg.substr(eq + 1);
      } else if (i + 1 < args.size()) {
        // The next argument is taken whatever it looks like, so "--into --shell" sets into to
        // "--shell".
        value = args[++i];
      } else {
        throw TUsageError("--" + name + " needs a value");
      }
    } else if (eq != std::string::npos) {
      throw TUsageError("--" + name + " takes no value");
    }
    parsed.options.emplace(name, std::move(value));
  }
  return parsed;
}

double ParseSeconds(std::string_view option, const std::string& text) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // The end pointer must reach the end of the text, so "5s" is refused; "inf" and "nan" parse but
  // fail isfinite.
  if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value) || value <= 0 ||
      value > 3600) {
    throw TUsageError("--" + std::string(option) + " needs a number of seconds, not \"" + text +
                      "\"");
  }
  return value;
}

int ParseCount(std::string_view option, const std::string& text, int min, int max) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars takes no leading blanks or "+", and a number too large for int sets ec, so "+5" and
  // "99999999999" are both refused.
  if (text.empty() || ec != std::errc() || ptr != end || value < min || value > max) {
    throw TUsageError("--" + std::string(option) + " needs a whole number from " +
                      std::to_string(min) + " to " + std::to_string(max) + ", not \"" + text +
                      "\"");
  }
  return value;
}

}  // namespace telvix::tool
