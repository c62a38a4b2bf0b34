// Handlers and sequences of this program are lists of steps where a failing step is skipped and
// the rest goes on. RunStep is that rule, written once: it runs one named step, swallows whatever
// it throws and records the failure in the runner's log, so a skipped step can still be told.
#pragma once
#include <cstddef>
#include <deque>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace StepRunner {

struct Failure {
  std::string step;  // the step's name
  std::string what;  // what it threw
};

// The failures of the steps run through it, the newest last; only the last kKept are held.
class StepLog {
 public:
  static constexpr size_t kKept = 64;
  void Record(std::string_view step, std::string_view what);
  const std::deque<Failure>& Failures() const { return failures_; }
  // Every failure recorded, including those no longer held.
  size_t Count() const { return count_; }
  void Clear();

 private:
  std::deque<Failure> failures_;
  size_t count_ = 0;
};

// Runs step(); true when it completed. A failure is recorded in log (when one is given) and
// never leaves this call.
template <typename F>
bool RunStep(StepLog* log, std::string_view name, F&& step) noexcept {
  try {
    std::forward<F>(step)();
    return true;
  } catch (const std::exception& e) {
    try {
      if (log) log->Record(name, e.what());
    } catch (...) {
    }
  } catch (...) {
    try {
      if (log) log->Record(name, "unknown failure");
    } catch (...) {
    }
  }
  return false;
}

template <typename F>
bool RunStep(StepLog& log, std::string_view name, F&& step) noexcept {
  return RunStep(&log, name, std::forward<F>(step));
}

}  // namespace StepRunner
