// The free routines that the HTTP component and the upgrade controller share: URL splitting,
// version comparison, HTTP dates, progress percentages, command-line splitting and a few file,
// network, browser and application helpers. All are stateless and none throws: failures come
// back as the documented result (false, 0, -1 or empty). Text is UTF-8.
//
// The routines that need the operating system take the platform's service they use (os/);
// the rest are plain text and arithmetic.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "os/Files.h"
#include "os/Network.h"
#include "os/Platform.h"
#include "os/TimeZone.h"

namespace ui {
class TApplication;
}

namespace telvix {

// Days since 30 December 1899; the fraction is the time of day. 0 means "no date" wherever a
// date comes from an HTTP header.
using TDateTime = double;
inline constexpr TDateTime kUnixEpoch = 25569.0;  // 1 January 1970

// --- URLs ---------------------------------------------------------------------------------

// The largest length of each part of a cracked URL (the buffer capacities of the classic
// interface, less the terminating zero). A part that does not fit makes cracking fail.
inline constexpr std::size_t kMaxSchemeLength = 32;
inline constexpr std::size_t kMaxHostLength = 256;
inline constexpr std::size_t kMaxUserLength = 128;
inline constexpr std::size_t kMaxPasswordLength = 128;
inline constexpr std::size_t kMaxPathLength = 2048;
inline constexpr std::size_t kMaxExtraLength = 2048;

struct TUrlParts {
  std::string scheme;      // as written, e.g. "http"
  std::string host;        // an IPv6 literal keeps its brackets
  std::string path;        // percent escapes decoded; starts with "/" unless empty
  std::string user;        // percent escapes decoded
  std::string password;    // percent escapes decoded
  std::string extra;       // "?query" and/or "#fragment", escapes decoded
  std::uint16_t port = 0;  // the URL's port, or the scheme's default (http 80, https 443,
                           // ftp 21, gopher 70; 0 for any other scheme)
};

// Splits `url`; "http://" is put in front when it contains no "://". Empty when the URL is
// malformed (bad scheme or port) or a part is longer than its limit above.
std::optional<TUrlParts> CrackURL(std::string_view url);
// The same with the out parameters of the classic interface; they are assigned only on success.
bool CrackURL(std::string_view url, std::string& scheme, std::string& host, std::string& path,
              std::string& user, std::string& password, std::string& extra, std::uint16_t& port);
// The host part of `url`; empty when it cannot be cracked.
std::string ExtractURLHost(std::string_view url);
// The text after the last slash, backslash or colon: "http://h/dir/file.exe?x" gives
// "file.exe?x"; a URL ending in a slash gives "".
std::string ExtractURLFileName(std::string_view url);
// "http://" in front of `url` when it contains no "://".
std::string WithDefaultScheme(std::string_view url);

// --- numbers and versions -------------------------------------------------------------------

// part * 100 / whole rounded to the nearest integer (ties to even), as its low byte: 300 gives
// 44. 0 when whole is 0 or the value is not finite or out of the 64-bit range.
std::uint8_t Percent(double part, double whole);

// The first four dot-separated parts; missing ones are "0": "5.0" gives 5, 0, 0, 0.
std::array<std::string, 4> SplitVersion(std::string_view version);
// 1, 0 or -1. Parts compare as numbers; when a part of either side is not a number the whole
// strings decide, byte by byte.
int CompareVersions(std::string_view v1, std::string_view v2);

// --- command lines --------------------------------------------------------------------------

// Splits a registered command line into the program (left in `command`) and its parameters.
// Pure text: quotes, then the separators " -", " /", " \", ",", " %" (the last only when no
// file extension is lost), and the "rundll32 x.dll,Entry" form.
void SplitCommandLine(std::string& command, std::string& parameters);

// --- dates ----------------------------------------------------------------------------------

// The calendar date and time of day as a TDateTime; empty when invalid.
std::optional<TDateTime> EncodeDateTime(int year, int month, int day, int hour = 0, int minute = 0,
                                        int second = 0);
struct TDateTimeParts {
  int year, month, day, hour, minute, second;
};
// Whole seconds (truncated); empty when outside years 1..9999.
std::optional<TDateTimeParts> DecodeDateTime(TDateTime t);

// An HTTP date (RFC 1123, RFC 850 or asctime form, with "GMT" or a "+hhmm" offset) as UTC;
// 0 when it is no valid date.
TDateTime ParseHTTPDateUTC(std::string_view text);
// The same in local time.
TDateTime ParseHTTPDate(os::ITimeZone& zone, std::string_view text);
// Local time of the UTC instant `t`, with the local zone's offset in force at that instant
// (the system's time-zone data; TZ is honoured).
TDateTime UTCToLocal(os::ITimeZone& zone, TDateTime t);
// The UTC instant of the local time `t`.
TDateTime LocalToUTC(os::ITimeZone& zone, TDateTime t);

// A date-time in a DOS date and time: 2-second resolution, years 1980 to 2107. The result is a
// TDateTime again; empty when the value has no DOS form.
std::optional<TDateTime> ToDosResolution(TDateTime t);

// --- files and folders ----------------------------------------------------------------------

bool DirectoryExists(const std::string& path);
// The size of a file; -1 when it does not exist or is not a regular file.
std::int64_t GetFileSize64(const std::string& fileName);
// Sets the file's times, each given in local time; -1 keeps a time. Each is taken to DOS
// resolution first and left alone when it has no DOS form. False when the file cannot be
// opened or the times cannot be written. Linux keeps no creation time: that one is ignored.
bool SetFileTimes(const os::Platform& platform, const std::string& fileName, TDateTime creation,
                  TDateTime lastWrite, TDateTime lastAccess);
// A folder for the upgrade's temporary files, with a trailing separator: the user's private
// temporary folder, or the running program's folder when that does not exist.
std::string GetTempDirectory(os::IFiles& files);

// --- network, browser, resources, application -----------------------------------------------

// Whether any interface that is up, not loop-back, has an address.
bool HasUsableInterface(const std::vector<os::NetworkInterface>& interfaces);
bool HasNetworkAddress(os::INetwork& network);
// Linux has no dial-up registry switch: online means HasNetworkAddress.
bool IsOnline(os::INetwork& network);

// The program registered to open files of `extension` (".html"); empty when none is known.
std::string GetDefaultBrowser(os::IShell& shell, const std::string& extension);
// Opens `url` ("http://" put in front when "://" is missing): with the default browser when
// asked and one is known, otherwise with the desktop's handler for the URL.
void OpenURL(const os::Platform& platform, const std::string& url, bool useDefaultBrowser);

// Writes the embedded resource `name` (os/Resources.h) to `stream` in one block. False when
// there is no stream, no such resource, an empty one, or the write fails.
bool SaveResourceToStream(std::string_view name, std::ostream* stream);

// Closes the main form through its normal close path (its OnClose runs), then terminates the
// application.
void CloseApplication(ui::TApplication& app);

}  // namespace telvix
