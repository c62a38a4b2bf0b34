/*
 * Runs the registration round trip against the test server library: creating by name fails before
 * registration, works after it, registering twice keeps one record, and unregistering removes it.
 * The fixture points XDG_CONFIG_HOME at a fresh temporary folder for each test, so records land
 * there, and it puts the old value back afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/automation/Client.h"
#include "platform/automation/Registry.h"
#include "tests/support/TestEnv.h"

namespace platform::automation {
namespace {

// Each test gets its own registration record under a private config folder.
class Creation : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // An unset variable is saved as empty text, so TearDown sets it to "" rather than removing it.
    saved_ = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", dir_.path().c_str(), 1);
  }
  void TearDown() override { ::setenv("XDG_CONFIG_HOME", saved_.c_str(), 1); }
  tramanta::test::TempDir dir_;
  std::string saved_;
};

TEST_F(Creation, RegisterCreateUnregister) {
  EXPECT_EQ(RegistryPath(), dir_.path() / "tramanta" / "automation-classes");
  try {
    CreateObject("tramanta.TestServer");
    FAIL() << "created before registration";
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.Code(), REGDB_E_CLASSNOTREG);
  }

  ASSERT_EQ(RegisterServer(TEST_SERVER_LIBRARY), S_OK);
  // The lookup ignores case: the class registered as "tramanta.TestServer" is found as
  // "TRAMANTA.testserver".
  std::optional<ClassRecord> rec = FindClassRecord("TRAMANTA.testserver");
  ASSERT_TRUE(rec);
  // The record holds the canonical path of the library, not the path it was registered with.
  EXPECT_EQ(std::filesystem::path(rec->Library), std::filesystem::canonical(TEST_SERVER_LIBRARY));

  AutomationObject o = AutomationObject::Create("tramanta.TestServer");
  EXPECT_EQ(o.Call(1, {Variant("hola")}).ToBStr(), "hola");
  try {
    o.Call(2);
    FAIL();
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.Code(), DISP_E_EXCEPTION);
    EXPECT_EQ(e.Description(), "server failure");
  }

  // Registering again replaces the record instead of adding a second one.
  ASSERT_EQ(RegisterServer(TEST_SERVER_LIBRARY), S_OK);
  // Registering a second time replaces the record, so there is still exactly one.
  EXPECT_EQ(ReadClassRecords().size(), 1u);

  ASSERT_EQ(UnregisterServer(TEST_SERVER_LIBRARY), S_OK);
  EXPECT_FALSE(FindClassRecord("tramanta.TestServer"));
  EXPECT_THROW(CreateObject("tramanta.TestServer"), AutomationError);
}

TEST_F(Creation, ReportsMissingLibraryAndUnknownClass) {
  // The record names a library file that the temporary folder does not contain, so creating the
  // object fails with CO_E_DLLNOTFOUND. A class id that the library does not serve fails with
  // CLASS_E_CLASSNOTAVAILABLE.
  RecordClass({"tramanta.Gone", "{00000000-0000-0000-0000-000000000000}", (dir_ / "libgone.so").string()});
  try {
    CreateObject("tramanta.Gone");
    FAIL();
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.Code(), CO_E_DLLNOTFOUND);
  }
  try {
    CreateObjectFromLibrary(TEST_SERVER_LIBRARY, "{11111111-0000-0000-0000-000000000000}");
    FAIL();
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.Code(), CLASS_E_CLASSNOTAVAILABLE);
  }
}

}  // namespace
}  // namespace platform::automation
