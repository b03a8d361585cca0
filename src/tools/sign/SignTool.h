// telvix-sign: the publisher's tool for signed information files (Linux). The commands are a
// function over arguments and streams, so that tests run them in-process.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace telvix::sign {

// Runs "keygen", "sign", "verify" or "--help" with the arguments after the program name.
// 0: done; 1: refused or failed (the reason is on `err`); 2: a wrong command line.
int RunSignTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace telvix::sign
