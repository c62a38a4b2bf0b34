/*
 * Keeps StepLog bounded: Record counts every failure but holds only the newest kKept, dropping the
 * oldest; Clear resets both.
 */
#include "app/core/StepRunner.h"

namespace StepRunner {

void StepLog::Record(std::string_view step, std::string_view what) {
  ++count_;
  if (failures_.size() == kKept) failures_.pop_front();
  failures_.push_back({std::string(step), std::string(what)});
}

void StepLog::Clear() {
  failures_.clear();
  count_ = 0;
}

}  // namespace StepRunner
