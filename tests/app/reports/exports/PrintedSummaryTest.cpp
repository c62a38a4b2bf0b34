// The printed summary: its lines as (y, text) pairs through a recording printer, lines past the
// page's foot on a new page, the question before printing (also when the printer's name cannot
// be read), and a print into a PDF file.
#include "app/reports/exports/PrintedSummary.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <map>

#include "platform/printer/Printer.h"
#include "tests/platform/pdf/PdfReadBack.h"
#include "tests/app/reports/exports/ExportTestSupport.h"
#include "tests/support/TestEnv.h"

using namespace RouteExports;

namespace {

struct RecordingPrinter : PrintTarget {
  std::string name = "Oficina";
  double pageHeight = 15000;
  bool colour = false;
  int pages = 1, ended = 0;
  std::vector<PrintedLine> lines;
  std::string DeviceName() override { return name; }
  void SetColorMode(bool c) override { colour = c; }
  double PrintTopLines(int count) override { return count * 240.0; }
  double PageHeight() override { return pageHeight; }
  // 100 twips a character: a label of 8 characters crosses the first half-inch tab stop.
  double TextWidth(const std::string& text) override { return CharWidth(text); }
  // The width counts UTF-16 units of the QString, not UTF-8 bytes, so an accented letter such as
  // the "ó" in "Tractocamión" costs 100 twips like any other character.
  static double CharWidth(const std::string& text) { return 100.0 * QString::fromStdString(text).size(); }
  void PrintAt(double x, double y, const std::string& text) override {
    // Every line must start at the same left margin; PrintAt records the page that is current when
    // the line arrives, so later checks can tell page breaks from steps within a page.
    EXPECT_EQ(x, kPrintLeft);
    lines.push_back({pages, y, text});
  }
  void NewPage() override { ++pages; }
  // Returns the incremented count, which is nonzero and so always true; `ended` tells how many
  // times the document was finished.
  bool EndDoc() override { return ++ended; }
};

// Adds the recording printer to the shared export fixture, whose context `c`, message boxes
// `t.boxes` and host counters are what each test checks.
class Printed : public exporttest::ExportFixture {
 protected:
  RecordingPrinter printer;
};

}  // namespace

TEST_F(Printed, LinesStandTwoHundredTwipsApart) {
  PrintRouteReport(c, printer);
  ASSERT_EQ(t.boxes->questions.size(), 1u);
  EXPECT_EQ(t.boxes->questions[0].text, QStringLiteral("Se imprimir\u00e1 en Oficina"));
  EXPECT_EQ(t.boxes->questions[0].title, QStringLiteral("Mensaje"));
  // The summary asks the printer for colour before printing, so the flag flips from its false
  // default.
  EXPECT_TRUE(printer.colour);
  EXPECT_EQ(printer.ended, 1);
  EXPECT_EQ(host.locks, 1);
  EXPECT_EQ(host.unlocks, 1);
  // The first line stands at 480 twips and each one after it is 200 lower; the header, the blank
  // line, the rules and the numbered stops come first, in this order.
  const std::vector<std::pair<double, std::string>> head = {
      {480, "Tramanta y colaboradores    tramanta.example    Ver 1.0.7    Fecha " + ShortDate(46370)},
      {680, ""},
      {880, std::string(71, '=')},
      {1080, "RUTA"},
      {1280, std::string(71, '=')},
      {1480, "1  Origen en Guadalajara, Jal."},
      {1680, "2  Parada en A&B"},
      {1880, "3  Destino en Monterrey, N.L."},
  };
  ASSERT_GE(printer.lines.size(), head.size());
  for (size_t i = 0; i < head.size(); ++i) {
    EXPECT_EQ(printer.lines[i].y, head[i].first) << i;
    EXPECT_EQ(printer.lines[i].text, head[i].second) << i;
  }
  // `rfind(prefix, 0) == 0` is a starts-with test; the first matching line wins, and "(none)"
  // stands for no such line.
  auto find = [&](const std::string& prefix) -> std::string {
    for (const auto& l : printer.lines)
      if (l.text.rfind(prefix, 0) == 0) return l.text;
    return "(none)";
  };
  // The widest labels (26 characters, 2600 twips) cross three stops: every value stands at the
  // fourth, each label followed by the tabs that reach it.
  EXPECT_EQ(find("Tipo"), "Tipo   \t\t\t\tTractocami\u00f3n Articulado 5 ejes");
  EXPECT_EQ(find("Evitar ferry"), "Evitar ferry     \t\tS\u00ed");
  EXPECT_EQ(find("Optimizaci\u00f3n NOM-012"), "(none)");  // value 2: no line, no room
  EXPECT_EQ(find("Velocidad"), "Velocidad de conducci\u00f3n   \tMedia");
  EXPECT_EQ(find("Costo por Km"), "Costo por Km     \t\t$ 2.13");
  int valueLines = 0;
  for (const auto& l : printer.lines) {
    const size_t tab = l.text.find('\t');
    if (tab == std::string::npos) continue;
    ++valueLines;
    // Counts the run of tabs from the first to the last; this holds only because a value line's
    // tabs stand together between label and value.
    const size_t tabs = l.text.find_last_of('\t') - tab + 1;
    // Label stops crossed plus tabs always reach stop 4: "Tipo   " is 700 twips, crosses none,
    // needs 4 tabs; "Evitar ferry     " is 1700, crosses 2, needs 2; a 26-character label is 2600,
    // crosses 3, needs 1.
    EXPECT_EQ(static_cast<int>(RecordingPrinter::CharWidth(l.text.substr(0, tab)) / 720) + tabs, 4u) << l.text;
  }
  EXPECT_EQ(valueLines, 30);
  EXPECT_EQ(printer.lines.back().text, std::string(71, '-'));
  // Every pair of neighbours is exactly one 200-twip step apart, which together with one page
  // proves no page break happened.
  for (size_t i = 1; i < printer.lines.size(); ++i) EXPECT_EQ(printer.lines[i].y - printer.lines[i - 1].y, 200) << i;
  EXPECT_EQ(printer.pages, 1);
}

