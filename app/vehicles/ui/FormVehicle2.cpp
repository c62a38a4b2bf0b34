/*
 * Builds a read-only window for one vehicle profile, copied into vehicle_ at construction, so
 * later changes to the route's vehicle do not reach it. Fifty right-aligned labels TT[i] show the
 * profile values T[i]; the constructor places them by index into titled grids, and then Fill
 * writes every text and the picture once. Saving appends the copy to app_.vehicles, refreshes the
 * vehicles grid, shows a message and then closes the same way as the close button. Escape also
 * closes that way, so every way out hides and closes the window and then runs the optional
 * focusMap hook.
 */
#include "app/vehicles/ui/FormVehicle2.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QVBoxLayout>
#include <cmath>

#include "app/context/App.h"
#include "app/core/NomTable.h"
#include "app/core/NumberLocaleQt.h"
#include "platform/ui/DialogWidgets.h"
#include "app/vehicles/VehicleGrid.h"
#include "app/vehicles/ui/VehicleClasses.h"

using platform::ui::Arial;
using platform::ui::Px;

namespace {

// Up to 7 significant digits in the shown locale, with no group separator: 12500 becomes "12500",
// not "12,500". Under a comma locale 2.5 becomes "2,5". Fill's tests on TT[36] and the code lookup
// in UnitName compare this exact text.
QString SingleText(float v) {
  QLocale l = ShownLocale();
  l.setNumberOptions(QLocale::OmitGroupSeparator);
  return l.toString(double(v), 'g', 7);
}

// This window's names of the load-unit codes (code 0 reads "Unidades" here).
QString UnitName(const QString& code) {
  // The lookup compares text, so only the exact strings "0" to "9" are renamed. For example "5"
  // becomes "Kilos", while "10" or "2.5" come back unchanged.
  static const char* const kNames[10] = {"Unidades", "Cajas", "Litros", "Botellas", "Bolsas",
                                         "Kilos", "Unidades", "Toneladas", "Personas", "Tarimas"};
  for (int i = 0; i < 10; ++i)
    if (code == QString::number(i)) return QString::fromUtf8(kNames[i]);
  return code;
}

}  // namespace

