/*
 * Tests three helpers: the check for a usable network interface, the copy of an embedded resource
 * into a stream with each way it reports failure, and closing an application on a fake toolkit.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "os/Resources.h"
#include "support/FakeToolkit.h"
#include "ui/Application.h"
#include "ui/Form.h"
#include "upgrade/utils/nvUtils.h"

namespace {

TEST(Network, OnlyAnInterfaceThatIsUpNotLoopbackAndAddressedCounts) {
  using I = os::NetworkInterface;
  // An empty list has nothing usable, and a loopback never counts. Neither does eth0 while down,
  // nor wlan0 without an address. One interface that is up, addressed and not loopback is enough.
  EXPECT_FALSE(telvix::HasUsableInterface({}));
  EXPECT_FALSE(telvix::HasUsableInterface({I{"lo", true, true, true}}));
  EXPECT_FALSE(telvix::HasUsableInterface(
      {I{"lo", true, true, true}, I{"eth0", false, false, true}, I{"wlan0", true, false, false}}));
  EXPECT_TRUE(
      telvix::HasUsableInterface({I{"lo", true, true, true}, I{"eth0", true, false, true}}));
}

TEST(Resources, SaveResourceToStream) {
  const std::string_view catalogue = os::ResourceText("catalogue.json");
  ASSERT_FALSE(catalogue.empty());
  std::ostringstream out;
  EXPECT_TRUE(telvix::SaveResourceToStream("catalogue.json", &out));
  EXPECT_EQ(out.str(), catalogue);

  // Failure comes back as false for a null stream, an unknown resource name, a stream already in a
  // bad state, and a stream that throws while written.
  EXPECT_FALSE(telvix::SaveResourceToStream("catalogue.json", nullptr));
  std::ostringstream none;
  EXPECT_FALSE(telvix::SaveResourceToStream("no/such/resource", &none));
  std::ostringstream broken;
  broken.setstate(std::ios::badbit);
  EXPECT_FALSE(telvix::SaveResourceToStream("catalogue.json", &broken));
  // A stream that reports its failure by throwing.
  struct ThrowingBuffer : std::streambuf {
    int_type overflow(int_type) override { throw std::ios::failure("disk full"); }
  } buffer;
  std::ostream throwing(&buffer);
  throwing.exceptions(std::ios::badbit);
  EXPECT_FALSE(telvix::SaveResourceToStream("catalogue.json", &throwing));
}

TEST(Application, CloseApplicationClosesTheMainFormThroughItsHandlerThenTerminates) {
  fake::FakeToolkit toolkit;
  ui::TApplication app(toolkit);
  telvix::CloseApplication(app);  // no main form: only the termination
  EXPECT_TRUE(app.Terminated());

  fake::FakeToolkit toolkit2;
  ui::TApplication app2(toolkit2);
  ui::TForm main(app2, "Form1");
  std::vector<std::string> order;
  // The form built on app2 receives the close. Its handler runs exactly once, and Terminated is
  // set whatever action the handler chooses.
  main.OnClose = [&](ui::TComponent&, ui::TCloseAction& action) {
    order.push_back("OnClose");
    action = ui::TCloseAction::caNone;  // even a refusing handler does not keep it alive
  };
  telvix::CloseApplication(app2);
  EXPECT_EQ(order, std::vector<std::string>{"OnClose"});
  EXPECT_TRUE(app2.Terminated());
}

}  // namespace
