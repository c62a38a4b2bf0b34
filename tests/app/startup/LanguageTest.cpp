// Spanish whatever the machine's locale: the program's start-up is run in a child process under
// each locale of a table (LANG set, every other locale variable removed), and the child reports
// what a user meets there: the save dialog and the replace question with Qt's own texts, the
// results tab's date, the text report's date and a money text.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <cstdio>
#include <filesystem>
#include <map>

#include "app/core/RecordIO.h"
#include "app/route/ResultTexts.h"
#include "app/startup/Language.h"
#include "platform/text/Cp1252.h"
#include "platform/ui/QtFileDialogs.h"
#include "tests/app/mainwindow/MainWindowFixture.h"

namespace {

constexpr const char* kChildVariable = "TRAMANTA_LANGUAGE_CHILD";

void Report(const char* key, const QString& value) {
  std::printf("%s\t%s\n", key, qPrintable(value));
  std::fflush(stdout);
}

// Every text a person reads in the modal window: buttons, labels, tool tips, the file list's
// column titles and its dates; buttons and labels also apart.
struct ModalTexts {
  QStringList buttons, all;
};

ModalTexts Read(QWidget* m) {
  ModalTexts t;
  t.all << m->windowTitle();
  for (QAbstractButton* b : m->findChildren<QAbstractButton*>()) {
    if (!b->isVisible()) continue;
    if (!b->text().isEmpty()) t.buttons << b->text();
    t.all << b->text() << b->toolTip();
  }
  for (QLabel* l : m->findChildren<QLabel*>())
    if (l->isVisible()) t.all << l->text();
  for (QTreeView* v : m->findChildren<QTreeView*>()) {
    if (!v->isVisible()) continue;
    QAbstractItemModel* model = v->model();
    for (int c = 0; c < model->columnCount(); ++c) {
      if (v->isColumnHidden(c)) continue;
      t.all << model->headerData(c, Qt::Horizontal).toString();
      for (int r = 0; r < model->rowCount(v->rootIndex()); ++r)
        t.all << model->index(r, c, v->rootIndex()).data().toString();
    }
  }
  return t;
}

// Runs `open`, which shows a modal window, and reads that window once it is up (after `settle`
// ms, for a file list to fill), then closes it.
ModalTexts WhileModal(const std::function<void()>& open, int settle) {
  ModalTexts t;
  std::function<void(int)> poll = [&](int tries) {
    QWidget* m = QApplication::activeModalWidget();
    if (!m) {
      if (tries > 0) QTimer::singleShot(20, [&, tries] { poll(tries - 1); });
      return;
    }
    QTimer::singleShot(settle, [&, m] {
      t = Read(m);
      m->close();
    });
  };
  QTimer::singleShot(20, [&] { poll(200); });
  open();
  return t;
}

// The value of the text report's "RUTA" line.
QString RouteLineDate(const std::string& cp1252) {
  for (const std::string& line : tramanta::test::TextLines(platform::text::Cp1252ToUtf8(cp1252)))
    if (line.rfind("RUTA", 0) == 0) return QString::fromStdString(line.substr(line.find_last_of('\t') + 1));
  return {};
}

}  // namespace

// The child's half: what start-up gives under the locale the parent chose.
TEST(LanguageChild, ReportsWhatTheUserReads) {
  if (!std::getenv(kChildVariable)) GTEST_SKIP() << "the locale tests start this in a child process";
  Startup::UseSpanish(coretest::QtApp());
  tramanta::test::TempDir dir;
  tramanta::test::WriteFileBytes(dir / "ruta.trv", "x");
  std::filesystem::create_directory(dir / "rutas");

  platform::ui::QtFileDialogs dialogs;
  const QString inDir = QString::fromStdString((dir / "nueva.trv").string());
  ModalTexts save = WhileModal(
      [&] { dialogs.SaveFileName({QStringLiteral("trv"), QStringLiteral("Archivo Tramanta (*.trv)|*.trv"),
                                  QStringLiteral("Guardar Archivo"), inDir}); },
      500);
  Report("save-buttons", save.buttons.join(QLatin1Char('|')));
  Report("save-texts", save.all.join(QLatin1Char('|')));
  ModalTexts replace = WhileModal([&] { dialogs.AskReplace(); }, 10);
  Report("replace-buttons", replace.buttons.join(QLatin1Char('|')));

  mainwindowtest::MainWindow m;
  Fmain& w = m.Open();
  RouteResult& r = m.t->route.result;
  r.RouteCalculated = -1;
  r.ResultDate = RecordIO::DateToSerial(2026, 12, 15);
  r.CostTotal = 14378.32;
  r.TotalKm = 807.3;
  w.ShowRouteResults();
  RouteButtons held;
  held.routeHeld = true;
  w.ShowRouteButtons(held);
  w.SelectTab(1);
  QTest::qWait(20);
  Report("results-date", w.Label.at(54)->text());
  const QString report = QString::fromStdString((dir / "reporte.txt").string());
  m.dialogs->names = {report};
  QTest::mouseClick(w.BtnTxt, Qt::LeftButton);
  Report("report-date", RouteLineDate(tramanta::test::ReadFileBytes(report.toStdString())));
  Report("money", QString::fromStdString(ResultTexts::MoneyText(14378.32)));
}

