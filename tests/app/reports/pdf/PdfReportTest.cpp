// The report and quote builders' flow: the lock, the counter, the target file and its replace
// question, saving and opening; the profit typed in the quote window; the company header data.
#include <QFileInfo>
#include <functional>

#include "app/reports/pdf/CompanyInfo.h"
#include "app/reports/pdf/PdfReport.h"
#include "tests/app/reports/pdf/PdfTestSupport.h"

using namespace PdfReports;
using namespace pdftest;
using platform::ui::ReplaceAnswer;

namespace {

// Fixture for the whole builders; every test starts from the same route, so the page counts below
// follow from its length.
class Report : public PdfFixture {
 protected:
  // The base SetUp runs first so the program context and dialogs exist before the route is filled.
  // Itinerary index 0 is a blank entry, and the rows are the origin, 50 roads and the destination,
  // 52 in all. With forty rows on the first itinerary page and forty-four after, the itinerary
  // always takes two pages.
  void SetUp() override {
    PdfFixture::SetUp();
    RouteResult& r = app.route.result;
    r.Itinerary = {DirectionItem{}, Item(ItemOrigin, "Origen en A")};
    for (int i = 1; i <= 50; ++i) r.Itinerary.push_back(Item(ItemRoad, "Calle " + std::to_string(i), i));
    r.Itinerary.push_back(Item(ItemDestination, "Destino en B", 51));
  }
  QString Target(const char* name) const { return t.path(name); }
  // A selection with one flag set to 1 through a pointer to member and every other flag left at
  // its default, for tests that need exactly one section.
  ReportSections Only(int16_t ReportSections::*flag) const {
    ReportSections s;
    s.*flag = 1;
    return s;
  }
  // Checks that the main window was locked at least once and that each lock was matched by an
  // unlock, leaving the depth at 0, whichever path the builder took.
  void ExpectBalancedLock() const {
    EXPECT_GE(host.locks, 1);
    EXPECT_EQ(host.locks, host.unlocks);
    EXPECT_EQ(host.lockDepth, 0);
  }
};

}  // namespace

// Summary, itinerary and tolls are chosen, and the vehicle flag holding -1 is skipped. With 52
// rows that gives the summary on page 1, the itinerary on pages 2 and 3 and the tolls on page 4.
// The name is typed with no extension, so the file is expected with ".pdf", the dialog's default
// extension, added.
TEST_F(Report, SectionsOnPagesOfTheirOwnNumberedOnAndTheWrittenFileOpened) {
  dialogs->names = {Target("informe")};  // typed without extension
  ReportSections s;
  s.summary = s.itinerary = s.tolls = 1;
  s.vehicle = -1;  // not exactly 1: left out
  const int before = app.core.counters.Reports;
  CreatePdfReport(c, s);
  EXPECT_EQ(app.core.counters.Reports, before + 1);
  EXPECT_EQ(doc.PageCount(), 4);  // summary, itinerary on two pages, tolls
  EXPECT_EQ(Find(1, "Reporte de Ruta").y, 288);
  EXPECT_EQ(Find(1, "Reporte de Ruta").size, 25);
  EXPECT_TRUE(Has(2, "Itinerario del Viaje"));
  EXPECT_FALSE(Has(3, "Itinerario del Viaje"));
  EXPECT_TRUE(Has(4, "Casetas de Cobro"));
  EXPECT_TRUE(Has(4, "P\u00e1gina: 4"));
  EXPECT_FALSE(Has(4, "Perfil del Veh\u00edculo"));
  ASSERT_TRUE(QFileInfo::exists(Target("informe.pdf")));
  EXPECT_EQ(t.opened(), std::vector<std::string>{Target("informe.pdf").toStdString()});
  ExpectBalancedLock();
  EXPECT_EQ(host.hides, 1);
  ASSERT_EQ(dialogs->shown.size(), 1u);
  EXPECT_EQ(dialogs->shown[0].spec.title, QStringLiteral("Exportar reporte PDF"));
  EXPECT_EQ(dialogs->shown[0].spec.defaultExt, QStringLiteral("pdf"));
}

// No name is scripted for the save dialog, so it ends without a file. The counter still goes up by
// one, the builder beeps once, the lock is released and nothing is opened.
TEST_F(Report, CancelledDialogBeepsUnlocksAndWritesNothing) {
  const int before = app.core.counters.Reports;
  CreatePdfReport(c, Only(&ReportSections::summary));
  EXPECT_EQ(host.beeps, 1);
  EXPECT_EQ(app.core.counters.Reports, before + 1);
  ExpectBalancedLock();
  EXPECT_TRUE(t.opened(0).empty());
}