TEST_F(Printed, LinesPastThePageGoOnANewPage) {
  printer.pageHeight = 5000;  // room for 23 lines below the top
  PrintRouteReport(c, printer);
  ASSERT_GT(printer.pages, 1);
  const size_t total = printer.lines.size();
  // Breaking the output across pages adds no lines: the printer gets exactly what
  // PrintedSummaryLines builds with the same width function.
  EXPECT_EQ(total, PrintedSummaryLines(Gather(c, false), {"Tramanta y colaboradores", "tramanta.example", "1.0.7"},
                                       RecordingPrinter::CharWidth)
                       .size());
  for (size_t i = 1; i < total; ++i) {
    const auto& a = printer.lines[i - 1];
    const auto& b = printer.lines[i];
    // A line's foot, its y plus one step, never passes the page height; the first line of a new
    // page starts again at 480.
    EXPECT_LE(b.y + kPrintStep, 5000) << i;
    if (b.page == a.page) EXPECT_EQ(b.y - a.y, 200) << i;
    else EXPECT_EQ(b.y, 480) << i;
  }
}

TEST_F(Printed, CancelPrintsNothingAndAnUnreadableNameStillAsks) {
  // Both questions are declined, so neither call may print, lock the host or end a document.
  t.boxes->answers = {false, false};
  PrintRouteReport(c, printer);
  // With an empty device name, the question falls back to the default printer's wording instead of
  // being skipped.
  printer.name.clear();
  PrintRouteReport(c, printer);
  ASSERT_EQ(t.boxes->questions.size(), 2u);
  EXPECT_EQ(t.boxes->questions[1].text, QStringLiteral("Se imprimir\u00e1 en la impresora predeterminada"));
  EXPECT_TRUE(printer.lines.empty());
  EXPECT_EQ(printer.ended, 0);
  EXPECT_EQ(host.locks, 0);
  // The request is counted even when it is cancelled, once per call.
  EXPECT_EQ(app.core.counters.Reports, 2);
}

// Every value after its tabs lands on the page, right of where the lines start.
static void ExpectEveryValueOnThePage(ExportContext& c, const QString& pdf) {
  // Without pdftotext the words cannot be read back, so the whole check is skipped rather than
  // failed.
  if (!pdftest::HaveTool("pdftotext")) GTEST_SKIP() << "poppler-utils not installed";
  const pdftest::ReadBack back = pdftest::Read(pdf);
  ASSERT_TRUE(back.ok);
  ASSERT_EQ(back.pages, 1);
  // The rule of 71 '=' marks where lines start on the page; values are measured from its left
  // edge.
  const pdftest::Word* rule = back.Find(QString(71, QLatin1Char('=')));
  ASSERT_NE(rule, nullptr);
  std::map<QString, int> wanted;  // the first word of each value, as often as values start with it
  for (const std::string& line :
       PrintedSummaryLines(Gather(c, false), {"Tramanta y colaboradores", "tramanta.example", "1.0.7"},
                           RecordingPrinter::CharWidth)) {
    const size_t tab = line.find_last_of('\t');
    if (tab == std::string::npos) continue;
    const QString value = QString::fromStdString(line.substr(tab + 1)).simplified();
    // Keys on the value's first word and counts repeats, so two values both starting with "Sí"
    // need two placed words.
    ++wanted[value.section(QLatin1Char(' '), 0, 0)];
  }
  ASSERT_GT(wanted.size(), 10u);
  for (const auto& [word, times] : wanted) {
    int placed = 0;  // at least a tab stop right of the line start
    // The 12 threshold sits just under the half-inch tab stop (12.7 mm), so a value that reached
    // at least one stop passes; the comparison adds 1 or 0.
    for (const pdftest::Word& w : back.words) placed += w.text == word && w.left > rule->left + 12;
    EXPECT_GE(placed, times) << word.toStdString();
  }
}

