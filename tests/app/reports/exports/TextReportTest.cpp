// The text report: each block against its golden file (UTF-8, LF there; the document itself is
// Windows-1252 with CR LF), the blocks' order and the flags, and the flow around the file: no
// route, a cancelled dialog, the replace question, a failed write, the editor opened.
#include "app/reports/exports/TextReport.h"

#include <QFile>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/text/Cp1252.h"
#include "tests/app/reports/exports/ExportTestSupport.h"

using namespace RouteExports;

namespace {

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string Unix(std::string s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i)
    if (!(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')) out += s[i];
  return out;
}

class TextReport : public exporttest::ExportFixture {
 protected:
  Sources Src() { return Gather(c, true); }
};

}  // namespace

TEST_F(TextReport, EachBlockMatchesItsGoldenFile) {
  Sources s = Src();
  s.dateText = "14/12/26";  // the short date form is the machine's
  const std::pair<const char*, std::string> blocks[] = {
      {"summary", SummaryBlock(s)},   {"itinerary", ItineraryBlock(s)}, {"tolls", TollsBlock(s)},
      {"stops", StopsBlock(s)},       {"vehicle", VehicleBlock(s)},     {"sections", SectionsBlock(s)},
      {"alerts", AlertsBlock(s)},
  };
  const std::filesystem::path dir = std::filesystem::path(EXPORT_GOLDEN_DIR);
  for (const auto& [name, text] : blocks) {
    const auto file = dir / (std::string(name) + ".txt");
    if (std::getenv("EXPORT_GOLDEN_WRITE")) std::ofstream(file, std::ios::binary) << Unix(text);
    EXPECT_EQ(Unix(text), ReadFile(file)) << name;
    // Every line ends with CR LF, and no bare LF stands anywhere.
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << name;
    EXPECT_EQ(Unix(text).size() + std::count(text.begin(), text.end(), '\n'), text.size()) << name;
  }
}

TEST_F(TextReport, BlocksComeInTheReportsOrderInTheWindowsCodePage) {
  TextBlocks all{1, 1, 1, 1, 1, 1, 1};
  const Sources s = Src();
  const std::string doc = TextReportDocument(s, all);
  const std::string expected = SummaryBlock(s) + ItineraryBlock(s) + TollsBlock(s) + StopsBlock(s) + VehicleBlock(s) +
                               SectionsBlock(s) + AlertsBlock(s) + "\r\n";
  EXPECT_EQ(doc, platform::text::Utf8ToCp1252(expected));
  EXPECT_NE(doc.find("VEH\xCD" "CULO UTILIZADO"), std::string::npos);  // one byte per letter
  EXPECT_EQ(doc.find("\xEF\xBB\xBF"), std::string::npos);

  EXPECT_EQ(TextReportDocument(s, {}), "\r\n");
  // Only a flag of exactly 1 counts: 2 is a greyed box.
  EXPECT_EQ(TextReportDocument(s, {2, 2, 2, 2, 2, 2, 2}), "\r\n");
  const std::string alertsOnly = TextReportDocument(s, {0, 0, 0, 0, 1, 0, 0});
  EXPECT_EQ(alertsOnly.substr(0, 2), "\r\n");  // a first block other than the summary
}

TEST_F(TextReport, EmptyListsSayTheyAreEmpty) {
  RouteResult& r = app.route.result;
  r.Itinerary.erase(r.Itinerary.begin() + 2);  // the toll booth
  app.route.RouteAlerts.resize(1);
  app.route.NomSections.erase(app.route.NomSections.begin() + 1);  // only sections left out remain
  const Sources s = Src();
  EXPECT_NE(TollsBlock(s).find("No existen casetas de cobro en esta ruta\r\n"), std::string::npos);
  EXPECT_EQ(AlertsBlock(s).substr(AlertsBlock(s).size() - 51), "No existen alertas de conectividad para esta ruta\r\n");
  EXPECT_EQ(SectionsBlock(s), "\r\n" + std::string(88, '=') + "\r\nTRAMOS OFICIALES NOM-012 \r\n" + std::string(88, '=') +
                                  "\r\n\r\n");
}

TEST_F(TextReport, WritesTheFileAndOpensItInTheEditor) {
  dialogs->names = {Target("reporte.txt")};
  CreateTextReport(c, {1, 0, 0, 0, 1, 0, 0});
  EXPECT_EQ(app.core.counters.Reports, 1);
  ASSERT_EQ(dialogs->shown.size(), 1u);
  EXPECT_EQ(dialogs->shown[0].spec.defaultExt, "txt");
  EXPECT_EQ(dialogs->shown[0].spec.filter, "txt (*.txt)|*.txt");
  EXPECT_EQ(dialogs->shown[0].spec.title, "Exportar reporte en texto");
  const std::string bytes = ReadFile(Target("reporte.txt").toStdString());
  EXPECT_EQ(bytes.substr(0, 3), " \r\n");
  EXPECT_EQ(bytes, TextReportDocument(Gather(c, true), {1, 0, 0, 0, 1, 0, 0}));
  EXPECT_EQ(host.locks, 1);
  EXPECT_EQ(host.unlocks, 1);
  EXPECT_GE(host.closes, 1);  // the alerts block closes an alerts window left open
  EXPECT_EQ(t.opened(), std::vector<std::string>{Target("reporte.txt").toStdString()});
}

TEST_F(TextReport, WithoutARouteOnlyTheRequestCounts) {
  app.route.result.RouteCalculated = 0;
  CreateTextReport(c, {1, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(app.core.counters.Reports, 1);
  EXPECT_TRUE(dialogs->shown.empty());
  EXPECT_EQ(host.locks, 0);
}

TEST_F(TextReport, CancelledDialogBeepsAndUnlocks) {
  CreateTextReport(c, {1, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(host.beeps, 1);
  EXPECT_EQ(host.locks, host.unlocks);
  EXPECT_TRUE(t.opened(0).empty());
}

TEST_F(TextReport, ReplaceQuestionNoAsksAgainCancelKeepsTheFile) {
  const QString first = Target("a.txt"), second = Target("b.txt");
  std::ofstream(first.toStdString()) << "old";
  std::ofstream(second.toStdString()) << "old";
  dialogs->names = {first, second};
  dialogs->answers = {platform::ui::ReplaceAnswer::No, platform::ui::ReplaceAnswer::Cancel};
  CreateTextReport(c, {1, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(dialogs->shown.size(), 2u);
  EXPECT_EQ(app.core.counters.Reports, 1);  // once for the whole request
  EXPECT_EQ(ReadFile(first.toStdString()), "old");
  EXPECT_EQ(ReadFile(second.toStdString()), "old");
  EXPECT_EQ(host.locks, host.unlocks);

  app.core.prefs[2] = 0;  // no confirmation: replaced without a question
  dialogs->names = {first};
  CreateTextReport(c, {1, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(dialogs->replaceQuestions, 2);
  EXPECT_NE(ReadFile(first.toStdString()), "old");
}

TEST_F(TextReport, AFailedWriteIsToldAndOpensNothing) {
  // A folder stands where the file should go: the write fails and the folder is left alone.
  const QString target = Target("carpeta.txt");
  QDir().mkpath(target);
  app.core.prefs[2] = 0;
  dialogs->names = {target};
  CreateTextReport(c, {1, 0, 0, 0, 0, 0, 0});
  ASSERT_EQ(t.boxes->messages.size(), 1u);
  EXPECT_EQ(t.boxes->messages[0].text, kWriteError);
  EXPECT_TRUE(std::filesystem::is_directory(target.toStdString()));
  EXPECT_TRUE(t.opened(0).empty());
  EXPECT_EQ(host.locks, host.unlocks);
  // Nothing but the folder is left beside it (no temporary file).
  size_t files = 0;
  for (auto& e : std::filesystem::directory_iterator(t.dir.path())) files += e.path().filename().string().find("carpeta") == 0;
  EXPECT_EQ(files, 1u);
}
