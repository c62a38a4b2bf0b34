/*
 * Builds the window that lists the official NOM-012 sections on the current route, lets a row
 * place a section on the map, and offers the Excel export and two links. The constructor lays out
 * every widget from twip rectangles and wires the grid, the Excel button and the links.
 * PopulateRPDList reads app_.route.NomSections, keeps only the indices SectionList::ListedSections
 * returns, and writes one row per kept section. It stores each section's vector index in the
 * hidden first column. GridRPD_Click reads that index back, so row order and section order can
 * differ without the click showing the wrong section.
 */
#include "app/views/ui/FormRPD.h"

#include <QHeaderView>

#include "app/context/App.h"
#include "app/core/ui/FormNotice.h"
#include "platform/ui/DialogWidgets.h"
#include "app/core/NumberFormat.h"
#include "app/views/SectionList.h"
#include "app/views/ViewExports.h"
#include "platform/ui/SplashWindow.h"

using namespace ViewWidgets;

namespace {

// Makes an underlined, dark-grey label with a hand cursor that emits clicked. The rectangle has
// already been converted from twips to pixels by Tw.
platform::ui::ClickableLabel* Link(QWidget* parent, const QString& text, QRect twips, Qt::Alignment align) {
  auto* l = new platform::ui::ClickableLabel(text, parent);
  QFont f = platform::ui::Arial(8.25);
  f.setUnderline(true);
  l->setFont(f);
  l->setGeometry(twips);
  l->setAlignment(align);
  l->setCursor(Qt::PointingHandCursor);
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, QColor(64, 64, 64));
  l->setPalette(p);
  return l;
}

}  // namespace

FormRPD::FormRPD(App& app, Places::PlacesHost& host, QWidget* parent)
    : ResultWindow(app, host, QStringLiteral("Tramos Oficiales NOM-012"), QSize(13620, 5820), parent) {
  FramedBox(this, Tw(150, 150, 11865, 495));
  LblTitle = Label(this, QStringLiteral("Tramos Oficiales NOM-012"), Tw(360, 150, 5445, 495), 11.25);
  BtnTxt = ExportButton(this, 't', 12000, false);
  BtnExcel = ExportButton(this, 'x', 12480, true);
  BtnPDF = ExportButton(this, 'p', 12960, false);
  // Widths are in twips. The width 0 hides column 0, which holds the section's index into
  // NomSections rather than anything shown.
  GridRPD = ListGrid(this, Tw(150, 720, 13305, 4590),
                     {QString(), QStringLiteral("  Nombre Oficial Tramo"), QStringLiteral("No. RPD"),
                      QStringLiteral("No. Ruta"), QStringLiteral("Clase"), QStringLiteral("Kms"),
                      QStringLiteral("Inicia en"), QStringLiteral("Termina en"), QStringLiteral("  Alertas")},
                     {0, 4400, 1000, 900, 900, 900, 1500, 1500, 1850});
  // Left-aligns the name and alerts headers to match the left-aligned cells written in those
  // columns.
  for (int c : {1, 8}) GridRPD->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // Registers the grid so that moving the mouse over it takes focus and the owner's MouseWheel
  // scrolls it.
  WatchGrid(GridRPD);
  // The notice frame stays hidden until PopulateRPDList finds no listed section.
  ImgNoResults = FramedBox(this, Tw(3900, 2460, 5820, 780));
  LblLoading = Label(ImgNoResults, Text(SectionList::kNoSectionsNotice), Tw(150, 150, 5520, 465), 9, false, Qt::black,
                     Qt::AlignCenter);
  LblLoading->setWordWrap(true);
  ImgNoResults->hide();
  auto* doc = Link(this, QStringLiteral("Referencia SCT Documento Oficial NOM-012"), Tw(255, 5400, 4500, 255),
                   Qt::AlignLeft | Qt::AlignVCenter);
  auto* terms = Link(this, QStringLiteral("Precauciones y t\u00e9rminos de uso"), Tw(9700, 5400, 3750, 255),
                     Qt::AlignRight | Qt::AlignVCenter);
  // Kept in the public fields as plain QLabel pointers; the click signals are connected through
  // the local ClickableLabel pointers.
  Label1 = doc;
  LblSCTterms = terms;
  connect(GridRPD, &QTableWidget::cellClicked, this, &FormRPD::GridRPD_Click);
  connect(BtnExcel, &QPushButton::clicked, this, &FormRPD::BtnExcel_Click);
  connect(doc, &platform::ui::ClickableLabel::clicked, this, &FormRPD::Label1_Click);
  connect(terms, &platform::ui::ClickableLabel::clicked, this, &FormRPD::LblSCTterms_Click);
  platform::ui::FixAndCentre(this, size());
}

