/*
 * Builds the three fixed-size PDF dialogs: the route report's section picker, the quote form and
 * the company header form. The report and quote forms gather their choices into a PdfReports
 * request, hide, build a ProgramPdf (document, host and context) on the stack, hand it to the
 * builder, then close and call focusMap so the main map takes the focus back. The company form
 * fills itself from the saved company on construction and writes back through CompanyInfo on
 * saving. The helpers in the anonymous namespace give every form the same wrapped labels, bordered
 * frame and button row. The Check maps are keyed by report section number, so Check[2], Check[3]
 * and Check[6] mean the same section in both forms.
 */
#include "app/reports/ui/ReportForms.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "app/context/App.h"
#include "platform/ui/DialogWidgets.h"
#include "app/reports/pdf/CompanyInfo.h"
#include "app/reports/pdf/PdfReport.h"
#include "app/reports/ui/ProgramReportHost.h"

using platform::ui::Arial;
using platform::ui::Px;

namespace {

// Word wrap lets a long text break over several lines inside the fixed dialog width instead of
// running on one line.
QLabel* Wrapped(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setWordWrap(true);
  return l;
}

// Only the palette's text colour changes; the forms pass a darker 64,64,64 for their body text,
// and the mid grey applies when no colour is given.
QLabel* Grey(const QString& text, QWidget* parent, QColor colour = QColor(128, 128, 128)) {
  QLabel* l = Wrapped(text, parent);
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, colour);
  l->setPalette(p);
  return l;
}

// The grey goes to the border alone: a frame's text colour would pass to the labels and boxes
// inside it and make them look disabled.
QFrame* Framed(QWidget* parent) {
  auto* f = new QFrame(parent);
  // The object-name selector limits the border to this frame: QLabel derives from QFrame, so a
  // plain QFrame rule would also draw a border round every label inside.
  f->setObjectName(QStringLiteral("Framed"));
  f->setStyleSheet(QStringLiteral("QFrame#Framed { border: 1px solid rgb(190, 190, 190); }"));
  return f;
}

// The main button alone is bold; both lose autoDefault so neither becomes the dialog's default
// button on taking the focus. The closing stretch keeps the pair at the left margin.
QHBoxLayout* Buttons(QPushButton* main, QPushButton* cancel) {
  auto* row = new QHBoxLayout;
  row->setContentsMargins(12, 0, 12, 0);
  main->setFont(Arial(9, true));
  for (QPushButton* b : {main, cancel}) {
    b->setAutoDefault(false);
    b->setMinimumWidth(Px(1800));
    b->setMinimumHeight(Px(525));
    row->addWidget(b);
  }
  row->addStretch(1);
  return row;
}

// Gives the 0 or 1 flag that the request fields take.
int16_t Ticked(const QCheckBox* box) { return box->isChecked() ? 1 : 0; }

}  // namespace

// ---- FormReport1

FormReport1::FormReport1(App& app, RouteUi& ui, QWidget* parent)
    : QDialog(parent, platform::ui::kDialogFlags), app_(app), ui_(ui) {
  setWindowTitle(QStringLiteral("Reporte Completo PDF"));
  setFont(Arial(9));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 12);
  layout->addWidget(platform::ui::TitleBand(LabelTitle, LabelText, QStringLiteral("Reporte Completo PDF"),
                                            QStringLiteral("Exporte un reporte completo de su ruta"), this));
  QFrame* frame = Framed(this);
  auto* v = new QVBoxLayout(frame);
  v->addWidget(new QLabel(QStringLiteral("Seleccione la informaci\u00f3n que desea incluir:"), frame));
  // On screen in the order of the report's sections; indexes are the section numbers.
  const std::pair<int, const char*> boxes[] = {{0, "Resultados totales"}, {2, "Itinerario"},
                                               {6, "Casetas"},            {3, "Paradas"},
                                               {1, "Altimetr\u00eda"},    {5, "Veh\u00edculo utilizado"},
                                               {7, "Tramos NOM-012"},     {4, "Alertas NOM-012"}};
  // Boxes are created in screen order but stored by section number: the fifth box on screen,
  // "Altimetría", is Check[1] and later feeds s.altimetry.
  for (const auto& [index, text] : boxes) {
    Check[index] = new QCheckBox(QString::fromUtf8(text), frame);
    v->addWidget(Check[index]);
  }
  // Only the summary section is ticked by default.
  Check[0]->setChecked(true);
  auto* outer = new QVBoxLayout;
  outer->setContentsMargins(10, 8, 10, 8);
  outer->addWidget(frame);
  layout->addLayout(outer);
  BtnReport = new QPushButton(QStringLiteral("C&rear Reporte"), this);
  BtnCancel = new QPushButton(QStringLiteral("&Cancelar"), this);
  layout->addLayout(Buttons(BtnReport, BtnCancel));
  connect(BtnReport, &QPushButton::clicked, this, &FormReport1::BtnReport_Click);
  connect(BtnCancel, &QPushButton::clicked, this, &FormReport1::BtnCancel_Click);
  platform::ui::FixAndCentre(this, QSize(Px(5250), Px(4905) - Px(400)));
}

