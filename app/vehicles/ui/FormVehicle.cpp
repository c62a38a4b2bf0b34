/*
 * The vehicle profile dialog edits one element of app_.vehicles through fifty value boxes, T[i]
 * showing profile value T(i) for i from 0 to 49, and a list of class rows with radio buttons and
 * pictures. PopulateInfo must run before the window is shown: it loads the element, or appends a
 * new one, into the boxes and records VehicleIndex. Choosing a class row writes its type, axles,
 * row, marker and tyre counts into hidden or disabled boxes. Guardar reads every box back into the
 * profile, saves the list, refills the vehicles grid and reselects the vehicle. Eliminar marks the
 * vehicle deleted and saves. done() drops a new vehicle that was never saved.
 */
#include "app/vehicles/ui/FormVehicle.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

#include "app/context/App.h"
#include "platform/ui/DialogWidgets.h"
#include "app/core/CoreSettings.h"
#include "app/core/ItemReader.h"
#include "app/core/NomTable.h"
#include "app/core/NumberLocaleQt.h"
#include "app/vehicles/MyVehicles.h"
#include "app/vehicles/MyVehiclesStore.h"
#include "platform/ui/TypingLimit.h"
#include "app/vehicles/ui/VehicleClasses.h"

using platform::ui::ClickableLabel;

using platform::ui::Arial;
using platform::ui::Px;

namespace {

// The widget's palette is copied, one role is changed and the palette is set back, so the widget's
// other roles keep their colours.
void Colour(QWidget* w, QPalette::ColorRole role, const QColor& c) {
  QPalette p = w->palette();
  p.setColor(role, c);
  w->setPalette(p);
}

// The load units of the list, by code.
const char* const kUnits[10] = {nullptr, "Cajas", "Litros", "Botellas", "Bolsas", "Kilos",
                                "Unidades", "Toneladas", "Personas", "Tarimas"};

// Caption and unit of each shown value box, for its row and for the message about a value that
// cannot be read.
struct BoxText {
  const char* caption;
  const char* unit;
};
// Indexed by box number, which is also the profile value index. The caption labels the box's row
// and names the box in the message about an unreadable value. Hidden boxes are read on save too,
// so their captions can show up in that message.
const BoxText kBoxes[50] = {
    {"Altura vehicular", "mtrs"}, {"Ancho vehicular", "mtrs"}, {"Peso por unidad", "kgs"},
    {"Km / L (cargado)", "km / L"}, {"Capacidad tanque", "litros"}, {"Tiempo para rellenar", "mins"},
    {"Mantenimiento cada", "kms"}, {"Costo por mantenimiento", "$"}, {"Valor del veh\u00edculo", "$"},
    {"Vida \u00fatil del veh\u00edculo", "kms"}, {"Por hora", "$"}, {"Por Km vac\u00edo", "$"},
    {"% por ruta", "%"}, {"Pago fijo por mes", "$"}, {"# de llantas", ""}, {"Vida \u00fatil", "kms"},
    {"$ por llanta", "$"}, {"# de llantas", ""}, {"Vida \u00fatil", "kms"}, {"$ por llanta", "$"},
    {"# de llantas", ""}, {"Vida \u00fatil", "kms"}, {"$ por llanta", "$"}, {"Cada", "hrs, descansar"},
    {"hrs, descansar", "hrs"}, {"Costo de cada descanso", "$"}, {"Otro costo por Km", "$"},
    {"Otro costo por hora", "$"}, {"Otro costo por d\u00eda", "$"}, {"Otro costo por ruta", "$"},
    {"Seguro", "$"}, {"Impuestos", "$"}, {"Reparaciones", "$"}, {"Otros costos", "$"},
    {"Costo por litro", "$"}, {"Tipo de veh\u00edculo", ""}, {"# de ejes", ""}, {"Administraci\u00f3n", "$"},
    {"Otro costo por mes", "$"}, {"Dias que el veh\u00edculo est\u00e1 disponibles al mes", "d\u00edas"},
    {"Peso vehicular", "tons"}, {"Km / L (vac\u00edo)", "km / L"}, {"Unidades de carga", ""},
    {"Tipo de veh\u00edculo SCT", ""}, {"Asignado veh SCT", ""}, {"Largo vehicular", "mtrs"},
    {"Por Km cargado", "$"}, {"Asignado Km Cargados /Vacios para pago de chofer", ""},
    {"Valor del remolque", "$"}, {"Vida \u00fatil del remolque", "kms"},
};
// These boxes are never laid out, but PopulateInfo and ApplyVehicleClass still fill them and
// BtnOK_Click stores them. They carry type, axles, available days, unit code, class row and the
// two markers through a save.
constexpr int kHidden[] = {35, 36, 39, 42, 43, 44, 47};
constexpr int kMaxNameLength = 255;

// There is no bounds check: i must be 0 to 49.
QString Caption(int i) { return QString::fromUtf8(kBoxes[i].caption); }

// A single as the editor shows it: at most seven significant digits, the user's decimal
// separator, no grouping.
QString SingleText(double v, int digits = 7) {
  // The float is widened to double, and seven significant digits hide that widening. For example,
  // the stored 0.1f reads as 0.100000001490116 in double but is shown as "0.1".
  QLocale l = ShownLocale();
  l.setNumberOptions(QLocale::OmitGroupSeparator);
  return l.toString(v, 'g', digits);
}

// A typed value read whole: blanks dropped, either decimal separator. A text that is not
// entirely a number has no value (it is never cut to the number it starts with).
std::optional<double> TypedValue(QString text) {
  // The blanks are dropped and a comma becomes the period ParseNumber reads. For example, "1
  // 000,5" becomes "1000.5".
  text.remove(QLatin1Char(' '));
  text.replace(QLatin1Char(','), QLatin1Char('.'));
  return ItemReader::ParseNumber(text.toStdString());
}

// The class row a stored vehicle names, when it names one the table has.
bool AssignedClass(const VehicleProfile& v) {
  // The marker must equal AssignedMarker exactly, and the row must be a whole number from 0 to 28.
  // For example, 4.5 or 29 is no assigned class. A NaN row fails every comparison and also counts
  // as none.
  const float row = v.T[43];
  return v.T[44] == AssignedMarker && row >= 0 && row <= 28 && row == std::floor(row);
}

// A class for a vehicle that has none: from its type and axles.
void DeriveClass(VehicleProfile& v) {
  // Row 5 and the marker are set first, so any type other than 1, 2 or 3, and any type 3 axle
  // count missing from the table, ends on row 5.
  v.T[43] = 5;
  v.T[44] = AssignedMarker;
  const float axles = v.T[36];
  if (v.T[35] == 1) {
    v.T[43] = 0;
    v.T[36] = 2;
  } else if (v.T[35] == 2) {
    // Type 2 by axles: 2 gives row 1, 3 gives 2, 4 or more gives 4, and anything else, such as 1
    // or 2.5, gives 1.
    v.T[43] = axles == 2 ? 1 : axles == 3 ? 2 : axles >= 4 ? 4 : 1;
  } else if (v.T[35] == 3) {
    // Type 3 pairs of axles and class row. For example, 6 axles give row 17 and 2 axles give row
    // 5, the same as the default.
    const std::pair<float, float> rows[] = {{2, 5}, {3, 6}, {4, 8}, {5, 16}, {6, 17}, {7, 27}, {8, 24}, {9, 25}};
    for (const auto& [a, r] : rows)
      if (axles == a) v.T[43] = r;
    // More than nine axles gives row 25, the same row as nine.
    if (axles > 9) v.T[43] = 25;
  }
}

}  // namespace

