// The itinerary's lists and the detail of one item: which items each mode of the itinerary window
// lists, the colour of an info cell, and what the item detail window shows of an item (its kind,
// class, load and the vehicle's weight on arrival and, at a stop, on leaving).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/route/RouteRecords.h"

namespace ItineraryViews {

enum Mode : int32_t { kItinerary = 1, kTollBooths = 2, kStops = 3 };

struct ModeTitles {
  std::string caption;  // window caption and LblTitle
  std::string title2;   // LblTitle2
};
// Titles of a mode; nothing for another value (the titles stay as they were).
std::optional<ModeTitles> TitlesOf(int32_t mode, const RouteResult& r);

// The Itinerary indexes the mode lists, in order (row n shows index rows[n-1]).
std::vector<int32_t> ListedItems(int32_t mode, const std::vector<DirectionItem>& items);

// A colour as red, green and blue, with the weight of the text.
struct ClassColour {
  int r = 0, g = 0, b = 0;
  bool bold = false;
};
// The NOM-012 road classes' colours, matched whole: "ET", "A", "B", "C", "D"; withUnclassified adds
// "N.C." (the alerts list).
std::optional<ClassColour> NomClassColour(const std::string& cls, bool withUnclassified = false);
// The info cell of an itinerary row: green for a toll booth, the class colours for a class text.
std::optional<ClassColour> InfoColour(const DirectionItem& item);

// What the item detail window shows of item `index`; texts already composed, "-" where nothing.
struct ItemDetail {
  int32_t icon = 0;        // item-type picture
  std::string kind;        // LblType
  std::string category;    // LblCategory
  bool tall = false;       // the stop block is shown (6370 twips high) or not (3235)
  std::string text;        // LblText
  std::string distance, time;
  std::string loadOnArrival, weightOnArrival;
  bool arrivalNotes = false;  // the "al llegar a la parada" notes
  // The stop block.
  std::string stay = "-", loaded = "-", unloaded = "-", loadOnLeaving = "-", weightOnLeaving = "-", comments;
};
ItemDetail DetailOf(const RouteResult& r, int32_t index);

}  // namespace ItineraryViews