// Trace: "viejo" maps to the existing viejo.pdf and draws the question, and each No shows the
// dialog again. The third name, typed with its extension, is tested the same way. The fourth
// dialog's Yes overwrites the file, and the fifth scripted name is never read.
TEST_F(Report, ReplaceQuestionTestsTheNameWrittenAndNoAsksAgain) {
  tramanta::test::WriteFileBytes(t.dir / "viejo.pdf", "old");
  // "No" three times, then "Yes": four dialogs, four counts, one lock held at a time.
  dialogs->names = {Target("viejo"), Target("viejo"), Target("viejo.pdf"), Target("viejo"), Target("viejo")};
  dialogs->answers = {ReplaceAnswer::No, ReplaceAnswer::No, ReplaceAnswer::No, ReplaceAnswer::Yes};
  const int before = app.core.counters.Reports;
  CreatePdfReport(c, Only(&ReportSections::vehicle));
  EXPECT_EQ(dialogs->shown.size(), 4u);
  EXPECT_EQ(dialogs->replaceQuestions, 4);
  EXPECT_EQ(app.core.counters.Reports, before + 4);
  EXPECT_EQ(host.deepest, 1);
  ExpectBalancedLock();
  // The old bytes are gone, so the Yes replaced the file rather than leaving it.
  EXPECT_NE(tramanta::test::ReadFileBytes(t.dir / "viejo.pdf"), "old");
  // Cancel ends without writing; with confirmations off there is no question.
  dialogs->names = {Target("viejo")};
  dialogs->answers = {ReplaceAnswer::Cancel};
  CreatePdfReport(c, Only(&ReportSections::vehicle));
  // The Cancel still counts as a replace question, making five.
  EXPECT_EQ(dialogs->replaceQuestions, 5);
  // With this preference at 0 the existing file is written over without asking, so the count stays
  // at five.
  app.core.prefs[2] = 0;
  dialogs->names = {Target("viejo")};
  CreatePdfReport(c, Only(&ReportSections::vehicle));
  EXPECT_EQ(dialogs->replaceQuestions, 5);
  ExpectBalancedLock();
}

// An empty selection is caught before the save dialog: one message, no dialog, no file and nothing
// opened.
TEST_F(Report, NoSectionChosenTellsTheUserAndOpensNothing) {
  dialogs->names = {Target("nada")};
  CreatePdfReport(c, ReportSections{});
  ASSERT_EQ(t.boxes->messages.size(), 1u);
  EXPECT_EQ(t.boxes->messages[0].text, kNoSection);
  EXPECT_TRUE(dialogs->shown.empty());
  EXPECT_TRUE(t.opened(0).empty());
  EXPECT_FALSE(QFileInfo::exists(Target("nada.pdf")));
}

// The target sits in a folder that does not exist, so saving fails. The save-error message appears
// under the title "Mensaje", the progress display is hidden once and the lock is still balanced.
TEST_F(Report, AFileThatCannotBeWrittenIsReportedAndNotOpened) {
  dialogs->names = {Target("no-such-folder/informe.pdf")};
  CreatePdfReport(c, Only(&ReportSections::summary));
  ASSERT_EQ(t.boxes->messages.size(), 1u);
  EXPECT_EQ(t.boxes->messages[0].text, kSaveError);
  EXPECT_EQ(t.boxes->messages[0].title, QStringLiteral("Mensaje"));
  EXPECT_TRUE(t.opened(0).empty());
  EXPECT_EQ(host.hides, 1);
  ExpectBalancedLock();
}

// The quote's first page always comes first. The itinerary (52 rows over two pages), the tolls and
// the stops follow in that fixed order, five pages in all.
TEST_F(Report, QuoteFirstPageThenTheChosenPagesInTheirOrder) {
  dialogs->names = {Target("cotizacion.pdf")};
  QuoteRequest q;
  q.stops = q.itinerary = q.tolls = 1;
  q.profit = 15;
  q.client = QStringLiteral("Aceros del Baj\u00edo");
  q.costDetail = 1;
  CreatePdfQuote(c, q);
  EXPECT_EQ(doc.PageCount(), 5);  // first page, itinerary on two, tolls, stops
  EXPECT_EQ(Find(1, "Cotizaci\u00f3n de Ruta").y, 290);
  EXPECT_EQ(Find(1, "Cotizaci\u00f3n de Ruta").size, 20);
  EXPECT_EQ(Find(1, "Aceros del Baj\u00edo:").y, 274);
  EXPECT_TRUE(Has(2, "Itinerario del Viaje"));
  EXPECT_TRUE(Has(4, "Casetas de Cobro"));
  EXPECT_TRUE(Has(5, "Paradas de la Ruta"));
  EXPECT_EQ(Find(5, "Paradas de la Ruta").y, 288);
  EXPECT_EQ(t.opened(), std::vector<std::string>{Target("cotizacion.pdf").toStdString()});
  ExpectBalancedLock();
}

