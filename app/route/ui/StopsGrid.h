// The stops grid of the route tab as a view of the trip request: one row per stop in route order
// and a last row for adding one; its hidden column 3 holds each row's stop number.
#pragma once

class QTableWidget;
struct TripRequest;

namespace StopsGrid {

inline constexpr int kRowHeight = 330;  // twips
inline constexpr int kRowsInView = 4;

// Empties the grid and sets its columns.
void SetupGridStops(QTableWidget* grid);
// Rebuilds the rows from the trip; with more rows than fit, the add row and the three stops
// before it are in view.
void FillStopsGrid(QTableWidget* grid, const TripRequest& trip);

}  // namespace StopsGrid