void FormReport1::SetFocusForm() {
  activateWindow();
  setFocus();
}

// Escape goes through BtnCancel_Click, so the map gets the focus back as on Cancel; every other
// key keeps QDialog's handling.
void FormReport1::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) BtnCancel_Click();
  else QDialog::keyPressEvent(e);
}

// focusMap is optional; the check avoids calling an empty std::function.
void FormReport1::Close() {
  close();
  if (focusMap) focusMap();
}

// The dialog hides before the build so it is off screen while the report runs; the section flags
// follow the keys of the constructor's table, e.g. Check[4] feeds alerts and Check[7] segments.
// The ProgramPdf lives only for this call.
void FormReport1::BtnReport_Click() {
  hide();
  PdfReports::ReportSections s;
  s.summary = Ticked(Check[0]);
  s.altimetry = Ticked(Check[1]);
  s.itinerary = Ticked(Check[2]);
  s.stops = Ticked(Check[3]);
  s.vehicle = Ticked(Check[5]);
  s.tolls = Ticked(Check[6]);
  s.alerts = Ticked(Check[4]);
  s.segments = Ticked(Check[7]);
  ProgramPdf pdf(app_, ui_);
  PdfReports::CreatePdfReport(pdf.context, s);
  Close();
}

void FormReport1::BtnCancel_Click() { Close(); }

// ---- FormQuote

FormQuote::FormQuote(App& app, RouteUi& ui, QWidget* parent)
    : QDialog(parent, platform::ui::kDialogFlags), app_(app), ui_(ui) {
  setWindowTitle(QStringLiteral("Generar Cotizaci\u00f3n"));
  setFont(Arial(9));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 12);
  layout->addWidget(platform::ui::TitleBand(LabelTitle, LabelText, QStringLiteral("Generar Cotizacion"),
                                            QStringLiteral("Genere una cotizaci\u00f3n en PDF para su cliente"), this));
  QFrame* frame = Framed(this);
  auto* v = new QVBoxLayout(frame);
  const QColor dark(64, 64, 64);
  v->addWidget(Grey(QStringLiteral("Este m\u00f3dulo le permite generar un PDF con la informaci\u00f3n de la ruta para ser "
                                   "utilizado como parte de la cotizaci\u00f3n del flete para su cliente."),
                    frame, dark));
  v->addWidget(Grey(QStringLiteral("El documento generado le servir\u00e1 de apoyo a su cotizaci\u00f3n para justificar "
                                   "costos y tiempo de su servicio."),
                    frame, dark));
  // Each numbered row puts its number top-aligned so it stays level with the first line of a
  // wrapped text, which takes the remaining width. The lambda captures frame and v by reference
  // and is used only inside the constructor.
  auto step = [&](const char* number, QWidget* text) {
    auto* row = new QHBoxLayout;
    auto* n = new QLabel(QString::fromLatin1(number), frame);
    n->setFont(Arial(11.25, true));
    row->addWidget(n, 0, Qt::AlignTop);
    row->addWidget(text, 1);
    v->addLayout(row);
  };
  // The steps are read in the normal colour: grey would make them look disabled.
  step("1.", Wrapped(QStringLiteral("Introduzca el nombre de su cliente"), frame));
  auto* name = new QHBoxLayout;
  name->addWidget(new QLabel(QStringLiteral("Nombre"), frame));
  TxtName = new QLineEdit(frame);
  TxtName->setMaxLength(250);
  // Lets eventFilter see Escape typed in the name field.
  TxtName->installEventFilter(this);
  name->addWidget(TxtName, 1);
  v->addLayout(name);
  // The cost in this text is read once, when the form is built, from the route result's total cost
  // text.
  Label2 = Wrapped(QStringLiteral("El costo actual de la ruta es de ") +
                    QString::fromStdString(app.route.result.CostTexts[CostTotalText]) +
                    QStringLiteral(" | Asigne un % de utilidad por sus servicios de transporte."),
                   frame);
  step("2.", Label2);
  auto* profit = new QHBoxLayout;
  profit->addWidget(new QLabel(QStringLiteral("% de utilidad"), frame));
  TxtProfit = new QLineEdit(frame);
  // The profit entry is limited to five characters.
  TxtProfit->setMaxLength(5);
  TxtProfit->setFixedWidth(Px(855));
  profit->addWidget(TxtProfit);
  profit->addStretch(1);
  v->addLayout(profit);
  step("3.", Wrapped(QStringLiteral("Seleccione otra informaci\u00f3n que quiera incluir en el documento"), frame));
  auto* boxes = new QGridLayout;
  Check[2] = new QCheckBox(QStringLiteral("Itinerario"), frame);
  Check[3] = new QCheckBox(QStringLiteral("Paradas"), frame);
  Check[6] = new QCheckBox(QStringLiteral("Casetas"), frame);
  ChkCost = new QCheckBox(QStringLiteral("Detalle de Costos"), frame);
  ChkCost->setChecked(true);
  boxes->addWidget(Check[2], 0, 0);
  boxes->addWidget(Check[3], 0, 1);
  boxes->addWidget(Check[6], 1, 0);
  boxes->addWidget(ChkCost, 1, 1);
  v->addLayout(boxes);
  // Ticking any option sends the focus back to the profit field.
  for (QCheckBox* b : {Check[2], Check[3], Check[6], ChkCost})
    connect(b, &QCheckBox::clicked, this, [this] { TxtProfit->setFocus(); });
  auto* outer = new QVBoxLayout;
  outer->setContentsMargins(10, 8, 10, 8);
  outer->addWidget(frame);
  layout->addLayout(outer);
  BtnReport = new QPushButton(QStringLiteral("C&rear Cotizaci\u00f3n"), this);
  BtnCancel = new QPushButton(QStringLiteral("&Cancelar"), this);
  layout->addLayout(Buttons(BtnReport, BtnCancel));
  connect(BtnReport, &QPushButton::clicked, this, &FormQuote::BtnReport_Click);
  connect(BtnCancel, &QPushButton::clicked, this, &FormQuote::BtnCancel_Click);
  platform::ui::FixAndCentre(this, QSize(Px(6150), Px(6210) - Px(400)));
  TxtName->setFocus();
}