FormVehicle2::FormVehicle2(App& app, const VehicleProfile& routeVehicle, VehicleWindowHooks hooks, QWidget* parent)
    : QDialog(parent, platform::ui::kDialogFlags),
      app_(app), vehicle_(routeVehicle), hooks_(std::move(hooks)) {
  setWindowTitle(QStringLiteral("Veh\u00edculo Utilizado en la Ruta"));
  // Once closed, the window deletes itself (later, through the event loop), so no pointer to it
  // stays usable after BtnClose_Click.
  setAttribute(Qt::WA_DeleteOnClose);
  setFont(Arial(9));
  // Every index 0..49 gets a label so Fill can write all of them. All but 39, 43, 44 and 47 are
  // placed in a grid below; those four would sit as bare children of the window, which is why they
  // are hidden.
  for (int i = 0; i < 50; ++i) {
    TT[i] = new QLabel(this);
    TT[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    TT[i]->setFont(Arial(9, true));
  }
  // Kept but never shown, like their captions.
  for (int i : {39, 43, 44, 47}) TT[i]->hide();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, Px(150));
  auto* title = new QWidget(this);
  title->setAutoFillBackground(true);
  QPalette tp = title->palette();
  tp.setColor(QPalette::Window, Qt::white);
  title->setPalette(tp);
  auto* th = new QHBoxLayout(title);
  ImgVeh = new QLabel(title);
  TxtPlate2 = new QLabel(title);
  auto* heading = new QLabel(QStringLiteral("Veh\u00edculo Utilizado en la Ruta - "), title);
  heading->setFont(Arial(11.25));
  TxtPlate2->setFont(Arial(11.25));
  th->addWidget(ImgVeh);
  th->addSpacing(Px(150));
  th->addWidget(heading);
  th->addWidget(TxtPlate2);
  th->setSpacing(0);
  th->addStretch(1);
  // Makes a fixed square title-bar button whose text is set by the caller and whose tooltip is the
  // given caption.
  auto button = [this](const char* tip, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setToolTip(QString::fromUtf8(tip));
    b->setFixedSize(Px(450), Px(450));
    b->setCursor(Qt::PointingHandCursor);
    // The route reports are not part of the program yet.
    b->setEnabled(false);
    return b;
  };
  BtnTxt = button(" Exportar a Texto ", title);
  BtnExcel = button(" Exportar a Excel ", title);
  BtnPDF = button(" Exportar a PDF ", title);
  BtnTxt->setText(QStringLiteral("TXT"));
  BtnExcel->setText(QStringLiteral("XLS"));
  BtnPDF->setText(QStringLiteral("PDF"));
  for (QPushButton* b : {BtnTxt, BtnExcel, BtnPDF}) {
    b->setFont(Arial(7, true));
    th->addSpacing(Px(60));
    th->addWidget(b);
  }
  layout->addWidget(title);

  auto* body = new QHBoxLayout;
  body->setContentsMargins(Px(150), 0, Px(150), 0);
  // Unit captions are smaller and grey so they read apart from the bold values.
  auto unit = [](const char* text, QWidget* parent) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setFont(Arial(8.25));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(100, 100, 100));
    l->setPalette(p);
    return l;
  };
  struct Row {
    const char* caption;
    int box;
    const char* unit;
  };
  // Each Row puts its caption, the label TT[box] and the unit caption in columns 0 to 2 of the
  // next grid row. Adding TT[box] to the grid moves that label into the group box. Column 0 takes
  // the spare width, so values and units stay packed on the right.
  auto group = [&](const char* title, std::initializer_list<Row> rows, QVBoxLayout* column) {
    auto* g = new QGroupBox(QString::fromUtf8(title), this);
    auto* grid = new QGridLayout(g);
    grid->setVerticalSpacing(1);
    int r = 0;
    for (const Row& row : rows) {
      grid->addWidget(new QLabel(QString::fromUtf8(row.caption), g), r, 0);
      grid->addWidget(TT[row.box], r, 1);
      grid->addWidget(unit(row.unit, g), r++, 2);
    }
    grid->setColumnStretch(0, 1);
    column->addWidget(g);
    return grid;
  };
  auto* first = new QVBoxLayout;
  auto* general = new QGroupBox(this);
  auto* gg = new QGridLayout(general);
  TxtName = new QLabel(general);
  TxtName->setFont(Arial(9.75, true));
  TxtPlate = new QLabel(general);
  gg->addWidget(TxtName, 0, 0, 1, 3);
  gg->addWidget(new QLabel(QStringLiteral("Ejes"), general), 1, 0);
  gg->addWidget(TT[36], 1, 1);
  gg->addWidget(new QLabel(QStringLiteral("Configuraci\u00f3n"), general), 2, 0);
  gg->addWidget(TxtPlate, 2, 1, 1, 2);
  gg->addWidget(new QLabel(QStringLiteral("Tipo"), general), 3, 0);
  // Left-aligned and wrapping because Fill replaces this value with the kind text plus the axle
  // count, which can be long.
  TT[35]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  TT[35]->setWordWrap(true);
  gg->addWidget(TT[35], 3, 1, 1, 2);
  gg->setColumnStretch(2, 1);
  first->addWidget(general);
  group("Dimensiones", {{"Altura vehicular", 0, "Mtrs"}, {"Ancho vehicular", 1, "Mtrs"}, {"Largo vehicular", 45, "Mtrs"},
                        {"Peso vehicular", 40, "Kgs"}}, first);
  auto* tyres = new QGroupBox(QStringLiteral("Llantas"), this);
  auto* tg = new QGridLayout(tyres);
  tg->setVerticalSpacing(1);
  const char* heads[3] = {"Arrastre", "Tracci\u00f3n", "Direcci\u00f3n"};
  // cols[c][r] is the value index for tyre position c (the heads order) and row r (count, life,
  // price). For example, the "Tracción" column shows TT[20], TT[21] and TT[22].
  const int cols[3][3] = {{14, 15, 16}, {20, 21, 22}, {17, 18, 19}};
  const char* rowCaptions[3] = {"# de llantas", "Vida \u00fatil", "$ por llanta"};
  const char* rowUnits[3] = {"", "Kms", "$"};
  for (int c = 0; c < 3; ++c) tg->addWidget(new QLabel(QString::fromUtf8(heads[c]), tyres), 0, c + 1, Qt::AlignRight);
  for (int r = 0; r < 3; ++r) {
    tg->addWidget(new QLabel(QString::fromUtf8(rowCaptions[r]), tyres), r + 1, 0);
    for (int c = 0; c < 3; ++c) tg->addWidget(TT[cols[c][r]], r + 1, c + 1);
    tg->addWidget(unit(rowUnits[r], tyres), r + 1, 4);
  }
  first->addWidget(tyres);
  group("Carga", {{"Unidades de carga", 42, ""}, {"Peso por unidad", 2, "Kgs"}}, first);
  first->addStretch(1);

  auto* second = new QVBoxLayout;
  group("Combustible", {{"Km / L (cargado)", 3, "Km / L"}, {"Km / L (vac\u00edo)", 41, "Km / L"},
                        {"Costo por litro", 34, "$"}, {"Capacidad del tanque", 4, "Litros"},
                        {"Tiempo para rellenar", 5, "Mins"}}, second);
  group("Mantenimiento", {{"Mantenimiento cada", 6, "Kms"}, {"Costo de mantenimiento", 7, "$"}}, second);
  group("Costos Fijos Mensuales", {{"Seguro", 30, "$"}, {"Impuestos", 31, "$"}, {"Reparaciones", 32, "$"},
                                   {"Administraci\u00f3n", 37, "$"}, {"Otros costos", 33, "$"}}, second);
  group("Depreciaci\u00f3n", {{"Valor del veh\u00edculo", 8, "$"}, {"Vida \u00fatil del veh\u00edculo", 9, "Kms"},
                              {"Valor del remolque", 48, "$"}, {"Vida \u00fatil del remolque", 49, "Kms"}}, second);
  second->addStretch(1);

  auto* third = new QVBoxLayout;
  group("Esquema de Pago al Chofer", {{"Por hora", 10, "$"}, {"Por Km vac\u00edo", 11, "$"}, {"Por Km cargado", 46, "$"},
                                      {"Pago fijo por mes", 13, "$"}, {"% por ruta", 12, "%"}}, third);
  group("Otros Costos Variables", {{"Otro costo por Km", 26, "$"}, {"Otro costo por hora", 27, "$"},
                                   {"Otro costo por d\u00eda", 28, "$"}, {"Otro costo por mes", 38, "$"},
                                   {"Otro costo por ruta", 29, "$"}}, third);
  auto* rests = new QGroupBox(QStringLiteral("Descansos"), this);
  auto* rg = new QGridLayout(rests);
  rg->addWidget(new QLabel(QStringLiteral("Cada"), rests), 0, 0);
  rg->addWidget(TT[23], 0, 1);
  rg->addWidget(unit("horas, descansar", rests), 0, 2);
  rg->addWidget(TT[24], 0, 3);
  rg->addWidget(unit("horas", rests), 0, 4);
  rg->addWidget(new QLabel(QStringLiteral("Costo de cada descanso"), rests), 1, 0, 1, 3);
  rg->addWidget(TT[25], 1, 3);
  rg->addWidget(unit("$", rests), 1, 4);
  third->addWidget(rests);
  third->addStretch(1);
  body->addLayout(first, 1);
  body->addLayout(second, 1);
  body->addLayout(third, 1);
  layout->addLayout(body, 1);

  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(Px(150), 0, Px(150), 0);
  BtnSave = new QPushButton(QStringLiteral("&Agregar a mis Veh\u00edculos"), this);
  BtnClose = new QPushButton(QStringLiteral("&Cerrar"), this);
  buttons->addStretch(1);
  for (QPushButton* b : {BtnSave, BtnClose}) {
    // Without auto-default, Enter does not press whichever of these buttons has the focus, so a
    // stray Enter cannot add the vehicle.
    b->setAutoDefault(false);
    b->setMinimumSize(Px(1770), Px(450));
    buttons->addWidget(b);
  }
  layout->addLayout(buttons);
  connect(BtnSave, &QPushButton::clicked, this, &FormVehicle2::BtnSave_Click);
  connect(BtnClose, &QPushButton::clicked, this, &FormVehicle2::BtnClose_Click);

  // Runs only after every label exists and is placed.
  Fill();
  platform::ui::FixAndCentre(this, QSize(Px(10740), Px(6900)));
}

