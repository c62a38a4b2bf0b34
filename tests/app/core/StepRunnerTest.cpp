/*
 * Checks that RunStep runs a callable and returns true when it completes and false when it throws.
 * The exception never escapes. When a StepLog is given, each failure records the step name and the
 * message. The log keeps only the newest StepLog::kKept failures, Count tallies every one, and
 * Clear empties both.
 */
#include "app/core/StepRunner.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using StepRunner::RunStep;
using StepRunner::StepLog;

TEST(StepRunner, AFailingStepIsRecordedAndTheNextStillRuns) {
  StepLog log;
  std::vector<int> ran;
  EXPECT_TRUE(RunStep(log, "first", [&] { ran.push_back(1); }));
  EXPECT_FALSE(RunStep(log, "second", [&] {
    ran.push_back(2);
    throw std::runtime_error("file missing");
  }));
  // A thrown value that is not a std::exception still counts as a failure, and its text is
  // recorded as "unknown failure".
  EXPECT_FALSE(RunStep(log, "third", [&] { throw 42; }));
  EXPECT_TRUE(RunStep(log, "fourth", [&] { ran.push_back(4); }));
  // The second step pushed 2 before it threw, so 2 is present even though that step failed.
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 4}));
  ASSERT_EQ(log.Failures().size(), 2u);
  EXPECT_EQ(log.Failures()[0].step, "second");
  EXPECT_EQ(log.Failures()[0].what, "file missing");
  EXPECT_EQ(log.Failures()[1].step, "third");
  EXPECT_EQ(log.Failures()[1].what, "unknown failure");
}

TEST(StepRunner, WithoutALogAFailureIsStillSwallowed) {
  EXPECT_FALSE(RunStep(nullptr, "step", [] { throw std::logic_error("x"); }));
  EXPECT_TRUE(RunStep(nullptr, "step", [] {}));
}

TEST(StepRunner, TheLogKeepsTheNewestFailuresAndCountsAll) {
  StepLog log;
  const size_t n = StepLog::kKept + 10;
  for (size_t i = 0; i < n; ++i) RunStep(log, std::to_string(i), [] { throw std::runtime_error("x"); });
  EXPECT_EQ(log.Count(), n);
  ASSERT_EQ(log.Failures().size(), StepLog::kKept);
  // With n = kKept + 10, the ten oldest failures (steps "0" to "9") are dropped, so the front is
  // step "10" and the back is step n - 1.
  EXPECT_EQ(log.Failures().front().step, std::to_string(n - StepLog::kKept));
  EXPECT_EQ(log.Failures().back().step, std::to_string(n - 1));
  log.Clear();
  EXPECT_EQ(log.Count(), 0u);
  EXPECT_TRUE(log.Failures().empty());
}
