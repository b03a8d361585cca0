// The routines that reach the operating system, through the platform's services.
#include <cmath>

#include "upgrade/utils/nvUtils.h"

namespace telvix {

namespace {

// Whole seconds since 1970 of a TDateTime; empty when it has no such form.
std::optional<std::int64_t> UnixSeconds(TDateTime t) {
  const double seconds = std::floor((t - kUnixEpoch) * 86400.0 + 0.5);
  if (!std::isfinite(seconds) || std::fabs(seconds) > 1e15) return std::nullopt;
  return static_cast<std::int64_t>(seconds);
}

// The DOS form of a local date-time, as a UTC instant; empty to keep the file's time.
std::optional<std::int64_t> FileTimeOf(os::ITimeZone& zone, TDateTime local) {
  if (local == -1) return std::nullopt;
  const std::optional<TDateTime> dos = ToDosResolution(local);
  if (!dos) return std::nullopt;
  return UnixSeconds(LocalToUTC(zone, *dos));
}

}  // namespace

TDateTime UTCToLocal(os::ITimeZone& zone, TDateTime t) {
  const std::optional<std::int64_t> seconds = UnixSeconds(t);
  if (!seconds) return t;
  return t + static_cast<double>(zone.LocalUtcOffset(*seconds)) / 86400.0;
}

TDateTime LocalToUTC(os::ITimeZone& zone, TDateTime t) {
  // The offset in force at the instant itself: one correction step after a first guess settles
  // it everywhere but inside the hour that a clock change skips or repeats.
  const std::optional<std::int64_t> local = UnixSeconds(t);
  if (!local) return t;
  std::int64_t utc = *local - zone.LocalUtcOffset(*local);
  utc = *local - zone.LocalUtcOffset(utc);
  return static_cast<double>(utc) / 86400.0 + kUnixEpoch;
}

TDateTime ParseHTTPDate(os::ITimeZone& zone, std::string_view text) {
  const TDateTime utc = ParseHTTPDateUTC(text);
  return utc == 0 ? 0 : UTCToLocal(zone, utc);
}

bool SetFileTimes(const os::Platform& platform, const std::string& fileName, TDateTime creation,
                  TDateTime lastWrite, TDateTime lastAccess) {
  os::ITimeZone& zone = *platform.timeZone;
  return platform.files->SetFileTimes(fileName, FileTimeOf(zone, creation),
                                      FileTimeOf(zone, lastWrite), FileTimeOf(zone, lastAccess));
}

std::string GetTempDirectory(os::IFiles& files) {
  std::string folder = files.TempFolder();
  if (!DirectoryExists(folder)) folder = files.ProgramFolder();
  return folder;
}

bool HasNetworkAddress(os::INetwork& network) { return HasUsableInterface(network.Interfaces()); }

bool IsOnline(os::INetwork& network) { return HasNetworkAddress(network); }

std::string GetDefaultBrowser(os::IShell& shell, const std::string& extension) {
  if (extension.empty() || extension == ".") return {};
  std::string command = shell.DefaultCommandForExtension(extension);
  std::string parameters;
  SplitCommandLine(command, parameters);
  return command;
}

void OpenURL(const os::Platform& platform, const std::string& url, bool useDefaultBrowser) {
  const std::string full = WithDefaultScheme(url);
  if (useDefaultBrowser) {
    const std::string browser = GetDefaultBrowser(*platform.shell, ".html");
    if (!browser.empty()) {
      platform.processes->Start(browser, {full});
      return;
    }
  }
  platform.shell->Open(full);
}

}  // namespace telvix
