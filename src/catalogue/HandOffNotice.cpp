/*
 * Builds the notices the user sees when the desktop has no program for an address, and the two
 * wrappers that pass each call on. Each wrapper shows a notice only when the result is NoHandler,
 * and then only if a tell function was given. The result goes back to the caller unchanged.
 */
#include "catalogue/HandOffNotice.h"

#include <cctype>

namespace telvix {

namespace {

// The address's scheme in lower case ("mms"); empty when it has none.
std::string SchemeOf(const std::string& address) {
  // A colon at the start or no colon at all means there is no scheme. For example, ":x" and "host"
  // both give an empty scheme.
  const std::size_t colon = address.find(':');
  if (colon == std::string::npos || colon == 0) return {};
  std::string scheme;
  for (char c : address.substr(0, colon)) {
    // Converting to unsigned char keeps isalnum and tolower defined for bytes above 127.
    const auto u = static_cast<unsigned char>(c);
    // Any character other than a letter, a digit, '+', '-' or '.' means the whole address has no
    // scheme. For example, "my file:x" gives an empty result.
    if (std::isalnum(u) == 0 && c != '+' && c != '-' && c != '.') return {};
    scheme += static_cast<char>(std::tolower(u));
  }
  return scheme;
}

}  // namespace

std::string NoPlayerText(const std::string& address) {
  const std::string scheme = SchemeOf(address);
  // An empty scheme puts a generic word where the scheme's name would go.
  return "没有可以播放 " + (scheme.empty() ? std::string("这种") : scheme) +
         " 流的播放器。\n请先安装一个能播放网络电视和广播的媒体播放器，再选这个电台。";
}

std::string NoHandlerText(const std::string& address) {
  const std::string scheme = SchemeOf(address);
  // Web and mail addresses get their own advice; every other scheme falls through to the generic
  // text.
  if (scheme == "http" || scheme == "https") {
    return "没有可以打开网页的浏览器。\n请先安装一个网页浏览器。";
  }
  if (scheme == "mailto") return "没有可以写邮件的程序。\n请先安装一个邮件程序。";
  return "没有可以打开 " + (scheme.empty() ? std::string("这种") : scheme) +
         " 地址的程序。\n请先安装一个可以打开这种地址的程序。";
}

os::OpenResult TNoticingShell::Open(const std::string& target) {
  const os::OpenResult result = shell_.Open(target);
  if (result == os::OpenResult::NoHandler && tell_) tell_(NoHandlerText(target));
  return result;
}

os::OpenResult TNoticingHandoff::Navigate(int slot, const std::string& address) {
  const os::OpenResult result = handoff_.Navigate(slot, address);
  if (result == os::OpenResult::NoHandler && tell_) tell_(NoPlayerText(address));
  return result;
}

}  // namespace telvix
