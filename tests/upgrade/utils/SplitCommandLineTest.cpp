/*
 * Table test of splitting a command line in place into program and parameters, covering quoted and
 * unquoted programs, blanks, a comma separator, an unclosed quote and empty input.
 */
#include <gtest/gtest.h>

#include <string>

#include "upgrade/utils/nvUtils.h"

namespace {

TEST(SplitCommandLine, Table) {
  struct Row {
    const char* in;
    const char* program;
    const char* parameters;
  };
  // Blanks do not always split an unquoted path: the whole "My -App" path stays the program with
  // no parameters. In the rundll32 rows, the comma after the DLL stays inside the parameters.
  const Row rows[] = {
      {R"("C:\Program Files\Browser\browser.exe" -nohome)",
       R"(C:\Program Files\Browser\browser.exe)", "-nohome"},
      {R"("C:\B\b.exe" "%1")", R"(C:\B\b.exe)", "%1"},  // two further quotes removed
      {R"("C:\B\b.exe")", R"(C:\B\b.exe)", ""},
      {R"(C:\B\b.exe "%1")", R"(C:\B\b.exe)", "%1"},  // quote not first: split at it
      {R"(  C:\B\b.exe -url %1  )", R"(C:\B\b.exe)", "-url %1"},
      {R"(C:\B\b.exe /n %1)", R"(C:\B\b.exe)", "/n %1"},
      {R"(C:\B\b.exe \x)", R"(C:\B\b.exe)", R"(\x)"},
      {"/usr/bin/firefox %u", "/usr/bin/firefox", "%u"},
      {"C:\\Program Files\\My -App\\app.exe", "C:\\Program Files\\My -App\\app.exe", ""},
      {R"(C:\B\b.exe,%1)", R"(C:\B\b.exe)", "%1"},  // the comma is dropped
      {R"(C:\B\b %1)", R"(C:\B\b)", "%1"},
      {R"(C:\B\b.exe %1)", R"(C:\B\b.exe)", "%1"},
      {"rundll32.exe shell32.dll,OpenAs_RunDLL %1", "rundll32.exe", "shell32.dll,OpenAs_RunDLL %1"},
      {R"(C:\W\rundll32.exe url.dll,FileProtocolHandler %1)", R"(C:\W\rundll32.exe)",
       "url.dll,FileProtocolHandler %1"},
      {R"("C:\B\b.exe)", R"(C:\B\b.exe)", ""},  // no closing quote
      {"   ", "", ""},
      {"", "", ""},
  };
  for (const Row& r : rows) {
    std::string command = r.in;
    // Preset to a non-empty value, so the rows without parameters prove the output is overwritten
    // and not left as it was.
    std::string parameters = "stale";
    telvix::SplitCommandLine(command, parameters);
    EXPECT_EQ(command, r.program) << r.in;
    EXPECT_EQ(parameters, r.parameters) << r.in;
  }
}

}  // namespace
