// The grids' generic ascending order: cells that read as numbers compare as numbers and come
// first, the others compare as text.
#pragma once
#include <string>

namespace PlaceGrids {

bool GenericLess(const std::string& a, const std::string& b);

}  // namespace PlaceGrids