// A plain number below 1 is a fraction and is multiplied by 100 ("0.15" gives 15, "0.5" gives 50),
// while 1 and above stand as they are. A comma works as the decimal mark, a leading sign is
// dropped so "-20" gives 20, and blanks around the number or the "%" are allowed.
TEST_F(Report, ProfitTextsReadAsPerCent) {
  const std::pair<const char*, double> cases[] = {{"15", 15},  {"0.15", 15}, {"0,15", 15}, {"-20", 20}, {"1", 1},
                                                  {"100", 100}, {"15%", 15}, {"15 %", 15}, {" 7.5 ", 7.5}, {"+3", 3},
                                                  {"0", 0},   {"0.5", 50}, {"50", 50},   {"50%", 50}, {" 12 % ", 12},
                                                  // a typed "%" says the number is the percentage already
                                                  {"0.5%", 0.5}, {"0,5 %", 0.5}, {"1%", 1}};
  for (const auto& [text, value] : cases) {
    ASSERT_TRUE(ParseProfit(QString::fromUtf8(text)).has_value()) << text;
    EXPECT_DOUBLE_EQ(*ParseProfit(QString::fromUtf8(text)), value) << text;
  }
  // What is not a number is refused, never read as 0 or as the number it starts with.
  for (const char* text : {"abc", "", "1e400", "12abc", "%", "1.2.3", "- 5"})
    EXPECT_FALSE(ParseProfit(QString::fromUtf8(text)).has_value()) << text;
}

// The picture is copied into the data folder under a fixed name, and the path given is stored
// trimmed of its leading blanks. A blank path with an empty name removes both the copy and the
// saved setting.
TEST_F(Report, CompanyLogoIsCopiedRemovedOrKeptWhenThePathIsNoPicture) {
  const QString logo = t.dataFolder() + QStringLiteral("/31806.stp");
  const QString gif = t.path("logo.gif");
  // Falls back to PNG bytes under the .gif name when no GIF writer is available; the test only
  // needs a readable picture.
  ASSERT_TRUE(ScriptedHost::Plain(30, 20, Qt::red).save(gif, "GIF") || ScriptedHost::Plain(30, 20, Qt::red).save(gif, "PNG"));
  EXPECT_EQ(CompanyInfo::SaveCompany(app, QStringLiteral("Fletes S.A."), QStringLiteral("  ") + gif),
            CompanyInfo::LogoChange::Copied);
  EXPECT_EQ(tramanta::test::ReadFileBytes(logo.toStdString()), tramanta::test::ReadFileBytes(gif.toStdString()));
  EXPECT_EQ(CompanyInfo::LoadCompany(app).name, QStringLiteral("Fletes S.A."));
  EXPECT_EQ(CompanyInfo::LoadCompany(app).logoPath, gif);
  // A path to nothing, or to a file that is no picture: the logo and its setting stay.
  tramanta::test::WriteFileBytes(t.dir / "notes.png", "not a picture");
  for (const QString& bad : {t.path("missing.png"), t.path("notes.png")}) {
    EXPECT_EQ(CompanyInfo::SaveCompany(app, QStringLiteral("Fletes S.A."), bad), CompanyInfo::LogoChange::Invalid);
    EXPECT_TRUE(QFileInfo::exists(logo));
    EXPECT_EQ(CompanyInfo::LoadCompany(app).logoPath, gif);
  }
  EXPECT_EQ(CompanyInfo::SaveCompany(app, QString(), QStringLiteral(" ")), CompanyInfo::LogoChange::Removed);
  EXPECT_FALSE(QFileInfo::exists(logo));
  EXPECT_EQ(CompanyInfo::LoadCompany(app).name, QString());
  EXPECT_EQ(CompanyInfo::LoadCompany(app).logoPath, QString());
}

// The shell points to a launcher that does not exist, so opening fails. Both builders then keep
// the written file and say where it is, with the path in native separators after a line break.
TEST_F(Report, AReportOrQuoteThatNoProgramCanOpenSaysWhereItWasSaved) {
  app.shell = platform::shell::Shell(t.path("no-such-launcher"));
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"informe.pdf", [&] { CreatePdfReport(c, Only(&ReportSections::summary)); }},
      {"cotizacion.pdf",
       [&] {
         QuoteRequest q;
         q.client = QStringLiteral("Cliente");
         CreatePdfQuote(c, q);
       }},
  };
  for (const auto& [name, run] : cases) {
    t.boxes->messages.clear();
    dialogs->names = {Target(name)};
    run();
    EXPECT_TRUE(QFileInfo::exists(Target(name))) << name;
    ASSERT_EQ(t.boxes->messages.size(), 1u) << name;
    EXPECT_EQ(t.boxes->messages[0].text,
              QStringLiteral("El archivo ha sido exportado con \u00e9xito.\r\n") + QDir::toNativeSeparators(Target(name)));
  }
  ExpectBalancedLock();
}
