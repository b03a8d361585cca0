// When the desktop has no program for an address the user chose (no player for a station's
// stream, no browser for a page), the user is told so instead of nothing happening. These wrap
// the desktop shell and the stream hand-off the windows use and pass every call on unchanged.
#pragma once

#include <functional>
#include <string>

#include "os/Shell.h"
#include "os/StreamHandoff.h"

namespace telvix {

// Shows a notice text to the user; on the user-interface thread.
using TTellUser = std::function<void(const std::string& text)>;

// The notice for a stream address no player is registered for, naming its kind of stream.
std::string NoPlayerText(const std::string& address);
// The notice for a page or other address no program is registered for.
std::string NoHandlerText(const std::string& address);

class TNoticingShell : public os::IShell {
 public:
  TNoticingShell(os::IShell& shell, TTellUser tell) : shell_(shell), tell_(std::move(tell)) {}
  os::OpenResult Open(const std::string& target) override;
  void Run(const std::string& commandLine) override { shell_.Run(commandLine); }
  std::string DefaultCommandForExtension(const std::string& extension) override {
    return shell_.DefaultCommandForExtension(extension);
  }

 private:
  os::IShell& shell_;
  TTellUser tell_;
};

class TNoticingHandoff : public os::IStreamHandoff {
 public:
  TNoticingHandoff(os::IStreamHandoff& handoff, TTellUser tell)
      : handoff_(handoff), tell_(std::move(tell)) {}
  os::OpenResult Navigate(int slot, const std::string& address) override;

 private:
  os::IStreamHandoff& handoff_;
  TTellUser tell_;
};

}  // namespace telvix
