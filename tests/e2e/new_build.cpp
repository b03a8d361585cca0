// Stands in for a newly published build in the end-to-end upgrade test: records how it was
// started (its arguments and DISPLAY) in $TELVIX_NEW_BUILD_LOG, then stays up for a while:
// $TELVIX_NEW_BUILD_STAY_MS milliseconds, 30 seconds without it.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

int main(int argc, char* argv[]) {
  if (const char* log = std::getenv("TELVIX_NEW_BUILD_LOG")) {
    std::ofstream out(log, std::ios::app);
    out << "started";
    for (int i = 1; i < argc; ++i) out << ' ' << argv[i];
    const char* display = std::getenv("DISPLAY");
    out << " DISPLAY=" << (display != nullptr ? display : "") << '\n';
  }
  const char* stay = std::getenv("TELVIX_NEW_BUILD_STAY_MS");
  std::this_thread::sleep_for(std::chrono::milliseconds(stay != nullptr ? std::atol(stay) : 30000));
  return 0;
}
