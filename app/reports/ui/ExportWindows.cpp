/*
 * Runs the export commands inside the program and builds the text report's block chooser.
 * ProgramExportHost forwards locking, unlocking and the beep to RouteUi and gives class captions.
 * Each ProgramExports command goes through Run, which builds a new host and ExportContext over the
 * app, its route, the map's place names and ShownNumbers, then calls one export with it; both are
 * gone when the call returns. FormReport2 turns its ticked boxes into TextBlocks, hides, runs the
 * text report and closes.
 */
#include "app/reports/ui/ExportWindows.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "app/context/App.h"
#include "app/core/NumberLocaleQt.h"
#include "platform/ui/DialogWidgets.h"
#include "app/reports/exports/ExcelReports.h"
#include "app/reports/exports/KmlExport.h"
#include "app/reports/exports/PrintedSummary.h"
#include "app/reports/exports/XmlExport.h"
#include "app/route/RouteUi.h"
#include "app/vehicles/ui/VehicleClasses.h"
#include "platform/printer/Printer.h"

using platform::ui::Arial;
using platform::ui::Px;

void ProgramExportHost::LockMainWindow() { ui_.LockMainWindow(); }
void ProgramExportHost::UnlockMainWindow() { ui_.UnlockMainWindow(); }
void ProgramExportHost::Beep() { ui_.Beep(); }

std::optional<std::string> ProgramExportHost::VehicleTypeText(int row) {
  // A row outside 0 to kRows - 1 gives no caption; otherwise the row's pictureKind with its blanks
  // trimmed.
  if (row < 0 || row >= VehicleClasses::kRows) return std::nullopt;
  return QString::fromUtf8(VehicleClasses::Row(row).pictureKind).trimmed().toStdString();
}

namespace ProgramExports {
namespace {

// Runs f with a fresh host and context over the program.
template <typename F>
void Run(App& app, RouteUi& ui, F&& f) {
  ProgramExportHost host(ui);
  // Without a map the export gets empty place names.
  RouteExports::ExportContext c{app, app.route, host, app.map ? MapPlaceNames(*app.map) : PlaceNames{},
                                ShownNumbers()};
  f(c);
}

}  // namespace

void TextReport(App& app, RouteUi& ui, const RouteExports::TextBlocks& blocks) {
  Run(app, ui, [&](RouteExports::ExportContext& c) { RouteExports::CreateTextReport(c, blocks); });
}
void RouteExcel(App& app, RouteUi& ui) { Run(app, ui, RouteExports::ExportRouteExcel); }
void VehicleExcel(App& app, RouteUi& ui) { Run(app, ui, RouteExports::ExportVehicleExcel); }
void RouteKml(App& app, RouteUi& ui) { Run(app, ui, RouteExports::ExportRouteKml); }
void RouteXml(App& app, RouteUi& ui) { Run(app, ui, RouteExports::ExportRouteXml); }

void PrintSummary(App& app, RouteUi& ui) {
  Run(app, ui, [&](RouteExports::ExportContext& c) {
    // A printer device is made for each print and lives only for this export.
    platform::printer::Printer device;
    RouteExports::PrinterTarget printer(device);
    RouteExports::PrintRouteReport(c, printer);
  });
}

}  // namespace ProgramExports