// The order matters. The boxes exist before BuildValues places them. BuildClassList creates the
// labels that FillVehicleClassLabels fills. ApplyVehicleClass needs both.
FormVehicle::FormVehicle(App& app, VehicleWindowHooks hooks, QWidget* parent)
    : QDialog(parent, platform::ui::kDialogFlags),
      app_(app), hooks_(std::move(hooks)) {
  setWindowTitle(QStringLiteral("Perfil de Veh\u00edculo"));
  setFont(Arial(9));
  for (int i = 0; i < 50; ++i) {
    T[i] = new QLineEdit(this);
    T[i]->setAlignment(Qt::AlignCenter);
    // The count handed to TypingLimit for each box: 5 for box 12, 3 for the tyre counts 14, 17 and
    // 20, 4 for the rest hours 23 and 24, 2 for box 39, 10 for box 42 and 9 for all the others.
    new platform::ui::TypingLimit(T[i], i == 12 ? 5 : (i == 14 || i == 17 || i == 20) ? 3 : (i == 23 || i == 24) ? 4 : i == 39 ? 2 : i == 42 ? 10 : 9);
    T[i]->setFixedWidth(Px(1000));
  }
  for (int i : kHidden) T[i]->hide();
  // The plate cannot be edited here. The box only carries the stored plate into the save and into
  // the search key.
  TxtPlate = new QLineEdit(this);
  TxtPlate->setMaxLength(255);
  TxtPlate->hide();

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(Px(150), Px(150), Px(150), Px(150));
  layout->setSpacing(Px(105));
  layout->addWidget(BuildClassList());
  // Only the values side gets stretch. The class list keeps the fixed width set in BuildClassList.
  layout->addWidget(BuildValues(), 1);

  // ApplyVehicleClass is run again once the labels hold their table texts, because the first run
  // happened while the axle and tyre labels were still empty.
  FillVehicleClassLabels();
  ApplyVehicleClass();
  platform::ui::FixAndCentre(this, QSize(Px(12270), Px(9240)));
}

