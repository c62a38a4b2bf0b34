// The 29 NOM-012 vehicle classes as the vehicle windows show them: the configuration each row
// stands for, its kind, the fixed type, axle and tyre counts the class selection writes, and
// the drawing of the configuration (made by our own code).
#pragma once
#include <QPixmap>
#include <QSize>
#include <QString>

namespace VehicleClasses {

inline constexpr int kRows = 29;

struct ClassRow {
  const char* configuration;  // "C2-R2"
  const char* pictureKind;    // the drawing's tooltip: "Camión Remolque"
  const char* rowKind;        // the tooltip of the row's option and labels
  int type;                   // T(35): 1 car, 2 bus, 3 truck
  int axles;                  // T(36)
  int towedTyres;             // T(14)
  int driveTyres;             // T(20)
  int steerTyres;             // T(17)
};

// Row 0 to 28; throws std::out_of_range for any other row.
const ClassRow& Row(int row);

// The drawing of row's configuration, side view facing left, on a transparent background of
// the given size (the lists use 125 x 35 pixels).
QPixmap Picture(int row, QSize size = QSize(125, 35));

}  // namespace VehicleClasses
