#include "tools/TextEncoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>

#include "text/Utf8.h"
#include "tools/CommandLine.h"

namespace telvix::tool {

namespace {

// A conversion descriptor that is closed with its owner.
class TIconv {
 public:
  TIconv(const char* to, const char* from) : cd_(::iconv_open(to, from)) {}
  TIconv(const TIconv&) = delete;
  TIconv& operator=(const TIconv&) = delete;
  ~TIconv() {
    if (ok()) ::iconv_close(cd_);
  }
  // iconv_open reports failure as (iconv_t)-1.
  bool ok() const { return reinterpret_cast<std::intptr_t>(cd_) != -1; }
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

}  // namespace

std::string DecodeUtf8OrGbk(std::string_view bytes) {
  if (IsValidUtf8(bytes)) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    return std::string(bytes);
  }
  TIconv cd("UTF-8", "GBK");
  if (!cd.ok()) throw TToolError("this system cannot convert GBK text (iconv has no GBK)");
  std::string out;
  std::string input(bytes);
  char* in = input.data();
  std::size_t inLeft = input.size();
  char buffer[4096];
  while (inLeft > 0) {
    char* o = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t r = ::iconv(cd.get(), &in, &inLeft, &o, &outLeft);
    out.append(buffer, sizeof buffer - outLeft);
    if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
      throw TToolError("the playlist is neither UTF-8 nor GBK text (at byte " +
                       std::to_string(input.size() - inLeft) + ")");
    }
  }
  return out;
}

}  // namespace telvix::tool