QWidget* FormVehicle::BuildClassList() {
  auto* panel = new QWidget(this);
  panel->setFixedWidth(Px(4935));
  auto* v = new QVBoxLayout(panel);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);

  auto* strip = new QWidget(panel);
  strip->setAutoFillBackground(true);
  Colour(strip, QPalette::Window, QColor(224, 224, 224));
  auto* sh = new QHBoxLayout(strip);
  LblTitle = new QLabel(QStringLiteral("Perfil de Veh\u00edculo"), strip);
  LblTitle->setFont(Arial(11.25));
  sh->addWidget(LblTitle);
  v->addWidget(strip);

  auto* box = new QWidget(panel);
  box->setAutoFillBackground(true);
  Colour(box, QPalette::Window, Qt::white);
  auto* g = new QGridLayout(box);
  TxtName = new QLineEdit(box);
  TxtName->setMaxLength(kMaxNameLength);
  // Typing or pasting beyond the limit is cut by the box; the user is told rather than left to
  // find a shorter name later.
  connect(TxtName, &QLineEdit::inputRejected, this, [this] {
    // The name is cut at kMaxNameLength, so a rejected keystroke only matters once the box is
    // full. Below that length nothing is said.
    if (TxtName->text().size() < kMaxNameLength) return;
    app_.boxes->Message(QStringLiteral("El nombre no puede tener m\u00e1s de %1 caracteres.").arg(kMaxNameLength));
  });
  LblSelectedVeh = new QLabel(QStringLiteral("Sin selecci\u00f3n"), box);
  Colour(LblSelectedVeh, QPalette::WindowText, QColor(128, 0, 0));
  // The longest class with its axles and tyres takes two lines; room for them is kept so the
  // list below does not move as classes are chosen.
  LblSelectedVeh->setWordWrap(true);
  LblSelectedVeh->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // This minimum height keeps room for two lines even while the selection text takes only one.
  LblSelectedVeh->setMinimumHeight(2 * LblSelectedVeh->fontMetrics().lineSpacing());
  g->addWidget(new QLabel(QStringLiteral("Nombre"), box), 0, 0);
  g->addWidget(TxtName, 0, 1);
  g->addWidget(new QLabel(QStringLiteral("Tipo"), box), 1, 0, Qt::AlignTop);
  g->addWidget(LblSelectedVeh, 1, 1);
  g->setColumnStretch(1, 1);
  v->addWidget(box);
  v->addSpacing(Px(120));

  auto* header = new QWidget(panel);
  header->setAutoFillBackground(true);
  Colour(header, QPalette::Window, QColor(224, 224, 224));
  header->setFixedHeight(Px(495));
  auto* hh = new QHBoxLayout(header);
  hh->setContentsMargins(0, 0, Px(285), 0);
  hh->setSpacing(0);
  const std::pair<const char*, int> cells[] = {{"", 375}, {"Veh\u00edculo", 1875}, {"Tipo", 825}, {"Ejes", 825}, {"Llantas", 825}};
  for (const auto& [text, w] : cells) {
    auto* cell = new QLabel(QString::fromUtf8(text), header);
    cell->setAlignment(Qt::AlignCenter);
    cell->setFixedWidth(Px(w));
    hh->addWidget(cell);
  }
  hh->addStretch(1);
  v->addWidget(header);

  // The list has no parent here; the scroll area takes it over with setWidget below.
  auto* list = new QWidget;
  auto* rows = new QGridLayout(list);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setHorizontalSpacing(0);
  rows->setVerticalSpacing(0);
  // The button group makes the radio buttons exclusive, with ids equal to the class rows. Checking
  // one row unchecks the row checked before.
  auto* group = new QButtonGroup(this);
  for (int i = 0; i < VehicleClasses::kRows; ++i) {
    const VehicleClasses::ClassRow& row = VehicleClasses::Row(i);
    const QString rowTip = QString::fromUtf8(row.rowKind);
    Option1[i] = new QRadioButton(list);
    Option1[i]->setToolTip(rowTip);
    group->addButton(Option1[i], i);
    VehPic[i] = new ClickableLabel(list);
    VehPic[i]->setPixmap(VehicleClasses::Picture(i, QSize(Px(1875), Px(525))));
    VehPic[i]->setToolTip(QString::fromUtf8(row.pictureKind));
    VehType[i] = new ClickableLabel(list);
    Axles[i] = new ClickableLabel(list);
    Tires[i] = new ClickableLabel(list);
    rows->addWidget(Option1[i], i, 0, Qt::AlignCenter);
    rows->addWidget(VehPic[i], i, 1);
    int col = 2;
    for (ClickableLabel* l : {VehType[i], Axles[i], Tires[i]}) {
      l->setToolTip(rowTip);
      l->setAlignment(Qt::AlignCenter);
      l->setAutoFillBackground(true);
      l->setFixedSize(Px(825), Px(255));
      rows->addWidget(l, i, col++, Qt::AlignCenter);
      // A click on the type, axle or tyre label selects its row the same way a click on the
      // picture does.
      connect(l, &ClickableLabel::clicked, this, [this, i] { SelectClassRow(i); });
    }
    connect(VehPic[i], &ClickableLabel::clicked, this, [this, i] { SelectClassRow(i); });
    // toggled fires for both the row being unchecked and the row being checked. Only the checked
    // one runs ApplyVehicleClass, so it runs once per change.
    connect(Option1[i], &QRadioButton::toggled, this, [this](bool on) {
      if (on) ApplyVehicleClass();
    });
    rows->setRowMinimumHeight(i, Px(510));
  }
  rows->setColumnMinimumWidth(0, Px(375));
  // This check fires toggled during construction, while the labels are still empty. The
  // constructor's later call fixes the texts that this first run leaves.
  Option1[0]->setChecked(true);
  ImageFields2 = new QScrollArea(panel);
  ImageFields2->setWidget(list);
  ImageFields2->setWidgetResizable(true);
  ImageFields2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  ImageFields2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The arrow steps scroll half a row of 510 twips.
  ImageFields2->verticalScrollBar()->setSingleStep(Px(510) / 2);
  v->addWidget(ImageFields2, 1);
  return panel;
}

