// Where a point lies: the state, municipality and urban area polygons that contain it, joined
// into one place text; and, over one land layer (the land outline, 31064), whether a point lies
// on land and whether the whole view does.
#pragma once
#include <string>

#include "app/map/MapState.h"

namespace ReverseGeocoding {

std::string FindState(const MapView::MapState& s, float lon, float lat);
std::string FindMunicipality(const MapView::MapState& s, float lon, float lat);
std::string FindUrbanArea(const MapView::MapState& s, float lon, float lat);
std::string DescribePlace(const MapView::MapState& s, float lon, float lat);
bool IsViewAllLand(const MapView::MapState& s, const MapView::PictureBox& target);

// How far off the land outline's coast a point still counts as on land (a pier, a beach, an islet
// the outline leaves out), in km.
inline constexpr double kCoastToleranceKm = 5;

// True when (lon, lat) lies inside a polygon of the land outline or within the tolerance of its
// coast; also true when the outline is empty (nothing to tell land from sea by).
bool IsOnLand(const MapView::MapState& s, float lon, float lat);

}  // namespace ReverseGeocoding
