// Where a point lies: the state, municipality and urban area polygons that contain it, joined
// into one place text, and whether the whole view lies on land.
#pragma once
#include <string>

#include "app/map/MapState.h"

namespace ReverseGeocoding {

std::string FindState(const MapView::MapState& s, float lon, float lat);
std::string FindMunicipality(const MapView::MapState& s, float lon, float lat);
std::string FindUrbanArea(const MapView::MapState& s, float lon, float lat);
std::string DescribePlace(const MapView::MapState& s, float lon, float lat);
bool IsViewAllLand(const MapView::MapState& s, const MapView::PictureBox& target);

}  // namespace ReverseGeocoding
