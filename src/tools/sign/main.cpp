// telvix-sign: signs upgrade information files and makes and checks the keys for them.
#include <iostream>
#include <string>
#include <vector>

#include "tools/sign/SignTool.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return telvix::sign::RunSignTool(args, std::cout, std::cerr);
}
