/*
 * Holds the fixed table of 29 class rows and draws each row's configuration as a left-facing side
 * view. Make splits the configuration at '-'. The first unit's letter and axle count choose a body
 * and wheel positions in ground units, and Trailing chains each further unit behind the previous
 * one's end. Picture scales the resulting Sketch to fit the pixmap, centres it horizontally, draws
 * the shapes in order and then the wheels on top. Row is the only range check, and Picture goes
 * through it first, so a bad row throws before anything is drawn.
 */
#include "app/vehicles/ui/VehicleClasses.h"

#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <stdexcept>
#include <vector>

namespace VehicleClasses {
namespace {

constexpr const char* kCar = "Autom\u00f3vil / Camioneta";
constexpr const char* kBus = "Autob\u00fas";
constexpr const char* kUnit = "Cami\u00f3n Unitario";
constexpr const char* kTrailer = "Cami\u00f3n Remolque";
constexpr const char* kTractor = "Tractocami\u00f3n Articulado";
// The row kinds below spell the same words with hyphens. The table pairs each picture kind with
// its own row kind.
constexpr const char* kSemiTrailer = "Tactocami\u00f3n Semiremolque Remolque";
constexpr const char* kSemiTrailerRow = "Tactocami\u00f3n Semiremolque-Remolque";
constexpr const char* kDouble = "Tactocami\u00f3n Doble Semiremolque";
constexpr const char* kDoubleRow = "Tactocami\u00f3n Doble-Semiremolque";

// Columns as in ClassRow: configuration, picture kind, row kind, type, axles, towed, drive and
// steer tyres. A configuration can repeat (rows 2 and 3 are both B3, differing only in towed
// tyres), so the row index, not the configuration, names a class.
const ClassRow kTable[kRows] = {
    {"A2", kCar, kCar, 1, 2, 0, 2, 2},
    {"B2", kBus, kBus, 2, 2, 0, 4, 2},
    {"B3", kBus, kBus, 2, 3, 2, 4, 2},
    {"B3", kBus, kBus, 2, 3, 4, 4, 2},
    {"B4", kBus, kBus, 2, 4, 2, 4, 4},
    {"C2", kUnit, kUnit, 3, 2, 0, 4, 2},
    {"C3", kUnit, kUnit, 3, 3, 0, 6, 2},
    {"C3", kUnit, kUnit, 3, 3, 4, 4, 2},
    {"C2-R2", kTrailer, kUnit, 3, 4, 8, 4, 2},
    {"C3-R2", kTrailer, kTrailer, 3, 5, 8, 8, 2},
    {"C2-R3", kTrailer, kTrailer, 3, 5, 12, 4, 2},
    {"C3-R3", kTrailer, kTrailer, 3, 6, 12, 8, 2},
    {"T2-S1", kTractor, kTrailer, 3, 3, 4, 4, 2},
    {"T2-S2", kTractor, kTractor, 3, 4, 8, 4, 2},
    {"T2-S3", kTractor, kTractor, 3, 5, 12, 4, 2},
    {"T3-S1", kTractor, kTractor, 3, 4, 4, 8, 2},
    {"T3-S2", kTractor, kTractor, 3, 5, 8, 8, 2},
    {"T3-S3", kTractor, kTractor, 3, 6, 12, 8, 2},
    {"T2-S1-R2", kSemiTrailer, kSemiTrailerRow, 3, 5, 12, 4, 2},
    {"T2-S2-R2", kSemiTrailer, kSemiTrailerRow, 3, 6, 16, 4, 2},
    {"T2-S1-R3", kSemiTrailer, kSemiTrailerRow, 3, 6, 16, 4, 2},
    {"T3-S1-R2", kSemiTrailer, kSemiTrailerRow, 3, 6, 12, 8, 2},
    {"T3-S1-R3", kSemiTrailer, kSemiTrailerRow, 3, 7, 16, 8, 2},
    {"T3-S2-R2", kSemiTrailer, kSemiTrailerRow, 3, 7, 16, 8, 2},
    {"T3-S2-R3", kSemiTrailer, kSemiTrailerRow, 3, 8, 20, 8, 2},
    {"T3-S2-R4", kSemiTrailer, kSemiTrailerRow, 3, 9, 24, 8, 2},
    {"T2-S2-S2", kDouble, kDoubleRow, 3, 6, 16, 4, 2},
    {"T3-S2-S2", kDouble, kDoubleRow, 3, 7, 16, 8, 2},
    {"T3-S3-S2", kDouble, kDoubleRow, 3, 8, 20, 8, 2},
};

// The drawing in ground units: x from the front, y up from the ground.
struct Shape {
  // The kind chooses how Picture draws: Hitch is a plain fill, Box is outlined, Cab is rounded
  // with a possible windscreen, and Window is a car cabin or a row of bus windows.
  enum Kind { Box, Cab, Window, Hitch } kind;
  // Ground units, with x0 < x1 and y0 < y1.
  double x0, x1, y0, y1;
  QColor colour;
};

struct Sketch {
  std::vector<Shape> shapes;
  // Wheel centre positions along x. All wheels are drawn with the same radius, resting on the
  // ground line.
  std::vector<double> wheels;
  // Rear end of the last unit; Picture scales the drawing to fit it.
  double length = 0;
};

const QColor kBody(228, 228, 228);

// Wheels at offsets from `at` (positive towards the rear).
void Axles(Sketch& s, double at, std::initializer_list<double> offsets) {
  // Axles(s, 0, {9, 35}) puts wheels at x 9 and x 35.
  for (double o : offsets) s.wheels.push_back(at + o);
}

// A trailing unit: "S1".."S3" (semitrailer) or "R2".."R4" (full trailer) behind `end`.
double Trailing(Sketch& s, double end, const QString& unit) {
  // The digits after the letter give the axle count: "S2" gives 2. A unit not starting with 'S' is
  // drawn as a full trailer. A semitrailer count other than 1 or 2 draws three axles, and a
  // full-trailer count other than 2 or 3 draws four.
  const int n = unit.mid(1).toInt();
  const bool semi = unit.startsWith(QLatin1Char('S'));
  const double front = end + (semi ? 3 : 8);
  const double len = semi ? 62 : 52;
  const double back = front + len;
  // After a T2 (end 26), "S2" starts at 29 and ends at 91, with its hitch from 22 to 29 reaching
  // over the tractor and axles at 76 and 85.
  s.shapes.push_back({Shape::Hitch, end - (semi ? 4 : 0), front, 6, 8, QColor(80, 80, 80)});
  s.shapes.push_back({Shape::Box, front, back, 9, 30, kBody});
  if (semi) {
    if (n == 1) Axles(s, back, {-9});
    else if (n == 2) Axles(s, back, {-15, -6});
    else Axles(s, back, {-23, -15, -6});
  } else {
    if (n == 2) Axles(s, front, {9, len - 9});
    else if (n == 3) Axles(s, front, {9, len - 15, len - 6});
    else Axles(s, front, {7, 16, len - 15, len - 6});
  }
  // The returned rear end is where the next unit chains on: an "R2" after x 91 spans 99 to 151,
  // with axles at 108 and 142.
  return back;
}

Sketch Make(const QString& configuration) {
  Sketch s;
  // "T3-S2-R4" splits into "T3", "S2" and "R4".
  const QStringList units = configuration.split(QLatin1Char('-'));
  const QString first = units.value(0);
  // The first unit's own axle count ("T3" gives 3), not the class total from the table.
  const int axles = first.mid(1).toInt();
  double end = 0;
  switch (first.at(0).toLatin1()) {
    case 'A':
      s.shapes.push_back({Shape::Cab, 0, 44, 4, 11, QColor(70, 120, 200)});
      s.shapes.push_back({Shape::Window, 13, 32, 11, 17, QColor(70, 120, 200)});
      Axles(s, 0, {9, 35});
      end = 44;
      break;
    case 'B':
      s.shapes.push_back({Shape::Cab, 0, 100, 3, 30, QColor(240, 170, 40)});
      s.shapes.push_back({Shape::Window, 4, 96, 18, 26, QColor(240, 170, 40)});
      if (axles == 2) Axles(s, 0, {16, 80});
      else if (axles == 3) Axles(s, 0, {16, 74, 84});
      else Axles(s, 0, {12, 22, 76, 86});
      end = 100;
      break;
    case 'C':
      s.shapes.push_back({Shape::Box, 0, 72, 4, 7, QColor(80, 80, 80)});
      s.shapes.push_back({Shape::Cab, 0, 17, 4, 24, QColor(200, 50, 40)});
      s.shapes.push_back({Shape::Box, 20, 72, 7, 30, kBody});
      if (axles == 2) Axles(s, 0, {9, 60});
      else Axles(s, 0, {9, 54, 64});
      end = 72;
      break;
    default: {  // 'T': a tractor; the semitrailer rests on its fifth wheel
      const double chassis = axles == 2 ? 34 : 38;
      s.shapes.push_back({Shape::Box, 0, chassis, 4, 8, QColor(80, 80, 80)});
      s.shapes.push_back({Shape::Cab, 0, 17, 4, 24, QColor(40, 90, 170)});
      if (axles == 2) Axles(s, 0, {9, 29});
      else Axles(s, 0, {9, 26, 35});
      // The next unit starts from 8 units inside the chassis end. For T3 that is 38 - 8 = 30, so a
      // semitrailer's hitch overlaps the tractor.
      end = chassis - 8;
      break;
    }
  }
  for (int i = 1; i < units.size(); ++i) end = Trailing(s, end, units[i]);
  // T3-S2-R4 ends at 155.
  s.length = end;
  return s;
}

}  // namespace

const ClassRow& Row(int row) {
  if (row < 0 || row >= kRows) throw std::out_of_range("no vehicle class row " + std::to_string(row));
  return kTable[row];
}

QPixmap Picture(int row, QSize size) {
  const Sketch s = Make(QString::fromLatin1(Row(row).configuration));
  QPixmap pm(size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // Pixels per ground unit: the smaller of the width fit (2 px spare on each side) and a height
  // fit of 32 units. At 125 x 35, the car (length 44) is height-limited (about 1.03), while
  // T3-S2-R4 (length 155) is width-limited at 121 / 155, about 0.78.
  const double k = std::min((size.width() - 4) / s.length, (size.height() - 2) / 32.0);
  // Centres the scaled drawing: the car, about 45 px wide, starts near x 40.
  const double left = (size.width() - s.length * k) / 2;
  // The ground line is one pixel above the bottom edge, and Y turns "up" into smaller pixel rows.
  const double ground = size.height() - 1;
  auto X = [&](double x) { return left + x * k; };
  auto Y = [&](double y) { return ground - y * k; };
  const QColor outline(70, 70, 70);
  for (const Shape& sh : s.shapes) {
    // Since Y grows downward, the top-left corner comes from y1 and the bottom-right from y0.
    const QRectF r(QPointF(X(sh.x0), Y(sh.y1)), QPointF(X(sh.x1), Y(sh.y0)));
    switch (sh.kind) {
      case Shape::Hitch:
        p.fillRect(r, sh.colour);
        break;
      case Shape::Box:
        p.setPen(QPen(outline, 1));
        p.setBrush(sh.colour);
        p.drawRect(r);
        break;
      case Shape::Cab: {
        p.setPen(QPen(outline, 1));
        p.setBrush(sh.colour);
        p.drawRoundedRect(r, 2, 2);
        // The windscreen at the front (left) of a cab; side windows along a bus.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 230, 250));
        // Only cabs narrower than 1.2 times their height get a windscreen: the 17 x 20 truck and
        // tractor cabs do, while the wide bus and car bodies do not.
        if (r.width() < r.height() * 1.2)
          p.drawRect(QRectF(r.left() + r.width() * 0.12, r.top() + r.height() * 0.12, r.width() * 0.45, r.height() * 0.35));
        break;
      }
      case Shape::Window: {
        p.setPen(QPen(outline, 1));
        p.setBrush(sh.colour);
        // Only the car sketch (length 44) is shorter than 50; every other sketch is at least 72
        // long.
        if (s.length < 50) {  // the car's cabin
          QPainterPath cabin;
          cabin.moveTo(X(sh.x0 - 3), Y(sh.y0));
          cabin.lineTo(X(sh.x0 + 3), Y(sh.y1));
          cabin.lineTo(X(sh.x1 - 2), Y(sh.y1));
          cabin.lineTo(X(sh.x1 + 4), Y(sh.y0));
          p.drawPath(cabin);
          p.setPen(Qt::NoPen);
          p.setBrush(QColor(200, 230, 250));
          // The glass strip sits inside the trapezoid, 3 units in from each end and 1 unit below
          // its roof.
          p.drawRect(QRectF(X(sh.x0 + 3), Y(sh.y1 - 1), X(sh.x1 - 3) - X(sh.x0 + 3), (sh.y1 - sh.y0 - 2) * k));
        } else {
          p.setPen(Qt::NoPen);
          p.setBrush(QColor(200, 230, 250));
          p.drawRect(r);
          p.setBrush(sh.colour);
          // Pillars every 12 units over the glass, at least 1 pixel wide.
          for (double x = sh.x0 + 12; x < sh.x1; x += 12) p.drawRect(QRectF(X(x), r.top(), std::max(1.0, k * 1.5), r.height()));
        }
        break;
      }
    }
  }
  // The wheel radius is 4.5 units. Centres at ground - radius make the tyres touch the ground
  // line, and the hub is 40% of the radius. Wheels are drawn after the shapes so they cover the
  // bodies.
  const double radius = 4.5 * k;
  for (double w : s.wheels) {
    p.setPen(QPen(QColor(30, 30, 30), 1));
    p.setBrush(QColor(50, 50, 50));
    p.drawEllipse(QPointF(X(w), ground - radius), radius, radius);
    p.setBrush(QColor(180, 180, 180));
    p.drawEllipse(QPointF(X(w), ground - radius), radius * 0.4, radius * 0.4);
  }
  return pm;
}

}  // namespace VehicleClasses