void FormQuote::SetFocusForm() { TxtName->setFocus(); }

// Only Escape in the name field is taken here; Escape typed elsewhere in the form is left to
// QDialog's own handling.
bool FormQuote::eventFilter(QObject* watched, QEvent* e) {
  if (watched == TxtName && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
    BtnCancel_Click();
    return true;
  }
  return QDialog::eventFilter(watched, e);
}

void FormQuote::Close() {
  close();
  if (focusMap) focusMap();
}

// Checks run in order: empty name, empty profit, then a profit ParseProfit rejects. Each failure
// shows one message, focuses the field and returns with the form still open; e.g. "abc" as profit
// is also selected for retyping. The client name is stored trimmed.
void FormQuote::BtnReport_Click() {
  if (TxtName->text().trimmed().isEmpty()) {
    app_.boxes->Message(QStringLiteral("Introduzca el nombre de su cliente."));
    TxtName->setFocus();
    return;
  }
  if (TxtProfit->text().trimmed().isEmpty()) {
    app_.boxes->Message(QStringLiteral("Introduzca el % de utilidad del servicio."));
    TxtProfit->setFocus();
    return;
  }
  const std::optional<double> profit = PdfReports::ParseProfit(TxtProfit->text());
  if (!profit) {
    app_.boxes->Message(QStringLiteral("Introduzca un valor num\u00e9rico v\u00e1lido en \"% de utilidad\"."));
    TxtProfit->setFocus();
    TxtProfit->selectAll();
    return;
  }
  PdfReports::QuoteRequest q;
  q.profit = *profit;
  q.client = TxtName->text().trimmed();
  q.itinerary = Ticked(Check[2]);
  q.stops = Ticked(Check[3]);
  q.tolls = Ticked(Check[6]);
  q.costDetail = Ticked(ChkCost);
  // The form hides only after every check has passed, so a rejected entry keeps it on screen.
  hide();
  ProgramPdf pdf(app_, ui_);
  PdfReports::CreatePdfQuote(pdf.context, q);
  Close();
}

void FormQuote::BtnCancel_Click() { Close(); }

// ---- FormCompany

