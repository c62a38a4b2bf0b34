/*
 * Builds and fills the item detail dialog. The upper part holds the item's icon, kind, instruction
 * and arrival values, and LowerBox holds the stop block. PopulateInfo takes every text from
 * ItineraryViews::DetailOf, toggles the arrival notes and LowerBox, and resizes the dialog short
 * or tall to match. Geometry is written in twips and converted through Tw or Px.
 */
#include "app/views/ui/FormDirection.h"

#include <QKeyEvent>

#include "app/context/App.h"
#include "platform/ui/DialogWidgets.h"
#include "app/views/ItemIcons.h"
#include "app/views/ItineraryViews.h"
#include "app/views/ui/ViewWidgets.h"

using namespace ViewWidgets;
using platform::ui::Px;

namespace {

// Dialog heights in twips without and with the stop block.
constexpr int kShort = 3235, kTall = 6370;

// A caption right-aligned against its value label, the value white and bordered showing "-".
QLabel* ValueRow(QWidget* parent, const char* caption, int top) {
  Label(parent, QString::fromUtf8(caption), Tw(150, top, 2130, 255), 9, false, QColor(48, 48, 48),
        Qt::AlignRight | Qt::AlignVCenter);
  QLabel* value = Label(parent, QStringLiteral("-"), Tw(2370, top, 2055, 255), 9, false, QColor(64, 64, 64),
                        Qt::AlignCenter);
  value->setFrameShape(QFrame::Box);
  value->setAutoFillBackground(true);
  // Auto-fill with a white Window role paints the label's background white behind the box frame.
  QPalette p = value->palette();
  p.setColor(QPalette::Window, Qt::white);
  value->setPalette(p);
  return value;
}

// A small grey caption to the right of a value row, returned so callers can hide it.
QLabel* Note(QWidget* parent, const char* text, int top) {
  return Label(parent, QString::fromUtf8(text), Tw(4500, top, 2400, 255), 8.25, false, QColor(128, 128, 128));
}

}  // namespace

FormDirection::FormDirection(App& app, QWidget* parent) : QDialog(parent, platform::ui::kDialogFlags), app_(app) {
  setWindowTitle(QStringLiteral("Informaci\u00f3n"));
  setFont(platform::ui::Arial(8.25));
  FramedBox(this, Tw(150, 150, 6885, 735));
  ImgDirection = new QLabel(this);
  ImgDirection->setGeometry(Tw(270, 270, 480, 480));
  // Focusable so PopulateInfo can give focus to the icon instead of the comments box.
  ImgDirection->setFocusPolicy(Qt::StrongFocus);
  LblType = Label(this, {}, Tw(930, 240, 5595, 315), 11.25);
  LblText = Label(this, {}, Tw(930, 570, 5595, 255), 8.25, false, QColor(128, 128, 128));
  FramedBox(this, Tw(150, 960, 6885, 1650), QColor(240, 240, 240));
  LblDistance = ValueRow(this, "Distancia recorrida", 1050);
  LblTime = ValueRow(this, "Tiempo transcurrido", 1350);
  LblCategory = ValueRow(this, "Clase NOM-012", 1650);
  LblCurrentLoadUnits = ValueRow(this, "Carga en el veh\u00edculo", 1950);
  LblInfoCarga1 = Note(this, "al llegar a la parada", 1950);
  LblTotalVehicleWeight = ValueRow(this, "Peso total del veh\u00edculo", 2250);
  LblInfoCarga2 = Note(this, "al llegar a la parada", 2250);
  LblInfoCarga1->hide();
  LblInfoCarga2->hide();

  LowerBox = new QWidget(this);
  // LowerBox spans the whole dialog, so its children use the same twip coordinates as the dialog's
  // own. lower() keeps it beneath the upper widgets.
  LowerBox->setGeometry(0, 0, Px(7200), Px(kTall));
  LowerBox->lower();
  FramedBox(LowerBox, Tw(150, 2760, 6885, 3015), QColor(240, 240, 240));
  LblTime2 = ValueRow(LowerBox, "Tiempo parado", 2910);
  LblLoad = ValueRow(LowerBox, "Se cargan", 3210);
  LblUnload = ValueRow(LowerBox, "Se descargan", 3510);
  LblCurrentLoadUnits2 = ValueRow(LowerBox, "Carga en el veh\u00edculo", 3900);
  // These "on leaving" notes show and hide with LowerBox. Only the two arrival notes are toggled
  // on their own.
  Note(LowerBox, "al salir de la parada", 3900);
  LblTotalVehicleWeight2 = ValueRow(LowerBox, "Peso total del veh\u00edculo", 4200);
  Note(LowerBox, "al salir de la parada", 4200);
  Label(LowerBox, QStringLiteral("Comentarios"), Tw(150, 4590, 2130, 255), 9, false, QColor(48, 48, 48),
        Qt::AlignRight | Qt::AlignVCenter);
  TxtComments = new QPlainTextEdit(LowerBox);
  TxtComments->setGeometry(Tw(2370, 4590, 4515, 1020));
  TxtComments->setReadOnly(true);
  TxtComments->setFont(platform::ui::Arial(9));
  TxtComments->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The dialog starts tall. PopulateInfo sets the size again for each item.
  setFixedSize(Px(7200), Px(kTall));
}

void FormDirection::PopulateInfo(int32_t id) {
  ItineraryViews::ItemDetail d;
  // If the call does not complete, d keeps its defaults: icon 0, empty texts and "-" in the stop
  // block.
  StepRunner::RunStep(app_.skipped, "DetailOf", [&] { d = ItineraryViews::DetailOf(app_.route.result, id); });
  // The icon is drawn at the label's own 480-twip size in pixels.
  ImgDirection->setPixmap(QPixmap::fromImage(ItemIcons::ItemTypeIcon(d.icon, Px(480))));
  LblType->setText(Text(d.kind));
  LblCategory->setText(Text(d.category));
  LblText->setText(Text(d.text));
  LblDistance->setText(Text(d.distance));
  LblTime->setText(Text(d.time));
  LblCurrentLoadUnits->setText(Text(d.loadOnArrival));
  LblTotalVehicleWeight->setText(Text(d.weightOnArrival));
  LblInfoCarga1->setVisible(d.arrivalNotes);
  LblInfoCarga2->setVisible(d.arrivalNotes);
  LowerBox->setVisible(d.tall);
  LblTime2->setText(Text(d.stay));
  LblLoad->setText(Text(d.loaded));
  LblUnload->setText(Text(d.unloaded));
  LblCurrentLoadUnits2->setText(Text(d.loadOnLeaving));
  LblTotalVehicleWeight2->setText(Text(d.weightOnLeaving));
  TxtComments->setPlainText(Text(d.comments));
  // Example: a short item gives Px(7200) by Px(3235) - Px(390). The same 390 twips come off the
  // tall height.
  setFixedSize(Px(7200), Px(d.tall ? kTall : kShort) - Px(390));
  platform::ui::FixAndCentre(this, size());
  // Focus returns to the icon for each item, away from the comments box.
  ImgDirection->setFocus();
}

void FormDirection::keyPressEvent(QKeyEvent* e) {
  // Escape closes the dialog as rejected. Other keys go on to QDialog.
  if (e->key() == Qt::Key_Escape) {
    reject();
    return;
  }
  QDialog::keyPressEvent(e);
}
