// Where a point lies: the state, municipality and urban area polygons that contain it, joined
// into one place text; and, over one land layer (the land outline, 31064), whether a point lies
// on land and whether the whole view does.
#pragma once
#include <string>
#include <string_view>

#include "app/map/MapState.h"

namespace ReverseGeocoding {

std::string FindState(const MapView::MapState& s, float lon, float lat);
std::string FindMunicipality(const MapView::MapState& s, float lon, float lat);
std::string FindUrbanArea(const MapView::MapState& s, float lon, float lat);
// Without an urban area a point takes the name of the nearest town of the state it lies in,
// within the town layer's naming radius; a town across a state line never names it.
std::string DescribePlace(const MapView::MapState& s, float lon, float lat);

// One spelling for every way a state is written (the state polygons', the towns' and the postal
// codes' names: "Distrito Federal", "Ciudad de México", "Coahuila de Zaragoza", "Edo. De
// Mexico"), so that names of one state compare equal.
std::string StateKey(std::string_view name);
bool IsViewAllLand(const MapView::MapState& s, const MapView::PictureBox& target);

// How far off the land outline's coast a point still counts as on land (a pier, a beach, an islet
// the outline leaves out), in km.
inline constexpr double kCoastToleranceKm = 5;

// True when (lon, lat) lies inside a polygon of the land outline or within the tolerance of its
// coast; also true when the outline is empty (nothing to tell land from sea by).
bool IsOnLand(const MapView::MapState& s, float lon, float lat);

}  // namespace ReverseGeocoding