// The middle and right columns group the value boxes in frames. Box 42 is shown as the unit combo
// T42, while the hidden T[42] keeps the numeric unit code.
QWidget* FormVehicle::BuildValues() {
  auto* side = new QWidget(this);
  auto* v = new QVBoxLayout(side);
  v->setContentsMargins(0, 0, 0, 0);
  auto* columns = new QHBoxLayout;
  columns->setSpacing(Px(75));
  auto unit = [](const char* text, QWidget* parent) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setFont(Arial(8.25));
    Colour(l, QPalette::WindowText, QColor(100, 100, 100));
    return l;
  };
  auto frame = [&](const char* title, std::initializer_list<int> boxes, QVBoxLayout* column) {
    auto* g = new QGroupBox(QString::fromUtf8(title), side);
    auto* grid = new QGridLayout(g);
    grid->setVerticalSpacing(2);
    int r = 0;
    for (int i : boxes) {
      if (i == 42) {
        T42 = new QComboBox(g);
        T42->setEditable(true);
        for (int code = 1; code <= 9; ++code) T42->addItem(QString::fromUtf8(kUnits[code]));
        // "Toneladas" matches code 7, the unit code a new vehicle starts with.
        T42->setEditText(QStringLiteral("Toneladas"));
        connect(T42, &QComboBox::textActivated, this, &FormVehicle::T42_Click);
        grid->addWidget(new QLabel(Caption(42), g), r, 0);
        grid->addWidget(T42, r++, 1, 1, 2);
        continue;
      }
      grid->addWidget(new QLabel(Caption(i), g), r, 0);
      grid->addWidget(T[i], r, 1);
      grid->addWidget(unit(kBoxes[i].unit, g), r++, 2);
    }
    grid->setColumnStretch(0, 1);
    column->addWidget(g);
    return grid;
  };
  auto* middle = new QVBoxLayout;
  frame("Dimensiones", {0, 1, 45, 40}, middle);
  frame("Combustible", {3, 41, 34, 4, 5}, middle);
  frame("Tipo de Carga", {42, 2}, middle);
  frame("Depreciaci\u00f3n", {8, 9, 48, 49}, middle);
  frame("Costos Fijos Mensuales", {30, 31, 32, 37, 33}, middle);
  middle->addStretch(1);

  auto* right = new QVBoxLayout;
  auto* tyres = new QGroupBox(QStringLiteral("Llantas"), side);
  auto* tg = new QGridLayout(tyres);
  tg->setVerticalSpacing(2);
  const char* heads[3] = {"Arrastre", "Tracci\u00f3n", "Direcci\u00f3n"};
  // Columns Arrastre, Tracción and Dirección use boxes 14–16, 20–22 and 17–19. Within each column
  // the rows are count, life and price, so the kBoxes order becomes a grid.
  const int cols[3][3] = {{14, 15, 16}, {20, 21, 22}, {17, 18, 19}};
  const char* rowsText[3] = {"# de llantas", "Vida \u00fatil", "$ por llanta"};
  for (int c = 0; c < 3; ++c) {
    auto* h = new QLabel(QString::fromUtf8(heads[c]), tyres);
    h->setAlignment(Qt::AlignCenter);
    h->setFont(Arial(8.25));
    tg->addWidget(h, 0, c + 1);
  }
  for (int r = 0; r < 3; ++r) {
    auto* cap = new QLabel(QString::fromUtf8(rowsText[r]), tyres);
    cap->setFont(Arial(8.25));
    tg->addWidget(cap, r + 1, 0);
    for (int c = 0; c < 3; ++c) {
      QLineEdit* box = T[cols[c][r]];
      box->setFont(Arial(8.25));
      box->setFixedWidth(Px(750));
      // The tyre counts are disabled because ApplyVehicleClass sets them from the chosen class
      // row.
      if (r == 0) box->setEnabled(false);
      tg->addWidget(box, r + 1, c + 1);
    }
  }
  tg->addWidget(unit("kms", tyres), 2, 4);
  tg->addWidget(unit("$", tyres), 3, 4);
  right->addWidget(tyres);
  frame("Pago al Chofer", {10, 11, 46, 13, 12}, right);
  auto* rests = new QGroupBox(QStringLiteral("Descansos"), side);
  auto* rg = new QGridLayout(rests);
  rg->setVerticalSpacing(2);
  auto* line = new QHBoxLayout;
  line->addWidget(new QLabel(QStringLiteral("Cada"), rests));
  T[23]->setFixedWidth(Px(600));
  T[24]->setFixedWidth(Px(600));
  line->addWidget(T[23]);
  line->addWidget(unit("hrs, descansar", rests));
  line->addWidget(T[24]);
  line->addWidget(unit("hrs", rests));
  line->addStretch(1);
  rg->addLayout(line, 0, 0, 1, 3);
  rg->addWidget(new QLabel(Caption(25), rests), 1, 0);
  rg->addWidget(T[25], 1, 1);
  rg->addWidget(unit("$", rests), 1, 2);
  rg->setColumnStretch(0, 1);
  right->addWidget(rests);
  frame("Mantenimientos", {6, 7}, right);
  frame("Costos Variables", {26, 27, 28, 38, 29}, right);
  right->addStretch(1);
  columns->addLayout(middle, 1);
  columns->addLayout(right, 1);
  v->addLayout(columns, 1);

  auto* buttons = new QHBoxLayout;
  BtnOK = new QPushButton(QStringLiteral("&Guardar"), side);
  BtnOK->setFont(Arial(9, true));
  BtnCancel = new QPushButton(QStringLiteral("&Cancelar"), side);
  BtnDelete = new QPushButton(QStringLiteral("Eliminar"), side);
  buttons->addStretch(1);
  for (QPushButton* b : {BtnOK, BtnCancel, BtnDelete}) {
    // No button is the default, so Enter in a value box presses nothing. Saving with Enter is tied
    // to the name box alone.
    b->setAutoDefault(false);
    b->setFixedSize(Px(1770), Px(525));
    buttons->addWidget(b);
  }
  v->addLayout(buttons);
  connect(BtnOK, &QPushButton::clicked, this, &FormVehicle::BtnOK_Click);
  connect(TxtName, &QLineEdit::returnPressed, this, &FormVehicle::BtnOK_Click);
  connect(BtnCancel, &QPushButton::clicked, this, &FormVehicle::BtnCancel_Click);
  connect(BtnDelete, &QPushButton::clicked, this, &FormVehicle::BtnDelete_Click);
  return side;
}