void FormVehicle2::Fill() {
  // The lookups and text building run as named StepRunner steps with app_.skipped. The value loop
  // and the axle fix below run directly.
  auto step = [this](const char* name, auto&& f) { StepRunner::RunStep(app_.skipped, name, f); };
  const VehicleProfile& v = vehicle_;
  step("Name", [&] { TxtName->setText(QString::fromStdString(v.name).trimmed()); });
  // One class row, taken from T[43], serves the class name, the kind line and the picture.
  // VehicleClassTable.at and VehicleClasses::Row both throw std::out_of_range for a row outside
  // their range.
  const int row = NomTable::ClassRowOf(v.T[43]);
  step("ClassName", [&] {
    const QString name = QString::fromStdString(app_.core.VehicleClassTable.at(static_cast<size_t>(row)).Tipo);
    TxtPlate->setText(name);
    TxtPlate2->setText(name);
  });
  for (int i = 0; i < 50; ++i) TT[i]->setText(SingleText(v.T[static_cast<size_t>(i)]));
  // The axle text is fixed before the kind line reads it. A shown "0" or "1" becomes "2", so a
  // profile with T[36] = 0 on row 5 reads "Camión Unitario 2 ejes". Only those exact texts are
  // changed.
  if (TT[36]->text() == QLatin1String("0") || TT[36]->text() == QLatin1String("1")) TT[36]->setText(QStringLiteral("2"));
  step("Kind", [&] {
    // Uses the row's pictureKind, not rowKind. Row 8 (C2-R2) with 4 axles reads "Camión Remolque 4
    // ejes".
    TT[35]->setText(QString::fromUtf8(VehicleClasses::Row(row).pictureKind).trimmed() + QStringLiteral(" ") +
                    TT[36]->text() + QStringLiteral(" ejes"));
  });
  // Must follow the value loop, which wrote the plain number that UnitName matches.
  TT[42]->setText(UnitName(TT[42]->text()));
  step("Picture", [&] { ImgVeh->setPixmap(VehicleClasses::Picture(row, QSize(Px(2250), Px(630)))); });
}

