#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "platform/ui/QtFileDialogs.h"
#include "platform/ui/QtMessageBoxes.h"
#include "platform/ui/SplashWindow.h"

using namespace platform::ui;

namespace {
int argc = 1;
char arg0[] = "test";
char* argv[] = {arg0, nullptr};
QApplication& App() {
  static QApplication app(argc, argv);
  return app;
}

struct SeenBox {
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Answers the next modal box with the given button and records what it showed.
void AnswerNextBox(SeenBox& seen, QMessageBox::StandardButton button) {
  QTimer::singleShot(0, [&seen, button] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    seen = {box->windowTitle(), box->text(), box->icon()};
    box->button(button)->click();
  });
}
}  // namespace

TEST(MessageBoxes, MessageHasTheTitleMensajeAndTheInformationIcon) {
  App();
  QtMessageBoxes boxes;
  SeenBox seen;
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
  EXPECT_EQ(QtFileDialogs::QtFilter("Archivo de veh\u00edculos (*.veh)|*.veh"), "Archivo de veh\u00edculos (*.veh)");
  EXPECT_EQ(QtFileDialogs::QtFilter("Rutas|*.trv|Todos|*.*"), "Rutas (*.trv);;Todos (*.*)");
  EXPECT_EQ(QtFileDialogs::QtFilter("Excel|*.xlsx;*.xls"), "Excel (*.xlsx *.xls)");
}
