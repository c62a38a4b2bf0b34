/*
 * Runs the splash window. The constructor makes it the context's progress display and draws its
 * picture, and the destructor withdraws that role only if the window still holds it. A click on
 * the picture opens the product's web site, and Download shows or hides the download bar.
 * SplashPicture paints a sky gradient, the land read from a shape file fitted into the upper 62
 * percent, and the title and subtitle below.
 */
#include "app/startup/FormLoading.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "app/core/WebPage.h"
#include "app/map/MapFiles.h"

FormLoading::FormLoading(CoreContext& app, QWidget* parent) : platform::ui::SplashWindow(parent), app_(app) {
  connect(Picture1, &platform::ui::ClickableLabel::clicked, this, &FormLoading::Picture1_Click);
  // From here on, start-up steps report their progress through this window.
  app_.progress = this;
  Picture1->setPixmap(SplashPicture(QCoreApplication::applicationDirPath() + QStringLiteral("/DataMex2/31050.stp"),
                                    QSize(345, 250)));
}

QPixmap FormLoading::SplashPicture(const QString& landLayerFile, QSize size) {
  QPixmap pm(size);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, size.height());
  sky.setColorAt(0, QColor(121, 187, 255));
  sky.setColorAt(1, QColor(196, 226, 255));
  p.fillRect(pm.rect(), sky);

  // The land, fitted into the upper part with a plain equirectangular view.
  std::vector<MapFiles::ShapeRecord> land;
  // When the file cannot be read, the picture is sky and text alone.
  if (MapFiles::ReadShapeFile(landLayerFile.toStdString(), land)) {
    // The bounds start inverted, so the first point sets all four.
    float minLon = std::numeric_limits<float>::max(), maxLon = -minLon, minLat = minLon, maxLat = -minLon;
    for (const auto& r : land)
      for (size_t i = 0; i < std::min(r.Lon.size(), r.Lat.size()); ++i) {
        minLon = std::min(minLon, r.Lon[i]), maxLon = std::max(maxLon, r.Lon[i]);
        minLat = std::min(minLat, r.Lat[i]), maxLat = std::max(maxLat, r.Lat[i]);
      }
    // A box of zero width or height (no points, a single point or a straight line) is skipped, so
    // scale never divides by zero.
    if (maxLon > minLon && maxLat > minLat) {
      const QRectF box(12, 10, size.width() - 24, size.height() * 0.62);
      // Longitude is shrunk by the cosine of the middle latitude so shapes keep their proportions;
      // at a middle latitude of 23 degrees kx is about 0.92.
      const double kx = std::cos((minLat + maxLat) / 2 * M_PI / 180);
      // The smaller of the two scales fits the whole land into the box, and the land is centred
      // along the axis that has room left.
      const double scale = std::min(box.width() / ((maxLon - minLon) * kx), box.height() / (maxLat - minLat));
      const double x0 = box.center().x() - (maxLon - minLon) * kx * scale / 2;
      // y0 is the bottom of the fitted land. Latitude is subtracted from it because screen y grows
      // downward.
      const double y0 = box.center().y() + (maxLat - minLat) * scale / 2;
      QPainterPath path;
      for (const auto& r : land) {
        size_t n = std::min(r.Lon.size(), r.Lat.size());
        // Rings of fewer than three points enclose no area.
        if (n < 3) continue;
        QPolygonF poly;
        for (size_t i = 0; i < n; ++i)
          poly << QPointF(x0 + (r.Lon[i] - minLon) * kx * scale, y0 - (r.Lat[i] - minLat) * scale);
        path.addPolygon(poly);
      }
      p.setPen(QPen(QColor(120, 140, 110), 1));
      p.setBrush(QColor(250, 248, 236));
      p.drawPath(path);
    }
  }

  QFont name(QStringLiteral("Arial"), 26, QFont::Bold);
  p.setFont(name);
  p.setPen(QColor(30, 60, 110));
  // At the 250-pixel height, the land box ends at 10 + 155 = 165 and the title band begins at 0.66
  // × 250 = 165.
  const QRectF title(0, size.height() * 0.66, size.width(), size.height() * 0.2);
  p.drawText(title, Qt::AlignCenter, QStringLiteral("Tramanta"));
  p.setFont(QFont(QStringLiteral("Arial"), 10));
  p.setPen(QColor(50, 70, 100));
  p.drawText(QRectF(0, title.bottom(), size.width(), size.height() - title.bottom()), Qt::AlignCenter,
             QStringLiteral("Mapa y rutas de carretera de M\u00e9xico"));
  return pm;
}

FormLoading::~FormLoading() {
  // The pointer is cleared only while it is still this window, so a progress display registered
  // later stays in place.
  if (app_.progress == this) app_.progress = nullptr;
}

void FormLoading::Picture1_Click() {
  const QString& site = app_.core.product.WebSiteUrl;
  WebPage::Open(app_, site, site);
}

void FormLoading::Download(int percent) {
  // A negative percent resets the bar and hides it.
  if (percent < 0) {
    ProgUpdate->setValue(0);
    ProgUpdate->hide();
    return;
  }
  if (ProgUpdate->isHidden()) {
    // The range is set only when the bar appears. With a maximum of 101, a value of 100 stops one
    // step short of the end.
    ProgUpdate->setRange(0, 101);
    ProgUpdate->show();
  }
  ProgUpdate->setValue(percent);
}