void FormVehicle2::SetFocusForm() {
  raise();
  activateWindow();
  setFocus();
}

void FormVehicle2::BtnSave_Click() {
  // Appends a copy of the route's vehicle. Nothing here checks whether the list already holds an
  // equal one, so saving from a second window adds it again.
  app_.vehicles.push_back(vehicle_);
  StepRunner::RunStep(app_.skipped, "FillVehiclesGrid", [&] {
    MyVehicles::FillVehiclesGrid(app_.vehicleGrid, app_.vehicles, app_.core.VehicleClassTable);
  });
  app_.boxes->Message(QStringLiteral("Este veh\u00edculo ha sido agregado a su lista de veh\u00edculos."));
  // The message is shown before the window closes.
  BtnClose_Click();
}

void FormVehicle2::BtnClose_Click() {
  // close() on a delete-on-close window only schedules the deletion, so hooks_ and app_ are still
  // valid for the focus call that follows.
  hide();
  close();
  if (hooks_.focusMap) StepRunner::RunStep(app_.skipped, "FocusMap", hooks_.focusMap);
}

void FormVehicle2::keyPressEvent(QKeyEvent* e) {
  // Escape is routed here so it also runs the focus hook; QDialog's own Escape handling would
  // reject without it.
  if (e->key() == Qt::Key_Escape) {
    BtnClose_Click();
    return;
  }
  QDialog::keyPressEvent(e);
}