FormCompany::FormCompany(App& app, QWidget* parent) : QDialog(parent, platform::ui::kDialogFlags), app_(app) {
  setWindowTitle(QStringLiteral("Informaci\u00f3n de su Empresa"));
  setFont(Arial(9));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 12);
  layout->addWidget(platform::ui::TitleBand(
      LblTitle, LblText, QStringLiteral("Informaci\u00f3n de su Empresa"),
      QStringLiteral("Ingrese la informaci\u00f3n de su empresa para los reportes PDF"), this));
  QFrame* frame = Framed(this);
  auto* v = new QVBoxLayout(frame);
  v->addWidget(Grey(QStringLiteral("Esta informaci\u00f3n se utilizar\u00e1 para incluir un encabezado con el logotipo y "
                                   "nombre de su empresa en los reportes PDF."),
                    frame, QColor(64, 64, 64)));
  v->addWidget(new QLabel(QStringLiteral("Nombre completo de su empresa"), frame));
  TxtName = new QLineEdit(frame);
  TxtName->setMaxLength(100);
  TxtName->installEventFilter(this);
  v->addWidget(TxtName);
  v->addWidget(new QLabel(QStringLiteral("Seleccione el logotipo de su empresa"), frame));
  auto* path = new QHBoxLayout;
  TxtPath = new QLineEdit(frame);
  // The path can't be typed: it changes only through BtnLocate and BtnRemove.
  TxtPath->setReadOnly(true);
  TxtPath->setEnabled(false);
  BtnLocate = new QPushButton(QStringLiteral("..."), frame);
  BtnRemove = new QPushButton(QStringLiteral("&Quitar"), frame);
  BtnRemove->setToolTip(QStringLiteral(" Quitar el logotipo de los reportes "));
  path->addWidget(TxtPath, 1);
  path->addWidget(BtnLocate);
  path->addWidget(BtnRemove);
  v->addLayout(path);
  auto* outer = new QVBoxLayout;
  outer->setContentsMargins(10, 8, 10, 8);
  outer->addWidget(frame);
  layout->addLayout(outer);
  BtnSave = new QPushButton(QStringLiteral("&Guardar"), this);
  BtnCancel = new QPushButton(QStringLiteral("&Cancelar"), this);
  layout->addLayout(Buttons(BtnSave, BtnCancel));
  connect(BtnLocate, &QPushButton::clicked, this, &FormCompany::BtnLocate_Click);
  connect(BtnRemove, &QPushButton::clicked, this, &FormCompany::BtnRemove_Click);
  connect(BtnSave, &QPushButton::clicked, this, &FormCompany::BtnSave_Click);
  connect(BtnCancel, &QPushButton::clicked, this, &FormCompany::BtnCancel_Click);
  const CompanyInfo::Company company = CompanyInfo::LoadCompany(app);
  TxtName->setText(company.name);
  // The path is shown with a leading space; the locate and remove buttons keep it, and the text
  // with its space is what BtnSave passes to SaveCompany.
  TxtPath->setText(QLatin1Char(' ') + company.logoPath);
  platform::ui::FixAndCentre(this, QSize(Px(5670), Px(4275) - Px(400)));
}

bool FormCompany::eventFilter(QObject* watched, QEvent* e) {
  if (watched == TxtName && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
    BtnCancel_Click();
    return true;
  }
  return QDialog::eventFilter(watched, e);
}

void FormCompany::BtnLocate_Click() {
  // Without a file dialog service the button does nothing.
  if (!app_.dialogs) return;
  const QString file = app_.dialogs->OpenFileName({QStringLiteral("png"),
                                                   QStringLiteral("Imagen (png, jpg, bmp, gif)|*.png;*.jpg;*.bmp;*.gif"),
                                                   QStringLiteral("Seleccionar imagen"),
                                                   {}});
  // A cancelled file dialog returns an empty name, which keeps the current path.
  if (!file.isEmpty()) TxtPath->setText(QLatin1Char(' ') + file);
}

void FormCompany::BtnRemove_Click() { TxtPath->setText(QStringLiteral(" ")); }

// SaveCompany's result is a single value, so at most one message appears; the dialog is accepted
// whichever result comes back.
void FormCompany::BtnSave_Click() {
  const CompanyInfo::LogoChange change = CompanyInfo::SaveCompany(app_, TxtName->text(), TxtPath->text());
  if (change == CompanyInfo::LogoChange::Invalid) app_.boxes->Message(CompanyInfo::kInvalidLogo);
  if (change == CompanyInfo::LogoChange::Failed) app_.boxes->Message(CompanyInfo::kFailedLogo);
  accept();
}

// Cancel rejects and hands the focus back to the map.
void FormCompany::BtnCancel_Click() {
  reject();
  if (focusMap) focusMap();
}
