#include "upgrade/helper/Replacement.h"

#include <algorithm>

#include "upgrade/helper/UpgradeFiles.h"

namespace telvix {

namespace {

struct TCommandLine {
  std::string programPath;
  std::string parameters;
  bool external = false;
  std::vector<std::string> downloads;
};

// Each value is an argument of its own, so no character of the program's path can cut it.
TCommandLine ParseArguments(const std::vector<std::string>& arguments) {
  TCommandLine line;
  line.programPath = arguments.front();
  if (arguments.size() < 2) return line;
  std::string restart = arguments[1];
  if (restart.starts_with('+')) restart.erase(0, 1);
  line.external = !restart.empty() && restart.back() == '1';
  if (!restart.empty()) restart.pop_back();  // the method digit
  line.parameters = restart;
  line.downloads.assign(arguments.begin() + 2, arguments.end());
  return line;
}

// The final name of a download named on the command line; empty when it is none to install.
std::string FinalNameOf(const std::string& download) {
  if (download.size() <= kDownloadSuffix.size() || !download.ends_with(kDownloadSuffix)) return {};
  std::string finalName = download.substr(0, download.size() - kDownloadSuffix.size());
  return IsInstallableName(finalName) ? finalName : std::string();
}

}  // namespace

TReplacementOutcome RunReplacement(const std::vector<std::string>& arguments,
                                   os::IReplacementSystem& system,
                                   std::chrono::milliseconds programEndLimit) {
  TReplacementOutcome outcome;
  if (arguments.empty()) {
    system.ShowInformation(kHelperCaption, kHelperText);
    return outcome;
  }
  const TCommandLine line = ParseArguments(arguments);
  std::string programPath = line.programPath;
  const std::size_t lastSeparator = programPath.rfind(system.Separator());
  const std::string folder =
      lastSeparator == std::string::npos ? std::string() : programPath.substr(0, lastSeparator + 1);

  std::string programName;
  if (system.FileExists(programPath)) {
    programName = system.ActualFileName(programPath);
    if (!system.WaitUntilProgramEnded(programPath, programEndLimit)) {
      // The program still runs: nothing is moved.
      outcome.waitedTooLong = true;
      return outcome;
    }
  } else {
    programName = programPath.substr(lastSeparator == std::string::npos ? 0 : lastSeparator + 1);
  }

  bool programUpdated =
      std::find(line.downloads.begin(), line.downloads.end(),
                programName + std::string(kDownloadSuffix)) != line.downloads.end();
  bool setupFound = false;
  std::string savedProgramPath;
  std::string previousProgram;  // the replaced program under its second name, until it is safe
  for (const std::string& file : line.downloads) {
    std::string finalName = FinalNameOf(file);
    if (finalName.empty()) {
      outcome.refused.push_back(file);
      continue;
    }
    const std::string source = folder + file;
    if (!system.FileExists(source)) {  // gone, or not a plain file: nothing to install
      outcome.failed.push_back(source);
      continue;
    }
    if (!programUpdated && system.IsProgramImage(source, finalName)) {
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
    const bool isSetup = line.external && target == programPath;
    system.MarkInstalled(source, target == programPath || finalName == programName, isSetup);
    const bool replacesProgram =
        target == line.programPath && previousProgram.empty() && system.FileExists(target);
    if (replacesProgram) {
      const std::string copy = target + std::string(kPreviousProgramSuffix);
      if (system.KeepCopy(target, copy)) previousProgram = copy;
    }
    if (!system.ReplaceFile(source, target)) {
      outcome.failed.push_back(source);
      if (replacesProgram && !previousProgram.empty()) {
        system.Delete(previousProgram);
        previousProgram.clear();
      }
      continue;
    }
    outcome.moved.push_back(target);
  }

  // Starts the program; when the new one cannot be started, the previous one is put back and
  // started as it was, without the restart parameters: for it, nothing was upgraded.
  const auto startProgram = [&] {
    const long process = system.Start(line.programPath, line.parameters);
    outcome.started.push_back(line.programPath);
    if (previousProgram.empty()) return;
    if (process == 0 && system.ReplaceFile(previousProgram, line.programPath)) {
      outcome.restored = true;
      system.Start(line.programPath, std::string());
      outcome.started.push_back(line.programPath);
    } else if (process != 0) {
      system.Delete(previousProgram);
    }
  };

  if (line.external && setupFound) {
    const long process = system.Start(programPath, line.parameters);
    outcome.started.push_back(programPath);
    if (process != 0) system.WaitForExit(process);
    system.Delete(programPath);
    programPath = savedProgramPath;
  }
  startProgram();
  return outcome;
}

}  // namespace telvix
