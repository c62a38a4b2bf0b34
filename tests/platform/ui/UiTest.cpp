/*
 * Drives the Qt message boxes, splash window and file dialogs as a user would, inside one
 * QApplication shared by every test. The calls under test block in the modal's own event loop, so
 * each test first queues a timer callback that finds the active modal widget, records what it
 * shows and closes it; the call then returns and the test checks both. PrivateHome points HOME at
 * a temporary folder, so the Documents location and remembered folders are the test's own.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QListView>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QTranslator>
#include <QTreeView>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTimer>
#include <functional>

#include "platform/settings/SettingsStore.h"
#include "platform/ui/QtFileDialogs.h"
#include "platform/ui/QtMessageBoxes.h"
#include "platform/ui/SplashWindow.h"
#include "tests/support/TestEnv.h"

using namespace platform::ui;

namespace {
// QApplication keeps referring to argc and argv for its whole life, so they sit at namespace
// scope; the function-local static builds the application once, on the first App() call.
int argc = 1;
char arg0[] = "test";
char* argv[] = {arg0, nullptr};
QApplication& App() {
  static QApplication app(argc, argv);
  return app;
}

// What a message box showed, filled in by AnswerNextBox just before it clicks.
struct SeenBox {
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Answers the next modal box with the given button and records what it showed.
void AnswerNextBox(SeenBox& seen, QMessageBox::StandardButton button) {
  // A zero timeout fires only when the event loop runs, which is inside the box's own loop once
  // the call under test has opened it.
  QTimer::singleShot(0, [&seen, button] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    seen = {box->windowTitle(), box->text(), box->icon()};
    box->button(button)->click();
  });
}
// Answers the next file dialog with a file name once it shows, recording the folder it opened in.
void AnswerNextFileDialog(QString& folder, const QString& file, int tries = 200) {
  // A file dialog can take longer to show, so the callback queues itself again every 5 ms, up to
  // 200 more times; giving up leaves folder untouched.
  QTimer::singleShot(5, [&folder, file, tries] {
    auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!d) {
      if (tries > 0) AnswerNextFileDialog(folder, file, tries - 1);
      return;
    }
    // Taken before selectFile, so it is the folder the dialog opened in, not the chosen file's.
    folder = d->directory().absolutePath();
    d->selectFile(file);
    QMetaObject::invokeMethod(d, "accept");
  });
}

// Calls act with the next file dialog once it shows (the dialog's own event loop runs it).
void WhenFileDialogShows(const std::function<void(QFileDialog*)>& act, int tries = 200) {
  // The same retry, every 10 ms up to 200 more times; act must close the dialog itself, or the
  // call under test never returns.
  QTimer::singleShot(10, [act, tries] {
    auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (d) act(d);
    else if (tries > 0) WhenFileDialogShows(act, tries - 1);
  });
}

// HOME pointed at a folder of the test for as long as it lives.
class PrivateHome {
 public:
  // dir is built before old_ and HOME is set in the body; the destructor restores HOME before dir,
  // a member, is removed.
  PrivateHome() : old_(qgetenv("HOME")) { qputenv("HOME", QByteArray::fromStdString(dir.path().string())); }
  ~PrivateHome() { qputenv("HOME", old_); }
  QString Path(const std::string& rel) const { return QString::fromStdString((dir.path() / rel).string()); }
  tramanta::test::TempDir dir;

 private:
  QByteArray old_;
};
}  // namespace

TEST(MessageBoxes, MessageHasTheTitleMensajeAndTheInformationIcon) {
  App();
  QtMessageBoxes boxes;
  SeenBox seen;
  // Queued before Message, which blocks until the box is answered.
  AnswerNextBox(seen, QMessageBox::Ok);
  boxes.Message("Actualizaci\u00f3n no completada.");
  EXPECT_EQ(seen.title, "Mensaje");
  EXPECT_EQ(seen.text, "Actualizaci\u00f3n no completada.");
  EXPECT_EQ(seen.icon, QMessageBox::Information);
}

TEST(MessageBoxes, AskYesNoReturnsTheAnswer) {
  App();
  QtMessageBoxes boxes;
  SeenBox seen;
  AnswerNextBox(seen, QMessageBox::Yes);
  EXPECT_TRUE(boxes.AskYesNo("\u00bfDesea descargarla?", "Nuevo software"));
  EXPECT_EQ(seen.title, "Nuevo software");
  AnswerNextBox(seen, QMessageBox::No);
  EXPECT_FALSE(boxes.AskYesNo("\u00bfDesea descargarla?", "Nuevo software"));
}

TEST(SplashWindow, AnnouncesStepsAndAdvancesItsBar) {
  App();
  SplashWindow w;
  w.show();
  // From 1 in a range of 0 to 2, the two steps are expected to stop at the maximum, 2.
  w.ProgIni->setRange(0, 2);
  w.ProgIni->setValue(1);
  w.announce("Cargando mapa...");
  EXPECT_EQ(w.LblStatus->text(), "Cargando mapa...");
  w.step();
  w.step();
  EXPECT_EQ(w.ProgIni->value(), 2);
  EXPECT_FALSE(w.ProgUpdate->isVisible());
  bool clicked = false;
  QObject::connect(w.Picture1, &ClickableLabel::clicked, [&] { clicked = true; });
  emit w.Picture1->clicked();
  EXPECT_TRUE(clicked);
}

TEST(FileDialogs, TheReplaceQuestionAnswersYesNoOrCancel) {
  App();
  QtFileDialogs dialogs;
  const std::pair<QMessageBox::StandardButton, ReplaceAnswer> cases[] = {
      {QMessageBox::Yes, ReplaceAnswer::Yes}, {QMessageBox::No, ReplaceAnswer::No}, {QMessageBox::Cancel, ReplaceAnswer::Cancel}};
  for (auto [button, answer] : cases) {
    SeenBox seen;
    AnswerNextBox(seen, button);
    EXPECT_EQ(dialogs.AskReplace(), answer);
    EXPECT_EQ(seen.title, kReplaceTitle);
    EXPECT_EQ(seen.text, kReplaceQuestion);
  }
}

TEST(FileDialogs, FiltersBecomeQtNameFilters) {
  // Each description|pattern pair becomes "description (pattern)", with the pattern not added
  // again when the description already shows it; pairs join with ;; and patterns split by ; join
  // with spaces.
  EXPECT_EQ(QtFileDialogs::QtFilter("Archivo de veh\u00edculos (*.veh)|*.veh"), "Archivo de veh\u00edculos (*.veh)");
  EXPECT_EQ(QtFileDialogs::QtFilter("Rutas|*.trv|Todos|*.*"), "Rutas (*.trv);;Todos (*.*)");
  EXPECT_EQ(QtFileDialogs::QtFilter("Excel|*.xlsx;*.xls"), "Excel (*.xlsx *.xls)");
}

TEST(FileDialogs, StartInTheDocumentsFolderThenWhereTheLastFileWasChosen) {
  App();
  PrivateHome home;
  QDir().mkpath(home.Path("Documents"));
  QDir().mkpath(home.Path("rutas"));
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // Guards that Documents lies under the private HOME, so the expected folders below are the
  // test's own.
  ASSERT_TRUE(documents.startsWith(home.Path("")));
  platform::settings::SettingsStore store(home.Path("config"));
  const FileDialogSpec pdf{QStringLiteral("pdf"), QStringLiteral("PDF (*.PDF)|*.PDF"),
                           QStringLiteral("Exportar reporte PDF"), {}};
  QString folder;
  {
    QtFileDialogs dialogs;
    // Folders are remembered under this key in store, which outlives dialogs and is read again by
    // the second QtFileDialogs.
    dialogs.RememberFoldersIn(&store, QStringLiteral("Prueba"));
    AnswerNextFileDialog(folder, QStringLiteral("uno.pdf"));
    EXPECT_EQ(dialogs.SaveFileName(pdf), QDir(documents).filePath(QStringLiteral("uno.pdf")));
    EXPECT_EQ(folder, QDir(documents).absolutePath());
    AnswerNextFileDialog(folder, home.Path("rutas/dos.pdf"));
    EXPECT_EQ(dialogs.SaveFileName(pdf), home.Path("rutas/dos.pdf"));
    AnswerNextFileDialog(folder, QStringLiteral("tres.pdf"));
    // A bare name is taken relative to the folder the dialog opened in, here rutas.
    EXPECT_EQ(dialogs.SaveFileName(pdf), home.Path("rutas/tres.pdf"));
    EXPECT_EQ(folder, home.Path("rutas"));
  }
  // The folder is kept for the next run; a caller's own folder still wins.
  QtFileDialogs dialogs;
  dialogs.RememberFoldersIn(&store, QStringLiteral("Prueba"));
  std::filesystem::create_directories(home.dir / "otra");
  AnswerNextFileDialog(folder, QStringLiteral("cuatro.pdf"));
  // A spec whose fileName lies in another folder opens there, even though rutas is remembered.
  FileDialogSpec named = pdf;
  named.fileName = home.Path("otra/cuatro.pdf");
  EXPECT_EQ(dialogs.SaveFileName(named), home.Path("otra/cuatro.pdf"));
  EXPECT_EQ(folder, home.Path("otra"));
  QtFileDialogs forgetful;
  AnswerNextFileDialog(folder, QStringLiteral("cinco.pdf"));
  forgetful.SaveFileName(pdf);
  EXPECT_EQ(folder, QDir(documents).absolutePath());
}

TEST(FileDialogs, OpenWideEnoughForEveryColumnOfTheList) {
  App();
  PrivateHome home;
  QDir().mkpath(home.Path("Documents"));
  // In Spanish, whose column titles are the longer ones ("\u00daltima modificaci\u00f3n").
  QTranslator spanish;
  if (spanish.load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(&spanish);
  QtFileDialogs dialogs;
  QStringList cut;
  bool seen = false;
  WhenFileDialogShows([&](QFileDialog* d) {
    d->setViewMode(QFileDialog::Detail);
    // The 100 ms lets the detail view lay out its columns before they are measured.
    QTimer::singleShot(100, [&, d] {
      seen = true;
      for (QTreeView* view : d->findChildren<QTreeView*>()) {
        if (!view->isVisible()) continue;
        const QHeaderView* header = view->header();
        for (int c = 0; c < header->count(); ++c) {
          if (header->isSectionHidden(c)) continue;
          const QString label = view->model()->headerData(c, Qt::Horizontal).toString();
          // The title with its margins (and sort arrow), inside the column and inside the view.
          const int needed = header->sectionSizeHint(c);
          // A column is cut when it is narrower than its title's size hint or when the title would
          // run past the viewport's right edge; a column at 300 needing 180 in a 450-wide viewport
          // ends at 480 and is cut.
          if (header->sectionSize(c) < needed || header->sectionViewportPosition(c) + needed > view->viewport()->width())
            cut << label;
        }
      }
      d->reject();
    });
  });
  dialogs.SaveFileName({QStringLiteral("pdf"), QStringLiteral("PDF (*.PDF)|*.PDF"), QStringLiteral("Exportar"), {}});
  // Removed before the translator goes out of scope, so later tests run untranslated.
  QCoreApplication::removeTranslator(&spanish);
  // Without seen, an empty cut would also pass if the dialog never showed.
  EXPECT_TRUE(seen);
  EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral(", ")).toStdString();
}

// A caller's folder: the dialog opens there, lists each type by its description as given (the
// pattern shows only where the description names it, yet filters all the same), offers the
// caller's places beside the list, and leaves the folder other dialogs open in as it was.
TEST(FileDialogs, ACallersFolderTypesAndPlacesAreTheOnesShown) {
  App();
  PrivateHome home;
  QDir().mkpath(home.Path("Documents"));
  QDir().mkpath(home.Path("datos"));
  for (const char* name : {"31810.stp", "31810 (copia del 2026-12-02).stp", "flota.veh"})
    tramanta::test::WriteFileBytes(home.dir / "datos" / name, "x");
  platform::settings::SettingsStore store(home.Path("config"));
  QtFileDialogs dialogs;
  dialogs.RememberFoldersIn(&store, QStringLiteral("Prueba"));
  FileDialogSpec spec{QStringLiteral("veh"),
                      QStringLiteral("Archivo de veh\u00edculos (*.veh)|*.veh|Copia de la lista|31810??copia*.stp"),
                      QStringLiteral("Importar veh\u00edculos"), {}};
  spec.folder = home.Path("datos");
  spec.places = {home.Path("datos")};
  QStringList types, listed;
  QString opened;
  bool offered = false;
  WhenFileDialogShows([&](QFileDialog* d) {
    opened = d->directory().absolutePath();
    offered = d->sidebarUrls().contains(QUrl::fromLocalFile(home.Path("datos")));
    auto* combo = d->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    // Rejecting at once lets the call return and the expectations fail instead of waiting forever.
    if (!combo) {
      d->reject();
      return;
    }
    for (int i = 0; i < combo->count(); ++i) types << combo->itemText(i);
    combo->setCurrentIndex(1);
    // setCurrentIndex alone does not emit activated, which the dialog follows for user choices, so
    // it is emitted by hand.
    emit combo->activated(1);
    // 300 ms gives the list time to refill under the second filter before its rows are read.
    QTimer::singleShot(300, [&, d] {
      auto* view = d->findChild<QListView*>(QStringLiteral("listView"));
      if (view) {
        const QModelIndex root = view->rootIndex();
        for (int r = 0; r < view->model()->rowCount(root); ++r) listed << view->model()->index(r, 0, root).data().toString();
      }
      // Typed, as a user would: the name box has the focus, where a selection would not show.
      if (auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setText(QStringLiteral("31810 (copia del 2026-12-02).stp"));
      QMetaObject::invokeMethod(d, "accept");
      // If accept left the dialog open, reject makes sure OpenFileName still returns.
      if (d->isVisible()) d->reject();
    });
  });
  EXPECT_EQ(dialogs.OpenFileName(spec), home.Path("datos/31810 (copia del 2026-12-02).stp"));
  EXPECT_EQ(opened, home.Path("datos"));
  EXPECT_TRUE(offered);
  EXPECT_EQ(types, (QStringList{QStringLiteral("Archivo de veh\u00edculos (*.veh)"), QStringLiteral("Copia de la lista")}));
  EXPECT_EQ(listed, QStringList{QStringLiteral("31810 (copia del 2026-12-02).stp")});
  // The caller's folder is not stored as LastFolder, so other dialogs keep opening where they did.
  EXPECT_EQ(store.GetSetting(QStringLiteral("Prueba"), QStringLiteral("Dialogs"), QStringLiteral("LastFolder")), QString());
}
