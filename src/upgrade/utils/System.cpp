// The routines that reach the operating system, through os/.
#include <cmath>

#include "os/Desktop.h"
#include "os/Files.h"
#include "os/TimeZone.h"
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
std::optional<std::int64_t> FileTimeOf(TDateTime local) {
  if (local == -1) return std::nullopt;
  const std::optional<TDateTime> dos = ToDosResolution(local);
  if (!dos) return std::nullopt;
  return UnixSeconds(LocalToUTC(*dos));
}

}  // namespace

TDateTime UTCToLocal(TDateTime t) {
  const std::optional<std::int64_t> seconds = UnixSeconds(t);
  if (!seconds) return t;
  return t + static_cast<double>(os::LocalUtcOffset(*seconds)) / 86400.0;
}

TDateTime LocalToUTC(TDateTime t) {
  // The offset in force at the instant itself: one correction step after a first guess settles
  // it everywhere but inside the hour that a clock change skips or repeats.
  const std::optional<std::int64_t> local = UnixSeconds(t);
  if (!local) return t;
  std::int64_t utc = *local - os::LocalUtcOffset(*local);
  utc = *local - os::LocalUtcOffset(utc);
  return static_cast<double>(utc) / 86400.0 + kUnixEpoch;
}

TDateTime ParseHTTPDate(std::string_view text) {
  const TDateTime utc = ParseHTTPDateUTC(text);
  return utc == 0 ? 0 : UTCToLocal(utc);
}

bool SetFileTimes(const std::string& fileName, TDateTime creation, TDateTime lastWrite,
                  TDateTime lastAccess) {
  return os::SetFileTimes(fileName, FileTimeOf(creation), FileTimeOf(lastWrite),
                          FileTimeOf(lastAccess));
}

std::string GetTempDirectory() {
  std::string folder = os::TempFolder();
  if (!DirectoryExists(folder)) folder = os::ExecutableFolder();
  return folder;
}

bool HasNetworkAddress() { return HasUsableInterface(os::NetworkInterfaces()); }

bool IsOnline() { return HasNetworkAddress(); }

std::string GetDefaultBrowser(const std::string& extension) {
  if (extension.empty() || extension == ".") return {};
  std::string command = os::DefaultCommandForExtension(extension);
  std::string parameters;
  SplitCommandLine(command, parameters);
  return command;
}

void OpenURL(const std::string& url, bool useDefaultBrowser) {
  const std::string full = WithDefaultScheme(url);
  if (useDefaultBrowser) {
    const std::string browser = GetDefaultBrowser(".html");
    if (!browser.empty()) {
      os::StartProgram(browser, full);
      return;
    }
  }
  os::OpenWithDesktop(full);
}

}  // namespace telvix
