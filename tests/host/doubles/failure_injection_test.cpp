/*
 * Plans failures by operation name and checks that the simulated host throws at just those calls.
 * Each parameter pairs a name with a call that reaches the operation, and goes through both a
 * single failure and a lasting one. The separate tests at the end check that a failed call leaves
 * no trace and that other operations are not affected.
 */
#include <gtest/gtest.h>

#include <functional>

#include "host/doubles/failure_plan.h"
#include "host/sim_host.h"
#include "plugin/platform_error.h"
#include "support/call_log.h"

namespace vesk {
namespace {

// The name serves three ends: it is given to the failure plan, looked for in the error text and
// used as the test's name, so it may hold only letters, digits and underscores.
struct OperationCase {
  const char* operation;
  std::function<void(HostApplication&)> call;
};

// GoogleTest finds this overload through the argument's namespace and prints the name instead of
// the raw bytes of the struct.
void PrintTo(const OperationCase& item, std::ostream* out) { *out << item.operation; }

class FailureInjectionTest : public ::testing::TestWithParam<OperationCase> {
 protected:
  void SetUp() override {
    host_.SetOperationCheck(&failures_);
    // Many cases call Session(0), which needs a declared session.
    host_.DeclareSession({.handle = 1, .profile = "Mage"});
  }

  CallLog observer_;
  SimHost host_{observer_};
  FailurePlan failures_;
  std::unique_ptr<HostApplication> application_ = host_.CreateApplication();
};

TEST_P(FailureInjectionTest, PlannedOperationThrowsOnceNamingItself) {
  const OperationCase& c = GetParam();
  failures_.Fail(c.operation, FailureMode::Once);
  try {
    c.call(*application_);
    // FAIL returns from the test rather than throwing, so the handler below does not swallow it
    // and the second call is not made.
    FAIL() << c.operation << " did not fail";
  } catch (const HostError& error) {
    EXPECT_NE(std::string(error.what()).find(c.operation), std::string::npos) << error.what();
  }
  // The plan is not cleared here: a single failure is used up by the first call.
  EXPECT_NO_THROW(c.call(*application_));
}

TEST_P(FailureInjectionTest, AlwaysPlanFailsUntilCleared) {
  const OperationCase& c = GetParam();
  failures_.Fail(c.operation, FailureMode::Always);
  EXPECT_THROW(c.call(*application_), HostError);
  // The second throw shows that this mode is not used up; only Clear ends it.
  EXPECT_THROW(c.call(*application_), HostError);
  failures_.Clear();
  EXPECT_NO_THROW(c.call(*application_));
}

INSTANTIATE_TEST_SUITE_P(
    Operations, FailureInjectionTest,
    ::testing::Values(
        OperationCase{"SessionCount", [](HostApplication& a) { a.SessionCount(); }},
        OperationCase{"Session", [](HostApplication& a) { a.Session(0); }},
        OperationCase{"CurrentSession", [](HostApplication& a) { a.CurrentSession(); }},
        OperationCase{"Window", [](HostApplication& a) { a.Window("Vesk"); }},
        OperationCase{"SessionID", [](HostApplication& a) { a.SessionID(1); }},
        OperationCase{"ShowText", [](HostApplication& a) { a.Session(0)->ShowText("x", 7); }},
        OperationCase{"SpecialChar", [](HostApplication& a) { a.Session(0)->SpecialChar('#'); }},
        OperationCase{"MakeAlias",
                      [](HostApplication& a) { a.Session(0)->MakeAlias("n", "v", "c"); }},
        OperationCase{"Handle", [](HostApplication& a) { a.Session(0)->Handle(); }},
        OperationCase{"GetVariable",
                      [](HostApplication& a) { a.Session(0)->GetVariable("Profile", "x"); }},
        OperationCase{"CallCommand",
                      [](HostApplication& a) { a.Window("Vesk")->CallCommand(7, {}); }},
        OperationCase{"CallFunction",
                      [](HostApplication& a) { a.Session(0)->CallFunction(32, {}); }},
        OperationCase{"Value",
                      [](HostApplication& a) {
                        // Session and GetVariable run before Value and must succeed, since only
                        // the last operation is planned to fail.
                        a.Session(0)->GetVariable("Profile", "VeskPlugin")->Value();
                      }}),
    [](const ::testing::TestParamInfo<OperationCase>& info) {
      return std::string(info.param.operation);
    });

TEST(FailureInjectionEffectTest, FailedCallChangesNothingAndIsNotReported) {
  CallLog observer;
  SimHost host(observer);
  FailurePlan failures;
  host.SetOperationCheck(&failures);
  std::unique_ptr<HostApplication> application = host.CreateApplication();
  host.DeclareSession({.handle = 1});
  failures.Fail("ShowText", FailureMode::Once);
  failures.Fail("MakeAlias", FailureMode::Once);
  // Session(0) works as usual, so the error comes from ShowText, before any text is added or
  // reported.
  EXPECT_THROW(application->Session(0)->ShowText("x", 7), HostError);
  EXPECT_THROW(application->Session(0)->MakeAlias("n", "v", "c"), HostError);
  EXPECT_EQ(host.FindSession(1)->text, "");
  EXPECT_TRUE(host.model().FindSession(1)->pane.aliases.empty());
  EXPECT_TRUE(observer.lines.empty());
}

TEST(FailureInjectionEffectTest, OtherOperationsKeepWorking) {
  CallLog observer;
  SimHost host(observer);
  FailurePlan failures;
  host.SetOperationCheck(&failures);
  std::unique_ptr<HostApplication> application = host.CreateApplication();
  host.DeclareSession({.handle = 1});
  // The plan goes by operation, so counting the sessions still works while this one fails at each
  // call.
  failures.Fail("SessionID", FailureMode::Always);
  EXPECT_EQ(application->SessionCount(), 1);
  EXPECT_THROW(application->SessionID(1), HostError);
}

}  // namespace
}  // namespace vesk