// The labels take their type, axle and tyre texts from the NOM class table, by the same row index
// as the radio buttons.
void FormVehicle::FillVehicleClassLabels() {
  const NomTable::VehicleClassTable& table = app_.core.VehicleClassTable;
  for (int i = 0; i < VehicleClasses::kRows; ++i) {
    const NomTable::VehicleClass& c = table[static_cast<size_t>(i)];
    VehType[i]->setText(QString::fromStdString(c.Tipo));
    Axles[i]->setText(QString::number(c.Ejes));
    Tires[i]->setText(QString::number(c.Llantas));
    for (ClickableLabel* l : {VehType[i], Axles[i], Tires[i]}) l->setFont(Arial(8));
  }
}

int FormVehicle::SelectedClassRow() const {
  for (int i = 0; i < VehicleClasses::kRows; ++i)
    if (Option1[i]->isChecked()) return i;
  // The result is -1 only when no radio button is checked.
  return -1;
}

// Every row's labels are painted, the chosen one in blue. The chosen row's type, axles, row
// number, marker and towed, drive and steer tyre counts are then written into their boxes, and the
// save stores them.
void FormVehicle::ApplyVehicleClass() {
  for (int i = 0; i < VehicleClasses::kRows; ++i) {
    const bool selected = Option1[i]->isChecked();
    for (ClickableLabel* l : {VehType[i], Axles[i], Tires[i]})
      Colour(l, QPalette::Window, selected ? QColor(158, 204, 254) : QColor(Qt::white));
    if (!selected) continue;
    const VehicleClasses::ClassRow& row = VehicleClasses::Row(i);
    // The axle and tyre counts shown in this text come from the table labels, not from the row
    // data written into the boxes below.
    LblSelectedVeh->setText(QString::fromUtf8(row.pictureKind) + QStringLiteral(" ") + Axles[i]->text() +
                            QStringLiteral(" ejes  ") + Tires[i]->text() + QStringLiteral(" llantas "));
    T[35]->setText(QString::number(row.type));
    T[36]->setText(QString::number(row.axles));
    T[43]->setText(QString::number(i));
    // "7740" is AssignedMarker written as text, so once it is parsed and saved, T(44) compares
    // equal to the marker.
    T[44]->setText(QStringLiteral("7740"));
    T[14]->setText(QString::number(row.towedTyres));
    T[20]->setText(QString::number(row.driveTyres));
    T[17]->setText(QString::number(row.steerTyres));
  }
}

