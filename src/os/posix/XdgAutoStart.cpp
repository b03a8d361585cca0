#include "os/posix/XdgAutoStart.h"

#include <glib.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace os::posix {

namespace {

std::string ProgramPath() {
  std::string path(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0) return {};
  path.resize(static_cast<std::size_t>(n));
  return path;
}

// An Exec value for one argument: quoted, with the characters the desktop-entry format
// reserves inside quotes escaped.
std::string QuoteExec(const std::string& path) {
  std::string out = "\"";
  for (char c : path) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

bool XdgAutoStart::Register(const std::string& name) {
  const std::string program = ProgramPath();
  if (program.empty()) return false;
  const std::string folder = std::string(g_get_user_config_dir()) + "/autostart";
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) return false;
  const std::string file = folder + "/" + name + ".desktop";
  const std::string temporary = file + ".new";
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << "[Desktop Entry]\nType=Application\nName=网络电视Telvix\nExec=" << QuoteExec(program)
        << "\nIcon=telvix\nTerminal=false\nX-GNOME-Autostart-enabled=true\n";
    if (!out.flush()) return false;
  }
  // Replace the entry as a whole, so a failed write never leaves half of one.
  return std::rename(temporary.c_str(), file.c_str()) == 0;
}

}  // namespace os::posix