// Read back from the page: every value starts in one column, right of the widest label.
static void ExpectValuesInOneColumn(ExportContext& c, const QString& pdf) {
  if (!pdftest::HaveTool("pdftotext")) GTEST_SKIP() << "poppler-utils not installed";
  const pdftest::ReadBack back = pdftest::Read(pdf);
  ASSERT_TRUE(back.ok);
  // The printed rows, each its words from left to right, from the top.
  std::vector<std::vector<const pdftest::Word*>> rows;
  for (const pdftest::Word& w : back.words) {
    auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) {
      // Words join a row when on the same page and within 1 unit of the row's first word's top.
      return r.front()->page == w.page && std::abs(r.front()->top - w.top) < 1;
    });
    if (row == rows.end()) rows.push_back({&w});
    else row->push_back(&w);
  }
  for (auto& r : rows) std::sort(r.begin(), r.end(), [](auto* a, auto* b) { return a->left < b->left; });
  std::vector<double> valueLefts;
  double widestLabel = 0;
  size_t next = 0;
  for (const std::string& line : PrintedSummaryLines(Gather(c, false), {"Tramanta y colaboradores", "tramanta.example", "1.0.7"},
                                                     RecordingPrinter::CharWidth)) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    const QStringList label = QString::fromStdString(line.substr(0, tab)).simplified().split(QLatin1Char(' '));
    const QString value = QString::fromStdString(line.substr(line.find_last_of('\t') + 1)).simplified();
    const QString first = value.section(QLatin1Char(' '), 0, 0);
    bool found = false;
    // `next` only moves forward, even past the row that matched, so each value line must be found
    // below the previous one, in print order.
    for (; next < rows.size() && !found; ++next) {
      const auto& r = rows[next];
      // A row matches when the word right after the label's words is the value's first word and
      // every label word matches in turn.
      if (r.size() <= static_cast<size_t>(label.size()) || r[static_cast<size_t>(label.size())]->text != first) continue;
      bool same = true;
      for (qsizetype i = 0; i < label.size(); ++i) same = same && r[static_cast<size_t>(i)]->text == label[i];
      if (!same) continue;
      found = true;
      // The right edge of the last label word; its maximum over all rows is where the widest label
      // ends.
      widestLabel = std::max(widestLabel, r[static_cast<size_t>(label.size() - 1)]->right);
      valueLefts.push_back(r[static_cast<size_t>(label.size())]->left);
    }
    EXPECT_TRUE(found) << line;
  }
  ASSERT_GT(valueLefts.size(), 20u);
  const auto [lo, hi] = std::minmax_element(valueLefts.begin(), valueLefts.end());
  // All value starts lie within 0.3 of each other, one column, and that column begins more than 1
  // to the right of the widest label's end.
  EXPECT_LT(*hi - *lo, 0.3) << "values from " << *lo << " to " << *hi << " mm";
  EXPECT_GT(*lo, widestLabel + 1) << "the widest label ends at " << widestLabel << " mm";
}

TEST_F(Printed, PrintsIntoAPdfFile) {
  coretest::QtApp();
  const std::filesystem::path pdf = t.dir.path() / "resumen.pdf";
  {
    platform::printer::Printer device(pdf);
    PrinterTarget target(device);
    PrintRouteReport(c, target);
  }
  QFile f(QString::fromStdString(pdf.string()));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF"));
  // Setting EXPORT_KEEP_PDF copies the written file to that path for a person to inspect.
  if (const char* keep = std::getenv("EXPORT_KEEP_PDF")) QFile::copy(f.fileName(), QString::fromUtf8(keep));
  ExpectEveryValueOnThePage(c, f.fileName());
  ExpectValuesInOneColumn(c, f.fileName());
}

