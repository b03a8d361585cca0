// The whole program over the fake backend, as a test fixture.
#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/Program.h"
#include "catalogue/Catalogue.h"
#include "support/FakeOs.h"
#include "support/FakeShell.h"
#include "support/FakeToolkit.h"
#include "ui/Application.h"

namespace fake {

// The built-in catalogue, parsed once for all tests.
inline const telvix::TCatalogue& BuiltInCatalogue() {
  static const telvix::TCatalogue catalogue = telvix::LoadBuiltInCatalogue();
  return catalogue;
}

// A window of the program by its class name ("TForm8"); throws when the program has none.
inline ui::TForm& WindowOf(const telvix::TProgram& program, const char* className) {
  ui::TForm* form = program.Windows().ByClass(className);
  if (form == nullptr) throw std::logic_error(std::string("the program has no ") + className);
  return *form;
}

class ProgramFixture : public ::testing::Test {
 protected:
  FakeToolkit toolkit;
  ui::TApplication app{toolkit};
  FakeShell shell;
  FakeHandoff handoff;
  FakeAutoStart autoStart;
  std::vector<bool> upgradeChecks;  // each check started: whether the user asked for it
  telvix::TProgram program{app,
                           {BuiltInCatalogue(), shell, handoff, autoStart,
                            [this](bool byUser) { upgradeChecks.push_back(byUser); }}};
  telvix::TForm1& bar = program.Bar();

  ui::TForm& Window(const char* className) const { return WindowOf(program, className); }
};

}  // namespace fake
