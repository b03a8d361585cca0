// Writes the upgrade's string table as a Windows resource script: every id the table holds,
// with the text LoadTableString gives for it, so that the Windows program's string resources are
// made from the very texts every other build compiles in. A build-time tool, run on the build
// machine.
//   telvix-write-string-table <output.rc>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "upgrade/lang/LanguageTables.h"

namespace {

// A resource-script string literal of UTF-8 text: quotes doubled, backslashes and control
// characters escaped (line breaks as \r and \n), the rest as it is. A plain literal, not L"…":
// the resource compiler converts a plain one from the script's code page (UTF-8) to UTF-16, but
// takes a wide one byte by byte.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\"\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char octal[8];
          std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned char>(c));
          out += octal;
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: telvix-write-string-table <output.rc>\n";
    return 2;
  }
  std::ofstream rc(argv[1], std::ios::binary);
  rc << "// The upgrade's string table, written at build time from src/upgrade/lang.\n"
        "#pragma code_page(65001)\n"
        "LANGUAGE 0, 0\n"
        "STRINGTABLE\n"
        "BEGIN\n";
  int written = 0;
  for (int id = 0; id <= 0xFFFF; ++id) {
    const std::string text = telvix::LoadTableString(id);
    if (text.empty()) continue;
    rc << "  " << id << ", " << Quoted(text) << "\n";
    ++written;
  }
  rc << "END\n";
  rc.close();
  if (!rc || written == 0) {
    std::cerr << "telvix-write-string-table: could not write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
