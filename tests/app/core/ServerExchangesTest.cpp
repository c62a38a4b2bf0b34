/*
 * Runs the update checks, the class table download and the notice download against a local HTTP
 * server that serves a set reply for each path and records each request. ServerApp points the
 * product's server address and data folder at the test's own. The tests then count the questions
 * and messages shown, the requests made and the files left in the data folder.
 */
#include "app/core/ServerExchanges.h"

#include <gtest/gtest.h>

#include "app/core/DataVersion.h"
#include "app/core/NomTable.h"
#include "tests/app/core/CoreTestSupport.h"
#include "tests/support/LocalHttpServer.h"

using namespace ServerExchanges;
using coretest::TestApp;
using tramanta::test::LocalHttpServer;
using Mode = tramanta::test::LocalHttpServer::Mode;

namespace {

// An application whose server is the local stand-in and whose data folder exists.
struct ServerApp {
  // Version 2.95.31 makes the local program version 295, the number that each software info reply
  // is compared with.
  ServerApp() {
    t->core.product.ServerBaseUrl = server.baseUrl() + "PC/V2/";
    t->core.DataFolder = t.dataFolder();
    std::filesystem::create_directories(t.dataFolder().toStdString());
    t->core.VersionText = "2.95.31";
  }
  std::filesystem::path data(const std::string& name) { return std::filesystem::path(t.dataFolder().toStdString()) / name; }
  // Counts the recorded requests whose target begins with path.
  size_t requestsFor(const QString& path) {
    size_t n = 0;
    for (const auto& r : server.requests()) n += r.target.startsWith(path);
    return n;
  }
  TestApp t;  // first: the server needs the application's event loop
  LocalHttpServer server;
};

const QString kSoftInfo = "/PC/V2/updates2/software/info.htm";
const QString kRoadInfo = "/PC/V2/updates2/roads/info.htm";
const QString kSoftExe = "/PC/V2/updates2/software/UpdateSoftware.exe";
const QString kRoadExe = "/PC/V2/updates2/roads/UpdateRoads.exe";

}  // namespace

TEST(ServerExchanges, LocalVersions) {
  // The first two parts give the version, so 2.95.31 gives 295 and 0.1. gives 1, while empty or
  // non-numeric text gives 0.
  EXPECT_EQ(LocalProgramVersion("2.95.31"), 295);
  EXPECT_EQ(LocalProgramVersion("0.1."), 1);
  EXPECT_EQ(LocalProgramVersion(""), 0);
  EXPECT_EQ(LocalProgramVersion("x.y.z"), 0);
}

TEST(ServerExchanges, SoftwareUpdateIsOfferedOnlyForANewerVersion) {
  struct Case {
    const char* info;
    size_t questions;
    size_t downloads;
  } cases[] = {
      {"296|50000|0", 1, 1},
      {"295|50000|0", 0, 0},
      {"296|50000|0|1", 0, 1},   // silent: no question
      {"296|50000|0|0.4", 1, 1}, // truncated to 0: not silent
      {"296|50000", 0, 0},       // too few fields
      {"296|50000|x", 0, 0},     // the logo flag must be a number
      {"", 0, 0},
  };
  // An info reply is version|size|logo flag, with an optional fourth silent flag. 296 beats the
  // local 295 and 295 does not; a silent flag of 1 skips the question, and a malformed reply
  // offers nothing.
  for (const Case& c : cases) {
    ServerApp s;
    s.server.set(kSoftInfo, QByteArray(c.info));
    s.server.set(kSoftExe, QByteArray(50000, 'x'));
    CheckSoftwareUpdate(*s.t);
    EXPECT_EQ(s.t.boxes->questions.size(), c.questions) << c.info;
    EXPECT_EQ(s.requestsFor(kSoftExe), c.downloads) << c.info;
    if (c.questions) {
      EXPECT_EQ(s.t.boxes->questions[0].title, "Nuevo software");
    }
  }
}

