// Checks whether stream and page addresses answer: a TCP connection for mms and mmst, an RTSP
// OPTIONS request for rtsp, an HTTP GET (status, content type, first bytes) for http and https.
// Each probe is bounded in time; probes run side by side, a bounded number at once and at most
// a few to any one host.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/LaunchAction.h"

namespace telvix::tool {

enum class TProbeMethod {
  kConnect,     // mms, mmst: the server accepts a TCP connection
  kRtsp,        // rtsp: a TCP connection, and an OPTIONS request where the server answers it
  kHttpStream,  // a playlist or a stream is expected: an HTML page counts as broken
  kHttpPage,    // a web page is expected
};

enum class TProbeOutcome { kNotProbed, kAlive, kDead, kTimeout };

struct TProbeRequest {
  std::string url;  // as stored in the catalogue
  TProbeMethod method = TProbeMethod::kConnect;
};

struct TProbeResult {
  TProbeOutcome outcome = TProbeOutcome::kNotProbed;
  std::string detail;  // what was seen: "HTTP 404", "connection refused", …
  long status = 0;     // the HTTP or RTSP status, 0 when none arrived
  std::string contentType;
  double seconds = 0;
};

struct TProbeLimits {
  double timeoutSeconds = 5;  // for one probe, from name lookup to the first bytes
  int jobs = 8;               // probes at once
  int perHost = 2;            // probes at once to one host
  long maxRedirects = 3;
};

struct TProbeRun {
  std::vector<TProbeResult> results;  // one per request, in request order
  bool interrupted = false;           // `stop` was set; the rest are kNotProbed
  double seconds = 0;
};

// How an action's target is probed; nothing for targets this tool does not probe (mailto,
// command lines, other schemes).
std::optional<TProbeMethod> ProbeMethodFor(TLaunchKind kind, std::string_view target);

// Whether the first bytes of an answer are an HTML page rather than a playlist or media data.
bool LooksLikeHtml(std::string_view firstBytes, std::string_view contentType);

// Runs every probe on the calling thread (libcurl's multi interface) and returns when all have
// finished or `stop` was set. `progress(done, total)` is called after each finished probe and a
// few times a second.
TProbeRun ProbeAll(const std::vector<TProbeRequest>& requests, const TProbeLimits& limits,
                   const std::atomic<bool>* stop,
                   const std::function<void(std::size_t, std::size_t)>& progress);

}  // namespace telvix::tool