FormReport2::FormReport2(App& app, RouteUi& ui, QWidget* parent)
    : QDialog(parent, platform::ui::kDialogFlags), app_(app), ui_(ui) {
  setWindowTitle(QStringLiteral("Reporte Completo de Texto"));
  setFont(Arial(9));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 12);
  layout->addWidget(platform::ui::TitleBand(LabelTitle, LabelText, QStringLiteral("Reporte Completo de Texto"),
                                            QStringLiteral("Exporte un reporte completo de su ruta"), this));
  auto* frame = new QFrame(this);
  frame->setFrameShape(QFrame::Box);
  auto* boxes = new QVBoxLayout(frame);
  boxes->addWidget(new QLabel(QStringLiteral("Seleccione la informaci\u00f3n que desea incluir:"), frame));
  TextTemp = new QLineEdit(this);
  // At a negative x the field lies left of the dialog, out of sight, yet it can still take the
  // focus the boxes hand it.
  TextTemp->setGeometry(-Px(2325) - 10, 0, Px(2325), Px(345));  // beyond the edge: never seen
  // The boxes stand in the order the report writes their blocks; indexes are the blocks.
  const std::pair<int, const char*> order[] = {{0, "Resultados totales"}, {2, "Itinerario"},
                                               {6, "Casetas"},            {3, "Paradas"},
                                               {1, "Altimetr\u00eda"},    {5, "Veh\u00edculo utilizado"},
                                               {7, "Tramos NOM-012"},     {4, "Alertas NOM-012"}};
  for (const auto& [index, text] : order) {
    // Check is keyed by block, not by position: Casetas is the third box but Check[6].
    QCheckBox* box = Check[index] = new QCheckBox(QString::fromUtf8(text), frame);
    boxes->addWidget(box);
    connect(box, &QCheckBox::clicked, this, [this] { TextTemp->setFocus(); });
  }
  Check[0]->setChecked(true);
  Check[1]->setEnabled(false);  // the text report has no altimetry
  auto* outer = new QVBoxLayout;
  outer->setContentsMargins(10, 8, 10, 8);
  outer->addWidget(frame);
  layout->addLayout(outer);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(12, 0, 12, 0);
  BtnReport = new QPushButton(QStringLiteral("C&rear Reporte"), this);
  BtnCancel = new QPushButton(QStringLiteral("&Cancelar"), this);
  BtnReport->setFont(Arial(9, true));
  for (QPushButton* b : {BtnReport, BtnCancel}) {
    b->setAutoDefault(false);
    b->setMinimumSize(Px(1815), Px(525));
    row->addWidget(b);
  }
  ImgTitle = new QWidget(this);
  ImgTitle->setFixedSize(Px(420), Px(255));
  ImgTitle->setFocusPolicy(Qt::StrongFocus);
  ImgTitle->installEventFilter(this);
  row->addWidget(ImgTitle);
  row->addStretch(1);
  layout->addLayout(row);
  connect(BtnReport, &QPushButton::clicked, this, &FormReport2::BtnReport_Click);
  connect(BtnCancel, &QPushButton::clicked, this, &FormReport2::BtnCancel_Click);
  platform::ui::FixAndCentre(this, QSize(Px(5250), Px(4905) - Px(400)));
}

void FormReport2::SetFocusForm() {
  activateWindow();
  ImgTitle->setFocus();
}

// Other keys go to QDialog; dropping Esc here keeps QDialog's default reject from closing the
// window.
void FormReport2::keyPressEvent(QKeyEvent* e) {
  // Esc closes only from the title (ImgTitle's key handler), not from a box or TextTemp.
  if (e->key() != Qt::Key_Escape) QDialog::keyPressEvent(e);
}

bool FormReport2::eventFilter(QObject* watched, QEvent* e) {
  // Esc on the focused title takes the cancel path, so focusMap runs too, and returning true stops
  // the key there.
  if (watched == ImgTitle && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
    BtnCancel_Click();
    return true;
  }
  return QDialog::eventFilter(watched, e);
}

RouteExports::TextBlocks FormReport2::Blocks() const {
  auto ticked = [this](int i) -> int16_t { return Check.at(i)->isChecked() ? 1 : 0; };
  // The fields take blocks 0, 2, 3, 6, 4, 5 and 7 in that order, each 1 when ticked and 0
  // otherwise; block 1, altimetry, is never passed.
  return {ticked(0), ticked(2), ticked(3), ticked(6), ticked(4), ticked(5), ticked(7)};
}

void FormReport2::Close() {
  close();
  // The map gets the focus only when a callback was set.
  if (focusMap) focusMap();
}

void FormReport2::BtnReport_Click() {
  // The window is hidden while the report runs and closed after it returns.
  hide();
  ProgramExports::TextReport(app_, ui_, Blocks());
  Close();
}

void FormReport2::BtnCancel_Click() { Close(); }