void FormVehicle::SelectClassRow(int row) {
  // When the row is already checked, setChecked emits no toggled signal. The direct call still
  // refreshes the boxes.
  Option1[row]->setChecked(true);
  ApplyVehicleClass();
}

// id is both input and output. With -1, a new vehicle with default values is appended and id
// becomes its element: a list of four elements gives id 4 and the name "Vehículo Num. 4". Any id
// outside 1 to size−1 leaves the boxes as they are. VehicleIndex is still set to it, which makes
// Guardar and Eliminar do nothing.
void FormVehicle::PopulateInfo(int32_t& id) {
  VehicleList& list = app_.vehicles;
  IsNewVehicle = false;
  if (id == -1) {
    LblTitle->setText(QStringLiteral("Nuevo Veh\u00edculo"));
    IsNewVehicle = true;
    id = static_cast<int32_t>(list.size());
    VehicleProfile v;
    v.name = "Veh\u00edculo Num. " + std::to_string(id);
    v.plate = "Placa / ID";
    // These defaults match each other: unit code 7 (tons) with a unit weight of 1000 kg, and class
    // row 5, which DeriveClass also gives type 3 with 2 axles.
    v.T[42] = 7;
    v.T[2] = 1000;
    v.T[43] = 5;
    v.T[44] = AssignedMarker;
    v.T[47] = AssignedMarker;
    v.T[36] = 2;
    v.T[35] = 3;
    list.push_back(v);
  }
  VehicleIndex = id;
  if (id < 1 || static_cast<size_t>(id) >= list.size()) return;
  VehicleProfile& v = list[static_cast<size_t>(id)];
  // A class row outside the table is no class: the vehicle gets one from its type and axles.
  if (!AssignedClass(v)) DeriveClass(v);
  // A vehicle whose loaded-kilometre pay was never set starts with the empty-kilometre pay T(11).
  // Like the derived class above, this changes the list element in memory even if the window is
  // then cancelled.
  if (v.T[47] != AssignedMarker) {
    v.T[47] = AssignedMarker;
    v.T[46] = v.T[11];
  }
  // All fifty boxes are filled, and a few are then shown differently below.
  for (int i = 0; i < 50; ++i) T[i]->setText(SingleText(v.T[static_cast<size_t>(i)]));
  // The weight is stored in kilograms and shown in tons: 15000 is shown as "15". BtnOK_Click
  // multiplies it back.
  T[40]->setText(SingleText(v.T[40] / 1000));
  // Only the box is clamped to the range 2 to 9. The stored axles are unchanged until a save reads
  // the box.
  if (v.T[36] <= 0 || v.T[36] == 1) T[36]->setText(QStringLiteral("2"));
  else if (v.T[36] > 9) T[36]->setText(QStringLiteral("9"));
  T[2]->setEnabled(true);
  const float code = v.T[42];
  // Only a whole, non-negative unit code is applied. Otherwise the combo keeps its text and T[42]
  // shows the stored value.
  if (code == std::floor(code) && code >= 0) {
    if (code == 5) {
      T42->setEditText(QStringLiteral("Kilos"));
      T[42]->setText(QStringLiteral("5"));
      SetUnitWeightFixed(QStringLiteral("1"));
    } else if (code == 7 || code == 0 || code > 9) {
      T42->setEditText(QStringLiteral("Toneladas"));
      T[42]->setText(QStringLiteral("7"));
      SetUnitWeightFixed(QStringLiteral("1000"));
    } else {
      // The only codes that reach this line are 1–4, 6, 8 and 9, all valid kUnits indexes, and
      // their unit weight stays editable.
      T42->setEditText(QString::fromUtf8(kUnits[static_cast<int>(code)]));
    }
  }
  // The box shows one blank before the name within its 255 characters: a name that fills the box
  // is shown without it, so that a save keeps it whole, and a longer one is cut and told about.
  const QString name = QString::fromStdString(v.name);
  if (name.size() > kMaxNameLength) {
    app_.boxes->Message(
        QStringLiteral("El nombre del veh\u00edculo tiene m\u00e1s de %1 caracteres: se conservan los primeros %1.")
            .arg(kMaxNameLength));
    TxtName->setText(name.left(kMaxNameLength));
  } else {
    // A name of 254 characters is shown as a blank plus 254 characters, which is 255. The trim on
    // save drops that blank again.
    TxtName->setText(name.size() < kMaxNameLength ? QStringLiteral(" ") + name : name);
  }
  TxtPlate->setText(QString::fromStdString(v.plate));
  const int row = NomTable::ClassRowOf(v.T[43]);
  // If this row is not the one already checked, toggled runs ApplyVehicleClass, which rewrites the
  // type, axle, row, marker and tyre-count boxes from the class row. That replaces the values just
  // loaded, including the axle clamp. If the row was already checked, the loaded values stay.
  if (row >= 0 && row < VehicleClasses::kRows) {
    Option1[row]->setChecked(true);
    // Rows 0 to 5 are in view from the start; only later rows need scrolling.
    if (row > 5) scrollToRow_ = row;
  }
}

