/*
 * Edits the vehicle class table as a grid of line edits: one row per vehicle configuration, five
 * weight boxes and five length boxes. FillVehicleClassBoxes loads the box texts from
 * app_.core.VehicleClassTable. BtnOK_Click gathers every box, lets ClassTableEdit::TakeBoxes store
 * them into the table, and either points at the refused box or saves the table and closes.
 * BtnReset_Click reloads the table from the data folder and refills the boxes. Every way out of
 * the dialog calls focusMap_, and the off-screen TextTemp is where focus is parked after a reset.
 */
#include "app/views/ui/FormSetupSCT.h"

#include <QKeyEvent>

#include "app/context/App.h"
#include "app/core/CoreSettings.h"
#include "platform/ui/DialogWidgets.h"
#include "app/views/ui/ViewWidgets.h"

using namespace ViewWidgets;
using platform::ui::Px;

namespace {

// One caption per table row. B3 and C3 each appear twice (rows 2 and 3, rows 6 and 7), told apart
// only by their tyre tooltips and the asterisk beside rows 3 and 7.
const char* const kNames[NomTable::kClassRows] = {
    "A2",       "B2",       "B3",       "B3",       "B4",       "C2",       "C3",       "C3",
    "C2-R2",    "C3-R2",    "C2-R3",    "C3-R3",    "T2-S1",    "T2-S2",    "T2-S3",    "T3-S1",
    "T3-S2",    "T3-S3",    "T2-S1-R2", "T2-S2-R2", "T2-S1-R3", "T3-S1-R2", "T3-S1-R3", "T3-S2-R2",
    "T3-S2-R3", "T3-S2-R4", "T2-S2-S2", "T3-S2-S2", "T3-S3-S2"};
// Left edges in twips of the five weight columns and the five length columns.
const int kWeightX[5] = {1050, 1665, 2280, 2895, 3510};
const int kLengthX[5] = {4110, 4725, 5340, 5940, 6555};
const QColor kNavy(0, 0, 128), kDarkRed(128, 0, 0);
const char* const kHeads[5] = {"ET", "A", "B", "C", "D"};

// A box named as the window shows it: its configuration, the column title and the road class.
QString BoxCaption(const ClassTableEdit::BoxPlace& p) {
  // Builds the caption from the box's row and column. For example, the box at row 2, column 7
  // falls on the length side and reads "B3, Largo vehicular máximo (mtrs) B".
  const bool weight = p.column < ClassTableEdit::kEditedClasses;
  const QString title = weight ? QStringLiteral("Peso vehicular m\u00e1ximo (tons)")
                               : QStringLiteral("Largo vehicular m\u00e1ximo (mtrs)");
  return QString::fromLatin1(kNames[p.row]) + QStringLiteral(", ") + title + QLatin1Char(' ') +
         QString::fromLatin1(kHeads[p.column % ClassTableEdit::kEditedClasses]);
}

}  // namespace

FormSetupSCT::FormSetupSCT(App& app, std::function<void()> focusMap, QWidget* parent)
    : QDialog(parent, platform::ui::kDialogFlags), app_(app), focusMap_(std::move(focusMap)) {
  setWindowTitle(QStringLiteral("Tabla de Pesos y Dimensiones M\u00e1ximos"));
  setFont(platform::ui::Arial(8.25));
  // Tinted frames behind the two header groups: blue-grey for weight, pink for length.
  FramedBox(this, Tw(1020, 150, 3060, 570), QColor(229, 229, 240));
  FramedBox(this, Tw(4080, 150, 3060, 570), QColor(240, 224, 224));
  Label(this, QStringLiteral("Peso vehicular m\u00e1ximo (tons)"), Tw(1050, 195, 3000, 255), 8.25, true, kNavy,
        Qt::AlignCenter);
  Label(this, QStringLiteral("Largo vehicular m\u00e1ximo (mtrs)"), Tw(4110, 195, 3000, 255), 8.25, true, kDarkRed,
        Qt::AlignCenter);
  for (int c = 0; c < 5; ++c) {
    Label(this, QString::fromLatin1(kHeads[c]), Tw(kWeightX[c], 465, 630, 240), 8.25, true, kNavy, Qt::AlignCenter);
    Label(this, QString::fromLatin1(kHeads[c]), Tw(kLengthX[c], 465, 630, 240), 8.25, true, kDarkRed, Qt::AlignCenter);
  }
  for (int i = 0; i < NomTable::kClassRows; ++i) {
    // Rows are 270 twips apart from 720 down, so row 3 starts at 1530, the height used for its
    // asterisk.
    const int y = 720 + 270 * i;
    QLabel* name = Label(this, QString::fromLatin1(kNames[i]), Tw(120, y, 945, 285), 8.25, false, Qt::black,
                         Qt::AlignCenter);
    name->setFrameShape(QFrame::Box);
    name->setAutoFillBackground(true);
    QPalette p = name->palette();
    p.setColor(QPalette::Window, QColor(218, 218, 218));
    name->setPalette(p);
    // Rows 2 and 6 get an 8-tyre tooltip and rows 3 and 7 a 10-tyre tooltip, telling apart the
    // duplicated B3 and C3 names.
    if (i == 2 || i == 6 || i == 3 || i == 7) {
      name->setToolTip(i == 2 || i == 6 ? QStringLiteral(" 8 Neum\u00e1ticos ") : QStringLiteral(" 10 Neum\u00e1ticos "));
      name->setCursor(Qt::PointingHandCursor);
    }
    for (int c = 0; c < 2 * ClassTableEdit::kEditedClasses; ++c) {
      auto* box = new QLineEdit(this);
      const bool weight = c < ClassTableEdit::kEditedClasses;
      // Columns below kEditedClasses are weights. Columns 5 to 9 map to kLengthX positions 0 to 4.
      box->setGeometry(Tw(weight ? kWeightX[c] : kLengthX[c - 5], y, 630, 285));
      box->setAlignment(Qt::AlignCenter);
      box->setMaxLength(ClassTableEdit::kBoxLength);
      box->setFont(platform::ui::Arial(8.25));
      QPalette bp = box->palette();
      bp.setColor(QPalette::Text, weight ? kNavy : kDarkRed);
      box->setPalette(bp);
      Boxes[i][c] = box;
    }
  }
  // Asterisks mark rows 3 and 7, the 10-tyre variants.
  Label(this, QStringLiteral("*"), Tw(15, 720 + 270 * 3, 105, 285), 8.25);
  Label(this, QStringLiteral("*"), Tw(15, 720 + 270 * 7, 105, 285), 8.25);
  // Buttons sit 150 twips below the last row. With 29 rows this is 720 + 7830 + 150 = 8700 twips,
  // and the dialog is 9405 twips tall.
  const int buttonsTop = 720 + 270 * NomTable::kClassRows + 150;
  auto button = [this, buttonsTop](const QString& text, int left, int width, bool bold) {
    auto* b = new QPushButton(text, this);
    b->setGeometry(Tw(left, buttonsTop, width, 525));
    b->setFont(platform::ui::Arial(9, bold));
    return b;
  };
  BtnOK = button(QStringLiteral("&Guardar"), 180, 1815, true);
  BtnCancel = button(QStringLiteral("&Cancelar"), 2130, 1815, false);
  BtnReset = button(QStringLiteral("&Reestablecer Valores"), 4080, 3060, false);
  // Placed off-screen so focus can be moved off the boxes without any of them being selected.
  TextTemp = new QLineEdit(this);
  TextTemp->setGeometry(-200, -200, 10, 10);
  connect(BtnOK, &QPushButton::clicked, this, &FormSetupSCT::BtnOK_Click);
  connect(BtnCancel, &QPushButton::clicked, this, &FormSetupSCT::BtnCancel_Click);
  connect(BtnReset, &QPushButton::clicked, this, &FormSetupSCT::BtnReset_Click);
  setFixedSize(Px(7305), Px(buttonsTop + 525 + 180));
  platform::ui::FixAndCentre(this, size());
  // Runs last because it writes into every Boxes entry created above.
  FillVehicleClassBoxes();
}

