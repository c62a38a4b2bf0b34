// The route on the map: the calculated route as a wide band (loaded stretches in light red,
// empty ones in green) drawn beneath the roads, and the markers of the trip request (yellow) and
// of the calculated route (green) with the closed-road icons, drawn over the finished map. The
// marker pictures are drawn by code, each with a mask of its shape.
#pragma once
#include <QImage>
#include <array>

#include "app/map/ViewTransform.h"
#include "app/route/RouteRecords.h"
#include "app/route/TripRequest.h"
#include "platform/gdi/PictureBox.h"

namespace RouteDrawing {

// Element 0 the mask (the shape in black on white), 1 the request's marker, 2 the calculated
// route's marker, each on white.
struct MarkerPictures {
  std::array<QImage, 3> PicA;  // origin pin "A", 20 x 34 pixels
  std::array<QImage, 3> PicS;  // stop callout, 28 x 32 pixels
  std::array<QImage, 3> PicB;  // destination pin "B", 20 x 34 pixels
  QImage ImgPOI;               // closed road, 14 x 14 pixels
};

MarkerPictures MakeMarkerPictures();

inline constexpr int32_t kEmptyColour = platform::gdi::RGB(50, 255, 50);
inline constexpr int32_t kLoadedColour = platform::gdi::RGB(255, 165, 165);

// The route line in pen width `level` (loaded stretches level - 2), with the straight
// connectors from the calculated origin and to the calculated destination.
void DrawRouteLine(int level, platform::gdi::PictureBox& picture, const RouteResult& r, const MapView::ViewTransform& v);

// The request's origin, stops ("P" and the number) and destination, then its closed roads.
void DrawTripMarkers(platform::gdi::PictureBox& picture, const TripRequest& t, const MapView::ViewTransform& v,
                     const MarkerPictures& m);
// The calculated trip's markers, in green; no closures.
void DrawResultMarkers(platform::gdi::PictureBox& picture, const RouteResult& r, const MapView::ViewTransform& v,
                       const MarkerPictures& m);

}  // namespace RouteDrawing