void FormVehicle::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The list has its size only once shown: the stored class row is brought into view then.
  if (scrollToRow_ >= 0) ImageFields2->ensureWidgetVisible(VehPic[scrollToRow_], 0, Px(510));
  scrollToRow_ = -1;
}

void FormVehicle::SetUnitWeightFixed(const QString& kilograms) {
  // The unit weight fixed by Kilos or Toneladas is shown but cannot be edited. The save still
  // reads it from the box.
  T[2]->setText(kilograms);
  T[2]->setEnabled(false);
}

void FormVehicle::T42_Click(const QString& name) {
  // The weight box is enabled first, so leaving kilos or tons frees it again. A text that names no
  // unit leaves the code as it was.
  T[2]->setEnabled(true);
  for (int code = 1; code <= 9; ++code) {
    if (name != QString::fromUtf8(kUnits[code])) continue;
    T[42]->setText(QString::number(code));
    if (code == 5) SetUnitWeightFixed(QStringLiteral("1"));
    if (code == 7) SetUnitWeightFixed(QStringLiteral("1000"));
  }
}

void FormVehicle::BtnOK_Click() {
  VehicleList& list = app_.vehicles;
  // The index may be out of range when PopulateInfo got a bad id. In that case nothing is read or
  // stored.
  if (VehicleIndex < 1 || static_cast<size_t>(VehicleIndex) >= list.size()) return;
  // Every value is read whole before anything is stored: a box that does not hold a number
  // keeps the window open with the focus on it.
  std::array<double, 50> values{};
  for (int i = 0; i < 50; ++i) {
    std::optional<double> n = TypedValue(T[i]->text().trimmed());
    // The value is kept in single precision (the weight in kilograms): a number beyond its
    // range would be stored as an infinity.
    if (n && !std::isfinite(static_cast<float>(*n * (i == 40 ? 1000 : 1)))) n.reset();
    if (!n) {
      app_.boxes->Message(QStringLiteral("Introduzca un valor num\u00e9rico v\u00e1lido en \"") + Caption(i) +
                          QStringLiteral("\"."));
      T[i]->setFocus();
      T[i]->selectAll();
      return;
    }
    // The sign is dropped: "-5" is stored as 5.
    values[static_cast<size_t>(i)] = std::fabs(*n);
  }
  // An empty name is saved as "-".
  if (TxtName->text().trimmed().isEmpty()) TxtName->setText(QStringLiteral("-"));
  VehicleProfile& v = list[static_cast<size_t>(VehicleIndex)];
  v.name = TxtName->text().trimmed().toStdString();
  v.plate = TxtPlate->text().toStdString();
  v.key = (TxtName->text().toUpper() + QStringLiteral(" ") + TxtPlate->text().toUpper()).toStdString();
  // The boxes are rewritten to show the values exactly as read, in absolute value, with up to
  // fifteen digits.
  for (int i = 0; i < 50; ++i) T[i]->setText(SingleText(values[static_cast<size_t>(i)], 15));
  // A fraction typed as a percentage is scaled: 0.15 becomes 15. A value of 1 or more stays as it
  // was.
  if (values[12] > 0 && values[12] < 1) values[12] *= 100;
  // The available days are set to 30 on every save, whatever the box held.
  values[39] = 30;
  for (size_t i = 0; i < 50; ++i) v.T[i] = static_cast<float>(values[i]);
  // The weight is converted back from tons to kilograms, overwriting the value stored in the loop.
  v.T[40] = static_cast<float>(values[40] * 1000);
  // One economy stands for the other when it is 0; the user learns which figure was taken.
  auto copied = [](const char* zero, const char* taken, float value) {
    return QStringLiteral("\"%1\" es 0: se guarda el valor de \"%2\" (%3).")
        .arg(QString::fromUtf8(zero), QString::fromUtf8(taken), SingleText(value));
  };
  if (v.T[41] == 0 && v.T[3] != 0) {
    v.T[41] = v.T[3];
    app_.boxes->Message(copied("Km / L (vac\u00edo)", "Km / L (cargado)", v.T[3]));
  } else if (v.T[3] == 0 && v.T[41] != 0) {
    v.T[3] = v.T[41];
    app_.boxes->Message(copied("Km / L (cargado)", "Km / L (vac\u00edo)", v.T[41]));
  }
  const QString take = QStringLiteral("\r\n\r\nTome las precauciones necesarias.");
  // This is only a warning: the width is still saved.
  if (v.T[1] > 2.6f)
    app_.boxes->Message(
        QStringLiteral("El ancho vehicular excede el m\u00e1ximo permitido en las carreteras federales (2.6 m)") + take);
  if (v.T[0] > 4.25f)
    app_.boxes->Message(
        QStringLiteral("La altura vehicular excede el m\u00e1ximo permitido en las carreteras federales (4.25 m)") + take);
  // Saved all the same, but the user learns why the routes of this vehicle will cost no fuel.
  const QString noFuel = QStringLiteral(": las rutas de este veh\u00edculo no tendr\u00e1n costo de combustible.");
  // Only one of the two fuel messages is shown. A zero economy comes first.
  if (v.T[3] == 0) app_.boxes->Message(QStringLiteral("El rendimiento (Km / L) es 0") + noFuel);
  else if (v.T[34] == 0) app_.boxes->Message(QStringLiteral("El costo por litro es 0") + noFuel);

  // The list is compacted before the grid is filled from it, so the grid's hidden numbers name
  // the vehicles as they now are; the edited vehicle is found by its place among those kept.
  int32_t kept = 0;
  // Example: if elements 1 to 4 are edited at 4 and element 2 is not kept, kept is 3, which is the
  // edited vehicle's element in the compacted list.
  for (int32_t k = 1; k <= VehicleIndex; ++k)
    if (MyVehicles::KeptBySave(list[static_cast<size_t>(k)])) ++kept;
  // Saved is set before the save runs, so done() never removes this vehicle, even when the save
  // step fails.
  Saved = true;
  // Each step runs through StepRunner::RunStep under its own name with app_.skipped. The steps
  // keep this order because the grid is filled from the saved list and the selection uses the
  // refilled grid.
  StepRunner::RunStep(app_.skipped, "SaveVehicles",
                      [&] { MyVehicles::SaveVehicles(app_, app_.vehicles, app_.vehicleFile); });
  // The index is updated only after the save, since the count was taken against the list as it was
  // before.
  VehicleIndex = kept;
  StepRunner::RunStep(app_.skipped, "FillVehiclesGrid", [&] {
    MyVehicles::FillVehiclesGrid(app_.vehicleGrid, app_.vehicles, app_.core.VehicleClassTable);
  });
  StepRunner::RunStep(app_.skipped, "SelectVehicle", [&] { app_.vehicleGrid.SelectElement(VehicleIndex); });
  if (hooks_.setSelectedVehicleSpeed) StepRunner::RunStep(app_.skipped, "SetSelectedVehicleSpeed", hooks_.setSelectedVehicleSpeed);
  CloseToMap(QDialog::Accepted);
}