void FormRPD::PopulateRPDList() {
  const std::vector<NomSection>& sections = app_.route.NomSections;
  // Repainting is off while rows are rebuilt. Setting the row count to 0 first drops the previous
  // route's items before the new count is set.
  GridRPD->setUpdatesEnabled(false);
  GridRPD->setRowCount(0);
  // listed holds indices into sections, so row r shows sections[listed[r]]. The row number and the
  // section index differ whenever ListedSections skips entries.
  const std::vector<int32_t> listed = SectionList::ListedSections(sections);
  GridRPD->setRowCount(static_cast<int>(listed.size()));
  QFont size7 = GridRPD->font(), size8 = GridRPD->font();
  size7.setPointSizeF(7);
  size8.setPointSizeF(8);
  const auto left = Qt::AlignLeft | Qt::AlignVCenter;
  for (int r = 0; r < static_cast<int>(listed.size()); ++r) {
    const int32_t j = listed[static_cast<size_t>(r)];
    const NomSection& s = sections[static_cast<size_t>(j)];
    SetCell(GridRPD, r, 0, QString::number(j));
    // The name cell is numbered by display position (r + 1), not by section index.
    SetCell(GridRPD, r, 1, Text(SectionList::NameCell(r + 1, s.Name)), left)->setFont(size8);
    SetCell(GridRPD, r, 2, Text(s.SectionId), Qt::AlignCenter);
    SetCell(GridRPD, r, 3, Text(s.RouteNumber), Qt::AlignCenter);
    PaintClass(SetCell(GridRPD, r, 4, Text(s.Classification), Qt::AlignCenter),
               SectionList::ClassificationColour(s.Classification));
    SetCell(GridRPD, r, 5, Text(NumberFormat::TwoDecimals(s.Km)), Qt::AlignCenter);
    SetCell(GridRPD, r, 6, Text(SectionList::PlaceCell(s.StartPlace)), Qt::AlignCenter)->setFont(size7);
    SetCell(GridRPD, r, 7, Text(SectionList::PlaceCell(s.EndPlace)), Qt::AlignCenter)->setFont(size7);
    auto* alerts = SetCell(GridRPD, r, 8, Text(SectionList::AlertsCell(s.Compliance)), left);
    alerts->setFont(size7);
    if (!s.Compliance.empty()) alerts->setForeground(kAlertRed);
    // Grows the row to its contents and to at least the height the alert lines need.
    FitRow(GridRPD, r, AlertList::RowHeightTwips(s.Compliance));
    // With (r + 1) odd, rows 0, 2, 4… are striped. Only columns 1 to 8 get the stripe, since
    // column 0 is hidden.
    if ((r + 1) % 2 == 1)
      for (int c = 1; c <= 8; ++c) GridRPD->item(r, c)->setBackground(kStripe);
  }
  GridRPD->setUpdatesEnabled(true);
  // An empty list shows the notice and raises it above the grid it overlaps.
  ImgNoResults->setVisible(listed.empty());
  if (listed.empty()) ImgNoResults->raise();
}

void FormRPD::GridRPD_Click(int row, int column) {
  // A negative row or a missing cell gives j = 0, which the range check below rejects, as it does
  // any index above UpperBound.
  const QTableWidgetItem* cell = row >= 0 ? GridRPD->item(row, 0) : nullptr;
  const int32_t j = cell ? cell->text().toInt() : 0;
  if (j < 1 || j > UpperBound(app_.route.NomSections)) return;
  const NomSection& s = app_.route.NomSections[static_cast<size_t>(j)];
  // Column 6 shows the section's start and column 7 its end. Any other column shows the start
  // point titled with the section name. For example, a Km of 3.125 is rounded half-even to 3.12
  // before formatting.
  if (column == 6) {
    ShowOnMap(s.StartLon, s.StartLat, s.StartPlace, "");
  } else if (column == 7) {
    ShowOnMap(s.EndLon, s.EndLat, s.EndPlace, "");
  } else {
    ShowOnMap(s.StartLon, s.StartLat, s.Name,
              "Clase " + s.Classification + "   -   " +
                  NumberFormat::General(NumberFormat::RoundHalfEven(s.Km, 2), NumberFormat::FileLocale()) + " Kms.");
  }
}

void FormRPD::BtnExcel_Click() {
  // Exports the whole NomSections vector, not only the rows ListedSections kept.
  Step("ExportSectionsExcel", [&] { ViewExports::ExportSectionsExcel(app_, app_.route.NomSections); });
}

void FormRPD::Label1_Click() {
  // Opens the NOM-012 document by its relative path through OpenWebPage.
  Step("OpenNomDocument", [&] { OpenWebPage(app_, QStringLiteral("PC/Info/NOM012.pdf")); });
}

void FormRPD::LblSCTterms_Click() {
  Step("Terms", [&] { app_.boxes->Message(TermsMessage(app_)); });
}