// Without a printer the save dialog asks for the PDF; the confirmation names it. A cancelled
// dialog prints nothing; a file that cannot be written is told in Spanish.
TEST_F(Printed, WithoutAPrinterTheSaveDialogChoosesThePdf) {
  coretest::QtApp();
  struct Case {
    const char* name;
    bool cancel;
    std::filesystem::path file;
    bool written;
  };
  const Case cases[] = {
      {"written", false, t.dir.path() / "sin impresora.pdf", true},
      {"cancelled", true, {}, false},
      {"unwritable", false, t.dir.path() / "no" / "such" / "resumen.pdf", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Clears every recorder between cases so each case's counts start from zero.
    t.boxes->messages.clear();
    t.boxes->questions.clear();
    dialogs->shown.clear();
    host.locks = 0;
    // Only the cases that choose a file queue its name for the save dialog.
    if (!k.cancel) dialogs->names = {QString::fromStdString(k.file.string())};
    {
      // An empty path makes the printer want a PDF file, which turns the print into a save dialog
      // plus a PDF.
      platform::printer::Printer device{std::filesystem::path{}};  // as on a machine without a printer
      ASSERT_TRUE(device.NeedsPdfFile());
      PrinterTarget target(device);
      PrintRouteReport(c, target);
    }
    ASSERT_EQ(t.boxes->questions.size(), 1u);
    EXPECT_EQ(t.boxes->questions[0].text, QStringLiteral("Se imprimir\u00e1 en PDF"));
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_TRUE(dialogs->shown[0].save);
    EXPECT_EQ(dialogs->shown[0].spec.defaultExt, QStringLiteral("pdf"));
    const QString path = QString::fromStdString(k.file.string());
    if (k.cancel) {
      EXPECT_TRUE(t.boxes->messages.empty());
      EXPECT_EQ(host.locks, 0);
      continue;
    }
    ASSERT_EQ(t.boxes->messages.size(), 1u);
    EXPECT_EQ(t.boxes->messages[0].text,
              (k.written ? QStringLiteral("El archivo ha sido exportado con \u00e9xito.\r\n")
                         : QStringLiteral("No ha sido posible imprimir en PDF:\r\n")) + path);
    EXPECT_EQ(QFile::exists(path), k.written);
    if (k.written) ExpectEveryValueOnThePage(c, path);
  }
}

// Without a printer, a PDF name that exists asks before replacing it: No asks for another name and
// prints there, leaving the old file alone; Yes replaces it; Cancel prints nothing.
TEST_F(Printed, AnExistingPdfIsReplacedOnlyOnYesAndNoAsksForAnotherName) {
  coretest::QtApp();
  using platform::ui::ReplaceAnswer;
  const std::filesystem::path old = t.dir.path() / "resumen.pdf", other = t.dir.path() / "otro resumen.pdf";
  struct Case {
    const char* name;
    ReplaceAnswer answer;
    bool printedOverOld, printedToOther;
  };
  const Case cases[] = {
      {"No, then another name", ReplaceAnswer::No, false, true},
      {"Yes", ReplaceAnswer::Yes, true, false},
      {"Cancel", ReplaceAnswer::Cancel, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Each case starts with a five-byte old file and no second file, so one replace question
    // arises, for the first name only.
    tramanta::test::WriteFileBytes(old, "viejo");
    std::filesystem::remove(other);
    t.boxes->messages.clear();
    dialogs->shown.clear();
    dialogs->replaceQuestions = 0;
    dialogs->names = {QString::fromStdString(old.string()), QString::fromStdString(other.string())};
    dialogs->answers = {k.answer};
    {
      platform::printer::Printer device{std::filesystem::path{}};
      PrinterTarget target(device);
      PrintRouteReport(c, target);
    }
    EXPECT_EQ(dialogs->replaceQuestions, 1);
    // Answering No shows the save dialog a second time, which takes the second queued name.
    EXPECT_EQ(dialogs->shown.size(), k.answer == ReplaceAnswer::No ? 2u : 1u);
    // The first four bytes tell a PDF ("%PDF") from the untouched old text ("viej").
    EXPECT_EQ(tramanta::test::ReadFileBytes(old).substr(0, 4), k.printedOverOld ? "%PDF" : "viej");
    EXPECT_EQ(std::filesystem::exists(other), k.printedToOther);
    if (k.printedToOther) {
      EXPECT_EQ(tramanta::test::ReadFileBytes(other).substr(0, 4), "%PDF");
    }
    // The success message must name the file actually written, the second name when No led there.
    const std::filesystem::path& written = k.printedToOther ? other : old;
    if (k.printedOverOld || k.printedToOther) {
      ASSERT_EQ(t.boxes->messages.size(), 1u);
      EXPECT_EQ(t.boxes->messages[0].text,
                QStringLiteral("El archivo ha sido exportado con \u00e9xito.\r\n") + QString::fromStdString(written.string()));
    } else {
      EXPECT_TRUE(t.boxes->messages.empty());
    }
  }
}
