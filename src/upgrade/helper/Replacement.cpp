#include "upgrade/helper/Replacement.h"

namespace telvix {

namespace {

constexpr std::string_view kTemporarySuffix = ".uTMP";

struct TCommandLine {
  std::string programPath;
  std::string parameters;
  bool external = false;
};

TCommandLine ParseArguments(const std::vector<std::string>& arguments) {
  std::string joined;
  for (const std::string& a : arguments) joined += (joined.empty() ? "" : " ") + a;
  TCommandLine line;
  line.external = !joined.empty() && joined.back() == '1';
  const std::size_t plus = joined.find('+');
  if (plus == std::string::npos) {
    line.programPath = joined;
    return line;
  }
  const std::string after = joined.substr(plus + 1);
  line.parameters = after.empty() ? after : after.substr(0, after.size() - 1);
  line.programPath = joined.substr(0, plus);
  if (!line.programPath.empty() && line.programPath.back() == ' ') line.programPath.pop_back();
  return line;
}

}  // namespace

TReplacementOutcome RunReplacement(const std::vector<std::string>& arguments,
                                   IReplacementSystem& system,
                                   std::chrono::milliseconds programEndLimit) {
  TReplacementOutcome outcome;
  if (arguments.empty()) {
    system.ShowInformation(kHelperCaption, kHelperText);
    return outcome;
  }
  TCommandLine line = ParseArguments(arguments);
  std::string programPath = line.programPath;
  const std::size_t lastSeparator = programPath.rfind(system.Separator());
  const std::string folder =
      lastSeparator == std::string::npos ? std::string() : programPath.substr(0, lastSeparator + 1);

  std::string programName;
  if (system.FileExists(programPath)) {
    programName = system.ActualFileName(programPath);
    if (!system.WaitUntilProgramEnded(programPath, programEndLimit)) {
      // The program still runs: leave the downloads for the next upgrade.
      outcome.waitedTooLong = true;
      return outcome;
    }
  } else {
    programName = programPath.substr(lastSeparator == std::string::npos ? 0 : lastSeparator + 1);
  }

  bool programUpdated = system.FileExists(programPath + std::string(kTemporarySuffix));
  bool setupFound = false;
  std::string savedProgramPath;
  for (const std::string& file : system.ListFiles(folder, std::string(kTemporarySuffix))) {
    std::string finalName = file.substr(0, file.size() - kTemporarySuffix.size());
    if (!programUpdated && system.IsProgramImage(folder + file, finalName)) {
      if (line.external) {
        savedProgramPath = programPath;
        programPath = folder + finalName;
        setupFound = true;
      } else {
        finalName = programName;  // the downloaded program replaces this one, whatever its name
      }
      programUpdated = true;
    }
    const std::string target = folder + finalName;
    if (!system.ReplaceFile(folder + file, target)) {
      outcome.failed.push_back(folder + file);
      continue;
    }
    outcome.moved.push_back(target);
    const bool isSetup = line.external && target == programPath;
    system.MarkInstalled(target, target == programPath || finalName == programName, isSetup);
  }

  const long process = system.Start(programPath, line.parameters);
  outcome.started.push_back(programPath);
  if (line.external && setupFound) {
    if (process != 0) system.WaitForExit(process);
    system.Delete(programPath);
    programPath = savedProgramPath;
    system.Start(programPath, line.parameters);
    outcome.started.push_back(programPath);
  }
  return outcome;
}

}  // namespace telvix
