// The clean-up scopes: an update bracket and an exit action that run on
// every way out and keep the first error, and a guard that acts only when a
// scope fails.
#include "platform/rtl/UpdateScope.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/rtl/ScopeGuard.h"

namespace {

// Counts its brackets; EndUpdate raises when told to, as a listener may.
struct TCounted {
  int Depth = 0;
  int Ends = 0;
  bool EndRaises = false;
  void BeginUpdate() { ++Depth; }
  void EndUpdate() {
    --Depth;
    ++Ends;
    if (EndRaises) throw std::runtime_error("end");
  }
};

TEST(UpdateScope, ClosesOnTheNormalPathAndNests) {
  TCounted target;
  {
    TUpdateScope outer(target);
    {
      TUpdateScope inner(&target);
      EXPECT_EQ(target.Depth, 2);
    }
    EXPECT_EQ(target.Depth, 1);
  }
  EXPECT_EQ(target.Depth, 0);
  EXPECT_EQ(target.Ends, 2);
}

TEST(UpdateScope, ClosesWhenTheChangeRaisesAndKeepsThatError) {
  TCounted target;
  target.EndRaises = true;
  try {
    TUpdateScope scope(target);
    throw std::logic_error("change");
  } catch (const std::logic_error& e) {
    EXPECT_EQ(std::string(e.what()), "change");
  }
  EXPECT_EQ(target.Depth, 0);
}

TEST(UpdateScope, AnEndUpdateErrorOnTheNormalPathIsReported) {
  TCounted target;
  target.EndRaises = true;
  EXPECT_THROW({ TUpdateScope scope(target); }, std::runtime_error);
  EXPECT_EQ(target.Depth, 0);
}

TEST(ScopeExit, RunsOnEveryWayOutAndReportsItsOwnErrorOnlyOnTheNormalPath) {
  int runs = 0;
  const auto raise = [&] {
    ++runs;
    throw std::runtime_error("exit");
  };
  EXPECT_THROW({ TScopeExit atExit(raise); }, std::runtime_error);
  try {
    TScopeExit atExit(raise);
    throw std::logic_error("step");
  } catch (const std::logic_error& e) {
    EXPECT_EQ(std::string(e.what()), "step");
  }
  EXPECT_EQ(runs, 2);
}

TEST(FailGuard, ActsOnlyWhenTheScopeFails) {
  int cleanups = 0;
  { TFailGuard guard([&] { ++cleanups; }); }
  EXPECT_EQ(cleanups, 0);

  try {
    TFailGuard guard([&] {
      ++cleanups;
      throw std::runtime_error("clean-up");
    });
    throw std::logic_error("step");
  } catch (const std::logic_error& e) {
    EXPECT_EQ(std::string(e.what()), "step");
  }
  EXPECT_EQ(cleanups, 1);
}

// A guard made while another exception is already unwinding (in a
// destructor) must judge its own scope, not the outer one.
TEST(FailGuard, InsideAnUnwindingDestructorItJudgesItsOwnScope) {
  int cleanups = 0;
  struct TProbe {
    int& Cleanups;
    ~TProbe() { TFailGuard guard([this] { ++Cleanups; }); }
  };
  try {
    TProbe probe{cleanups};
    throw std::logic_error("outer");
  } catch (const std::logic_error&) {
  }
  EXPECT_EQ(cleanups, 0);
}

}  // namespace