TEST(ServerExchanges, TheLogoFlagIsSetOnlyByAWellFormedReply) {
  ServerApp s;
  s.server.set(kSoftInfo, QByteArray("1|2"));
  CheckSoftwareUpdate(*s.t);
  // A reply with too few fields leaves the flag at 0, and a complete reply sets it even though its
  // version 1 is older than the program's.
  EXPECT_EQ(s.t->core.ShowGeocoderLogo, 0);
  s.server.set(kSoftInfo, QByteArray("1|2|1"));
  CheckSoftwareUpdate(*s.t);
  EXPECT_EQ(s.t->core.ShowGeocoderLogo, 1);
}

TEST(ServerExchanges, AnsweringNoDownloadsNothing) {
  ServerApp s;
  s.server.set(kSoftInfo, QByteArray("296|10|0"));
  // The queued answer makes the update question return No.
  s.t.boxes->answers = {false};
  CheckSoftwareUpdate(*s.t);
  EXPECT_EQ(s.requestsFor(kSoftExe), 0u);
  EXPECT_TRUE(s.t.boxes->messages.empty());
}

TEST(ServerExchanges, AnotherInstanceBlocksTheUpdate) {
  ServerApp s;
  s.server.set(kSoftInfo, QByteArray("296|10|0|1"));
  // The update is silent, so no question is asked, but another running instance stops it with a
  // message before any download.
  s.t->core.AnotherInstanceRunning = true;
  CheckSoftwareUpdate(*s.t);
  ASSERT_EQ(s.t.boxes->messages.size(), 1u);
  EXPECT_TRUE(s.t.boxes->messages[0].text.startsWith("No ha sido posible iniciar la actualizaci\u00f3n\n"));
  EXPECT_EQ(s.requestsFor(kSoftExe), 0u);
}

TEST(ServerExchanges, AShortInstallerIsDeletedAfterTheMessage) {
  for (Mode mode : {Mode::Normal, Mode::Truncate}) {
    ServerApp s;
    s.server.set(kSoftInfo, QByteArray("296|5000000|0|1"));
    // Normal mode serves one byte fewer than the 5,000,000 announced, and Truncate mode serves the
    // full body in its truncating mode; both end with the same message and no file left.
    s.server.set(kSoftExe, LocalHttpServer::Reply{200, QByteArray(mode == Mode::Normal ? 4999999 : 5000000, 'x'), mode, {}});
    CheckSoftwareUpdate(*s.t);
    ASSERT_EQ(s.t.boxes->messages.size(), 1u);
    EXPECT_EQ(s.t.boxes->messages[0].text, "Actualizaci\u00f3n no completada.");
    EXPECT_EQ(s.t.boxes->messages[0].title, "Mensaje");
    EXPECT_FALSE(std::filesystem::exists(s.data("UpdateSoftware.exe")));
    // The download asks for the whole file, starting from byte 0.
    EXPECT_EQ(s.server.requests().last().headers.value("range"), "bytes=0-");
  }
}

TEST(ServerExchanges, ACompleteInstallerIsKeptAndItsFolderOpenedButNeverRun) {
  ServerApp s;
  s.server.set(kRoadInfo, QByteArray("32|3000|1"));
  s.server.set(kRoadExe, QByteArray(3000, 'r'));
  // The local data version 31 is older than the offered 32, and the trailing 1 is the same flag
  // that skips the question in the road case below.
  DataVersion::WriteDataVersion(s.data("31401.stp"), 31);
  CheckRoadsUpdate(*s.t);
  EXPECT_EQ(std::filesystem::file_size(s.data("UpdateRoads.exe")), 3000u);
  ASSERT_EQ(s.t.boxes->messages.size(), 1u);
  EXPECT_TRUE(s.t.boxes->messages[0].text.contains("UpdateRoads.exe"));
  EXPECT_EQ(s.t.opened(), std::vector<std::string>{s.t.dataFolder().toStdString()});
}

