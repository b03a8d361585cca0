// An HTTP transport that plays a script instead of a network: for each address (and method) a
// reply — its status, its headers, its body in pieces — and, where a test asks for one, a
// failure at a chosen point: no exchange at all, no response, a body that breaks off after some
// bytes, a stall that only Abort (or the test) ends. It records every request it saw and every
// set of credentials it was sent with, and counts the exchanges and the worker threads that used
// it, so that a test can wait for the work to be over instead of waiting for a while. It can
// also hand what it was not scripted for to a real transport, only to count its workers.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "os/HttpTransport.h"
#include "ui/Application.h"

namespace fake {

// One scripted answer. A plain Reply is "200 OK" with an empty body and its length announced.
struct Reply {
  enum class Failure {
    None,
    NotOpened,     // the transport cannot even set the request up: Open gives nothing
    NoResponse,    // Send fails: no server, no connection
    ReadFails,     // Read fails once `failAfter` bytes of the body went out
    StallsInSend,  // Send waits for the response until Abort (fails) or ReleaseStalls (goes on)
    StallsInRead,  // Read waits after `failAfter` bytes until Abort (fails) or ReleaseStalls
  };

  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;  // in order; names as sent
  std::vector<std::string> pieces;     // the body; each Read gives at most the rest of one piece
  bool announceLength = true;          // Content-Length from the pieces, unless a header gives one
  std::vector<std::string> redirects;  // where the request was redirected to, in order
  Failure failure = Failure::None;
  std::size_t failAfter = 0;
  // When set, a Send without exactly these server credentials gets "401" with a challenge for
  // `realm` instead of this reply.
  std::optional<os::HttpCredentials> required;
  std::string realm;

  static Reply Body(std::string body);
  static Reply Status(int status, std::string body = {});
  static Reply NoResponse();
  static Reply NotOpened();

  Reply& Header(std::string name, std::string value);
  Reply& Pieces(std::vector<std::string> parts);
  Reply& WithoutLength();  // no Content-Length: the body ends when the connection does
  Reply& StallsInSend();   // the response waits (see Failure::StallsInSend)
  Reply& ReadFailsAfter(std::size_t bytes);
  Reply& StallsInReadAfter(std::size_t bytes);
  // The request was redirected to `url` (reported as a redirect stage) before this reply came.
  Reply& RedirectedTo(std::string url);
  Reply& Protected(std::string user, std::string password, std::string realm);

  std::string WholeBody() const;
};

// A request as the transport saw it, with the credentials of each Send.
struct SeenRequest {
  os::HttpRequest request;
  std::vector<os::HttpCredentials> serverCredentials;  // one entry per Send
  std::vector<os::HttpCredentials> proxyCredentials;
  bool aborted = false;
};

class ScriptedHttp : public os::IHttpTransport {
 public:
  ScriptedHttp();
  ~ScriptedHttp() override;

  // Every later request for `url` with `method` gets `reply`, until scripted again.
  void Serve(const std::string& url, Reply reply, const std::string& method = "GET");
  // What a request no one scripted gets: "404" with an empty body unless set otherwise.
  void ServeUnscripted(Reply reply);
  // Requests no one scripted go to `transport` instead (a real one): they are recorded (without
  // their credentials) and their workers counted like the others'.
  void ForwardUnscripted(std::shared_ptr<os::IHttpTransport> transport);

  std::unique_ptr<os::IHttpExchange> Open(const os::HttpRequest& request,
                                          os::IHttpProgress* progress) override;

  // What was asked, in order, since the last ForgetRequests.
  std::vector<SeenRequest> Requests() const;
  std::vector<std::string> Urls() const;
  void ForgetRequests();
  int Opened() const;
  int Closed() const;  // exchanges given back (destroyed)

  // Stalls: how many exchanges wait now; waiting (pumping nothing) until `count` do; letting
  // every waiting one go on as scripted.
  int Stalled() const;
  bool WaitUntilStalled(int count, std::chrono::milliseconds limit = std::chrono::seconds(20));
  void ReleaseStalls();

  // Whether every worker thread that opened an exchange here has ended: its finish step ran
  // (or was dropped) and nothing of it can reach the program any more.
  bool WorkersEnded() const;
  // A counter that moves whenever something happened here (an exchange step, a worker ending)
  // or someone pokes it (the toolkit, when a worker queues a hand-off); a waiter takes its value,
  // looks at the program, and waits for it to move.
  std::uint64_t Changes() const;
  void Poke();
  // False when `deadline` passed before the counter moved beyond `seen`.
  bool WaitForChange(std::uint64_t seen, std::chrono::steady_clock::time_point deadline) const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// Runs the user-interface thread's hand-offs until `done()` holds, waiting between two looks
// for the transport or a worker to move. False when `limit` passed first: the work hangs.
template <class Done>
bool PumpUntilDone(ui::TApplication& app, ScriptedHttp& http, Done done,
                   std::chrono::milliseconds limit = std::chrono::seconds(30)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const std::uint64_t seen = http.Changes();
    app.ProcessMessages();
    if (done()) return true;
    if (!http.WaitForChange(seen, deadline)) return false;
  }
}

}  // namespace fake