void FormVehicle::BtnDelete_Click() {
  TxtName->setFocus();
  if (app_.core.prefs[CoreSettings::Confirm] == 1 &&
      !app_.boxes->AskYesNo(QStringLiteral("\u00bfEst\u00e1 seguro que desea eliminar este veh\u00edculo?"),
                            QStringLiteral("Confirmar")))
    return;
  VehicleList& list = app_.vehicles;
  // Two elements are the default vehicle and one vehicle of the user. That last vehicle cannot be
  // deleted.
  if (list.size() == 2) {
    app_.boxes->Message(QStringLiteral("Debe tener al menos un veh\u00edculo dado de alta."),
                        QStringLiteral("Imposible de eliminar"));
    return;
  }
  if (VehicleIndex < 1 || static_cast<size_t>(VehicleIndex) >= list.size()) return;
  // The name and key are both set to the deleted marker. The save and FillVehiclesGrid then leave
  // the vehicle out.
  list[static_cast<size_t>(VehicleIndex)].name = DeletedVehicleName;
  list[static_cast<size_t>(VehicleIndex)].key = DeletedVehicleName;
  // The deleted vehicle leaves the list with the save: nothing is left to remove on closing.
  IsNewVehicle = false;
  StepRunner::RunStep(app_.skipped, "SaveVehicles",
                      [&] { MyVehicles::SaveVehicles(app_, app_.vehicles, app_.vehicleFile); });
  StepRunner::RunStep(app_.skipped, "FillVehiclesGrid", [&] {
    MyVehicles::FillVehiclesGrid(app_.vehicleGrid, app_.vehicles, app_.core.VehicleClassTable);
  });
  CloseToMap(QDialog::Accepted);
}

void FormVehicle::BtnCancel_Click() { CloseToMap(QDialog::Rejected); }

// The dialog is closed before the map gets focus, so the focus hook runs with this window already
// done.
void FormVehicle::CloseToMap(int result) {
  done(result);
  if (hooks_.focusMap) StepRunner::RunStep(app_.skipped, "FocusMap", hooks_.focusMap);
}

void FormVehicle::keyPressEvent(QKeyEvent* e) {
  // Enter saves only from the name box (its own signal); elsewhere it does nothing. Escape
  // cancels.
  if (e->key() == Qt::Key_Escape) {
    // Escape goes through the same close as Cancelar, which also returns focus to the map.
    BtnCancel_Click();
    return;
  }
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;
  QDialog::keyPressEvent(e);
}

void FormVehicle::done(int result) {
  VehicleList& list = app_.vehicles;
  // An unsaved new vehicle is removed only while it is still the last element. Cancel, Escape and
  // closing the window all end here through done.
  if (!Saved && IsNewVehicle && VehicleIndex >= 1 && static_cast<size_t>(VehicleIndex) == list.size() - 1) {
    list.pop_back();
    IsNewVehicle = false;
  }
  QDialog::done(result);
}
