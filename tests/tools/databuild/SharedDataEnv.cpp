// The shared data folder for runs where the test environment did not pass it (e.g. the test
// binary started by hand): the configured path, unless the environment names another.
#include <cstdlib>

namespace {
const bool kSharedDataEnv = [] {
  setenv("TRAMANTA_SHARED_DATA", TRAMANTA_SHARED_DATA_DIR, 0);
  return true;
}();
}  // namespace