void FormSetupSCT::FillVehicleClassBoxes() {
  const ClassTableEdit::BoxTexts texts = ClassTableEdit::BoxesOf(app_.core.VehicleClassTable);
  for (int i = 0; i < NomTable::kClassRows; ++i)
    for (int c = 0; c < 2 * ClassTableEdit::kEditedClasses; ++c) Boxes[i][c]->setText(Text(texts[i][c]));
}

void FormSetupSCT::BtnReset_Click() {
  // Asks only when the Confirm preference is 1. Answering no leaves the table and the boxes
  // untouched.
  if (app_.core.prefs[CoreSettings::Confirm] == 1 &&
      !app_.boxes->AskYesNo(QStringLiteral("\u00bfEst\u00e1 seguro que desea reestablecer los valores?"),
                            QStringLiteral("Confirmar"))) {
    TextTemp->setFocus();
    return;
  }
  StepRunner::RunStep(app_.skipped, "ResetTable", [&] {
    // Rebuilds VehicleClassTable from the data folder; the boxes are then refilled to show it.
    ClassTableEdit::ResetTable(app_.core.DataFolder.toStdString(), app_.core.VehicleClassTable);
  });
  FillVehicleClassBoxes();
  TextTemp->setFocus();
}

void FormSetupSCT::BtnOK_Click() {
  ClassTableEdit::BoxTexts texts;
  for (int i = 0; i < NomTable::kClassRows; ++i)
    for (int c = 0; c < 2 * ClassTableEdit::kEditedClasses; ++c) texts[i][c] = Boxes[i][c]->text().toStdString();
  // The texts are written back into every box afterwards, so the boxes show the texts as TakeBoxes
  // left them, whether or not a box was refused.
  const std::optional<ClassTableEdit::BoxPlace> refused = ClassTableEdit::TakeBoxes(texts, app_.core.VehicleClassTable);
  for (int i = 0; i < NomTable::kClassRows; ++i)
    for (int c = 0; c < 2 * ClassTableEdit::kEditedClasses; ++c) Boxes[i][c]->setText(Text(texts[i][c]));
  if (refused) {
    // A number the table cannot store: nothing is saved and the window stays open on that box.
    app_.boxes->Message(QStringLiteral("Introduzca un valor num\u00e9rico v\u00e1lido en \"") + BoxCaption(*refused) +
                        QStringLiteral("\"."));
    // The refused place's row and column index Boxes directly.
    QLineEdit* box = Boxes[refused->row][refused->column];
    box->setFocus();
    box->selectAll();
    return;
  }
  // On success the table is saved before the dialog is accepted, and the map then gets focus.
  StepRunner::RunStep(app_.skipped, "SaveTable", [&] {
    ClassTableEdit::SaveTable(app_.core.DataFolder.toStdString(), app_.core.VehicleClassTable);
  });
  accept();
  if (focusMap_) focusMap_();
}

void FormSetupSCT::BtnCancel_Click() {
  reject();
  if (focusMap_) focusMap_();
}

// Escape goes through BtnCancel_Click, so focusMap_ runs as it does for the Cancel button.
void FormSetupSCT::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    BtnCancel_Click();
    return;
  }
  QDialog::keyPressEvent(e);
}
