// GoogleTest main for the Qt backend tests: one QApplication for the whole run, on the X
// server the test run provides.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <string_view>

int main(int argc, char* argv[]) {
  // Listing the tests (ctest's discovery) needs no display.
  bool listing = false;
  for (int i = 1; i < argc; ++i) listing |= std::string_view(argv[i]) == "--gtest_list_tests";
  std::unique_ptr<QApplication> app;
  if (!listing) app = std::make_unique<QApplication>(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