TEST(ServerExchanges, RoadUpdateNeedsAKnownOlderDataVersion) {
  struct Case {
    const char* info;
    int localVersion;  // -1: no version file
    size_t questions;
  } cases[] = {{"32|900000", 31, 1}, {"32|900000", -1, 0}, {"32|900000", 32, 0}, {"32|900000", 0, 0},
               {"32", 31, 0},        {"32|900000|1", 31, 0}};
  for (const Case& c : cases) {
    ServerApp s;
    s.server.set(kRoadInfo, QByteArray(c.info));
    // A version file is written only when localVersion is not -1. A missing version, 0, an equal
    // version, too few fields and a silent flag all give no question.
    if (c.localVersion >= 0) DataVersion::WriteDataVersion(s.data("31401.stp"), c.localVersion);
    s.t.boxes->answers = {false};
    CheckRoadsUpdate(*s.t);
    EXPECT_EQ(s.t.boxes->questions.size(), c.questions) << c.info << " " << c.localVersion;
    if (c.questions) {
      EXPECT_EQ(s.t.boxes->questions[0].title, "Nuevas carreteras");
    }
  }
}

TEST(ServerExchanges, ClassTableIsReplacedOnlyByATable) {
  ServerApp s;
  tramanta::test::WriteFileBytes(s.data("31803B.stp"), "previous");
  s.server.set("/PC/V2/licenses/DownloadNOM.html", QByteArray("<html>error</html>"));
  // An HTML error page is not taken as a table, so the previous file stays.
  DownloadNomTable(*s.t);
  EXPECT_EQ(tramanta::test::ReadFileBytes(s.data("31803B.stp")), "previous");
  // A failed status is refused even when its body looks like table text.
  s.server.set("/PC/V2/licenses/DownloadNOM.html", LocalHttpServer::Reply{500, "Ejes,Llantas", Mode::Normal, {}});
  DownloadNomTable(*s.t);
  EXPECT_EQ(tramanta::test::ReadFileBytes(s.data("31803B.stp")), "previous");

  std::string table = NomTable::FormatVehicleClassFile(NomTable::VehicleClassTable{});
  s.server.set("/PC/V2/licenses/DownloadNOM.html", QByteArray::fromStdString(table));
  DownloadNomTable(*s.t);
  // A real formatted table replaces the file and is stored with one more CRLF.
  EXPECT_EQ(tramanta::test::ReadFileBytes(s.data("31803B.stp")), table + "\r\n");
}

TEST(ServerExchanges, NoticeNeedsExactlyThreeParts) {
  struct Case {
    QByteArray reply;
    const char* id;
  } cases[] = {{"12<||>T\u00edtulo<||>Texto", "12"}, {"12<||>a<||>b<||>c", ""}, {"12|a|b", ""}, {"", ""}};
  // Only a reply that splits into exactly three parts on <||> sets the notice; four parts, the
  // wrong separator or an empty reply leave the id empty.
  for (const Case& c : cases) {
    ServerApp s;
    s.server.set("/PC/V2/notices/Notice.html", c.reply);
    DownloadNotice(*s.t);
    EXPECT_EQ(s.t->core.notice.NoticeId, c.id) << c.reply.toStdString();
  }
  ServerApp s;
  s.server.set("/PC/V2/notices/Notice.html", QByteArray("7<||>T\xEDtulo<||>Texto"));  // Windows code page
  DownloadNotice(*s.t);
  // The title's code page byte comes out as í.
  EXPECT_EQ(s.t->core.notice.NoticeTitle, "T\u00edtulo");
}

TEST(ServerExchanges, WithoutAServerOrAConnectionEverythingEndsQuietly) {
  ServerApp s;
  s.server.set(kSoftInfo, LocalHttpServer::Reply{200, "", Mode::Hang, {}});
  s.server.set(kRoadInfo, LocalHttpServer::Reply{200, "", Mode::Hang, {}});
  // Hanging replies are cut off after 300 ms instead of blocking the checks.
  s.t->inet->setTimeoutMs(300);
  CheckForUpdates(*s.t);
  s.t->core.product.ServerBaseUrl.clear();
  // With the server address cleared, no further request is made.
  CheckForUpdates(*s.t);
  DownloadNomTable(*s.t);
  DownloadNotice(*s.t);
  // Only the two info requests of the first check reach the server.
  EXPECT_EQ(s.server.requests().size(), 2);
  EXPECT_TRUE(s.t.boxes->messages.empty());
  EXPECT_TRUE(s.t->core.notice.NoticeId.isEmpty());
}