namespace {

std::map<QString, QString> RunChild(const QString& lang) {
  coretest::QtApp();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const QString& key : env.keys())
    if (key.startsWith(QStringLiteral("LC_")) || key == QStringLiteral("LANGUAGE")) env.remove(key);
  env.insert(QStringLiteral("LANG"), lang);
  env.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
  QProcess p;
  p.setProcessEnvironment(env);
  p.setProgram(QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").string()));
  p.setArguments({QStringLiteral("--gtest_filter=LanguageChild.*")});
  p.start();
  EXPECT_TRUE(p.waitForFinished(120000)) << lang.toStdString();
  EXPECT_EQ(p.exitCode(), 0) << QString::fromLocal8Bit(p.readAllStandardError()).toStdString();
  std::map<QString, QString> out;
  for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
    const qsizetype tab = line.indexOf(QLatin1Char('\t'));
    if (tab > 0) out[line.left(tab)] = line.mid(tab + 1);
  }
  return out;
}

}  // namespace

TEST(Language, SpanishUnderEveryLocale) {
  struct Case {
    const char* lang;
    const char* money;
  };
  // Spanish locales keep their own separators; any other one reads as Mexican Spanish.
  const Case cases[] = {
      {"C", "$ 14,378.32"},
      {"es_MX.UTF-8", "$ 14,378.32"},
      {"en_US.UTF-8", "$ 14,378.32"},
      {"de_DE.UTF-8", "$ 14,378.32"},
      {"es_ES.UTF-8", "$ 14.378,32"},
  };
  // Qt's English captions of the file dialog, the standard buttons and the dates in the file list.
  const QRegularExpression english(QStringLiteral(
      "\\b(Save|Cancel|Open|File|Folder|Look in|File name|Files of type|Name|Size|Type|Date Modified|Kind|Yes|Back|Forward|"
      "Parent Directory|Create New Folder|List View|Detail View|Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)\\b"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    std::map<QString, QString> got = RunChild(QString::fromLatin1(c.lang));
    const QStringList saveButtons = got[QStringLiteral("save-buttons")].split(QLatin1Char('|'));
    EXPECT_TRUE(saveButtons.contains(QStringLiteral("&Guardar")) || saveButtons.contains(QStringLiteral("Guardar")))
        << got[QStringLiteral("save-buttons")].toStdString();
    EXPECT_TRUE(saveButtons.contains(QStringLiteral("Cancelar"))) << got[QStringLiteral("save-buttons")].toStdString();
    EXPECT_EQ(got[QStringLiteral("replace-buttons")], QStringLiteral("&S\u00ed|&No|Cancelar"));
    for (const char* key : {"save-texts", "replace-buttons", "results-date", "report-date"}) {
      const QString text = got[QString::fromLatin1(key)];
      EXPECT_FALSE(english.match(text).hasMatch()) << key << ": " << text.toStdString();
    }
    // Mexican usage in the file dialog: "archivo", never "fichero".
    const QStringList saveTexts = got[QStringLiteral("save-texts")].split(QLatin1Char('|'));
    EXPECT_TRUE(saveTexts.contains(QStringLiteral("&Nombre de archivo:"))) << got[QStringLiteral("save-texts")].toStdString();
    EXPECT_TRUE(saveTexts.contains(QStringLiteral("Archivos de tipo:"))) << got[QStringLiteral("save-texts")].toStdString();
    EXPECT_FALSE(got[QStringLiteral("save-texts")].contains(QStringLiteral("ichero"), Qt::CaseInsensitive));
    // The PDF report writes 15 / 12 / 2026: the results tab and the text report agree with it.
    EXPECT_EQ(got[QStringLiteral("results-date")], QStringLiteral("15/12/2026"));
    EXPECT_EQ(got[QStringLiteral("report-date")], QStringLiteral("15/12/2026"));
    EXPECT_EQ(got[QStringLiteral("money")], QString::fromUtf8(c.money));
  }
}
