/*
 * Runs the route elevation profile window. ProfileChart paints the profile picture with a red
 * marker and reports pointer positions in twips. FormContour computes the profile from the route
 * result and the map contours, draws it into a PictureBox, and reacts to the chart's signals.
 * Moves go through NearestProfileSample to the marker and readouts. The last position is kept
 * because the clicked signal carries none.
 */
#include "app/views/ui/FormContour.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/context/App.h"
#include "platform/ui/DialogWidgets.h"
#include "app/core/NumberFormat.h"
#include "app/map/Contours.h"
#include "platform/gdi/PictureBox.h"

using namespace ViewWidgets;
using platform::ui::Px;

namespace {
// Factor between the twip coordinates the profile uses and widget pixels.
constexpr double kTwips = platform::gdi::kTwipsPerPixel;
constexpr int kMarker = 150;  // twips across
}  // namespace

ProfileChart::ProfileChart(QWidget* parent) : QWidget(parent) {
  // Without mouse tracking, moves would only arrive while a button is held.
  setMouseTracking(true);
  setCursor(Qt::PointingHandCursor);
}

void ProfileChart::MoveMarker(double leftTwips, double topTwips) {
  marker_ = QPointF(leftTwips, topTwips);
  update();
}

void ProfileChart::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, picture_);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(120, 0, 0), 1));
  p.setBrush(QColor(255, 0, 0));
  // The marker's position and size are kept in twips and divided down to pixels here. The starting
  // -1000 twips places it outside the widget.
  p.drawEllipse(QRectF(marker_.x() / kTwips, marker_.y() / kTwips, kMarker / kTwips, kMarker / kTwips));
}

void ProfileChart::mouseMoveEvent(QMouseEvent* e) {
  // The pointer position is converted to twips and narrowed to float for the signal.
  emit moved(static_cast<float>(e->position().x() * kTwips), static_cast<float>(e->position().y() * kTwips));
}

void ProfileChart::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) emit clicked();
}

FormContour::FormContour(App& app, Places::PlacesHost& host, const ElevationProfile::Progress& progress,
                         QWidget* parent)
    : ResultWindow(app, host, QStringLiteral("Altimetr\u00eda de la Ruta"), QSize(12120, 4800), parent) {
  Label(this, QStringLiteral("Altimetr\u00eda de la Ruta"), Tw(150, 90, 4500, 345), 11.25);
  lblS = Label(this, {}, Tw(4800, 150, 6300, 300), 9, false, QColor(40, 40, 40), Qt::AlignRight | Qt::AlignVCenter);
  BtnPDF = ExportButton(this, 'p', 11280, false);
  Mapa = new ProfileChart(this);
  Mapa->setGeometry(Tw(150, 660, ElevationProfile::kChartWidth, ElevationProfile::kChartHeight));
  Label(this, QStringLiteral("Haga click sobre la gr\u00e1fica para ver la posici\u00f3n en el mapa"),
        Tw(150, 4260, 5500, 300), 8.25, false, QColor(100, 100, 100));
  auto readOut = [this](int left) {
    QLabel* l = Label(this, {}, Tw(left, 4230, 2900, 330), 9, false, QColor(40, 40, 40));
    l->setFrameShape(QFrame::Box);
    return l;
  };
  lbl_ele = readOut(6000);
  lbl_dist = readOut(9055);
  connect(Mapa, &ProfileChart::moved, this, &FormContour::Mapa_MouseMove);
  connect(Mapa, &ProfileChart::clicked, this, &FormContour::Mapa_Click);
  platform::ui::FixAndCentre(this, size());

  const MapView::MapState& map = *app_.map;
  // The steps run in order: DrawProfile needs the profile_ that ComputeProfile fills. Each
  // elevation query reads the map state's contours.
  Step("ComputeProfile", [&] {
    profile_ = ElevationProfile::RouteProfile(
        app_.route.result, [&map](float lon, float lat) { return Contours::ElevationAt(map, lon, lat); }, progress);
  });
  Step("DrawProfile", [&] {
    platform::gdi::PictureBox box(Px(ElevationProfile::kChartWidth), Px(ElevationProfile::kChartHeight));
    ElevationProfile::DrawProfile(profile_, box);
    // copy() gives the chart its own pixels, independent of the box that ends with this lambda.
    Mapa->SetPicture(box.Image().copy());
  });
  lblS->setText(Text(ElevationProfile::SharesText(profile_)));
}

void FormContour::SetFocusForm() {
  raise();
  activateWindow();
  setFocus();
}

void FormContour::Mapa_MouseMove(float x, float y) {
  lastX_ = x;
  lastY_ = y;
  const int32_t i = ElevationProfile::NearestProfileSample(profile_, x, y);
  if (i < 0) return;
  const ElevationProfile::ProfileSample& s = profile_.samples[static_cast<size_t>(i)];
  // Moves the marker's corner 70 twips up and left of the sample, so the 150-twip marker sits
  // around it.
  Mapa->MoveMarker(s.chartX - 70, s.chartY - 70);
  // An unknown elevation reads out as 0.
  const int e = s.elevation == ElevationProfile::kUnknownElevation ? 0 : s.elevation;
  lbl_dist->setText(QStringLiteral("  Distancia ") + Text(NumberFormat::General(NumberFormat::RoundHalfEven(s.distance, 2))) +
                    QStringLiteral(" Kms"));
  lbl_ele->setText(QStringLiteral("  Elevaci\u00f3n %1 mtrs").arg(e));
}

void FormContour::Mapa_Click() {
  // Reuses the last hover position. With no earlier move it looks up (0, 0).
  const int32_t i = ElevationProfile::NearestProfileSample(profile_, lastX_, lastY_);
  if (i < 0) return;
  const ElevationProfile::ProfileSample& s = profile_.samples[static_cast<size_t>(i)];
  // The map caption reuses the distance readout from the last move.
  ShowOnMap(s.lon, s.lat, "Elevaci\u00f3n " + std::to_string(s.elevation) + " mtrs",
            lbl_dist->text().trimmed().toStdString());
}
