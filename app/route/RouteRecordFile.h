// The stored layouts of the route records, as the saved-route file holds them: every field in
// declaration order with no padding, by the program's stored-record conventions. Readers throw
// RecordIO::RecordError on a short or malformed image and bound every array by the bytes left.
// Every number is checked as it is read, and written under the same check: positions finite,
// amounts (km, minutes, money, stays, loads) within RecordIO::kMaxAmount, the date a date of
// the years 100 to 9999, route options within a 16-bit value.
#pragma once
#include <vector>

#include "app/core/RecordIO.h"
#include "app/route/RouteRecords.h"

namespace RouteRecordFile {

using RecordIO::Reader;
using RecordIO::Writer;

// Stored widths of the records whose texts are all empty.
inline constexpr size_t kEmptyDirectionItemBytes = 66;
inline constexpr size_t kEmptyRouteAlertBytes = 40;
inline constexpr size_t kEmptyNomSectionBytes = 4 * 4 + 8 * 2 + 2 * 8;
inline constexpr size_t kEmptyRoutePieceBytes = 2 + 2 + 8 + 2;

void WriteRoutePiece(Writer& w, const RoutePiece& p);
RoutePiece ReadRoutePiece(Reader& r);

void WriteDirectionItem(Writer& w, const DirectionItem& d);
DirectionItem ReadDirectionItem(Reader& r);

void WriteRouteAlert(Writer& w, const RouteAlert& a);
RouteAlert ReadRouteAlert(Reader& r);

void WriteNomSection(Writer& w, const NomSection& s);
NomSection ReadNomSection(Reader& r);

void WriteRouteResult(Writer& w, const RouteResult& r);
// A record whose arrays have a lower bound other than 0 is refused, and so is one whose vehicle
// has a value that is not a finite number or that holds a number out of its range.
RouteResult ReadRouteResult(Reader& r);

// The companion arrays after the record: the upper bound n as a 32-bit count, then entries 1 to n
// (element 0 is not stored and comes back empty).
void WriteRouteAlerts(Writer& w, const std::vector<RouteAlert>& alerts);
std::vector<RouteAlert> ReadRouteAlerts(Reader& r);
void WriteNomSections(Writer& w, const std::vector<NomSection>& sections);
std::vector<NomSection> ReadNomSections(Reader& r);

}  // namespace RouteRecordFile
