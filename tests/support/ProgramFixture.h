// The whole program over the fake backend, as a test fixture.
#pragma once

#include <gtest/gtest.h>

#include "app/Program.h"
#include "support/FakeShell.h"
#include "support/FakeToolkit.h"
#include "ui/Application.h"

namespace fake {

class ProgramFixture : public ::testing::Test {
 protected:
  FakeToolkit toolkit;
  ui::TApplication app{toolkit};
  FakeShell shell;
  int upgradeChecks = 0;
  telvix::TProgram program{app, {shell, [this] { ++upgradeChecks; }}};
  telvix::TForm1& bar = program.Bar();
};

}  // namespace fake
