/*
 * Keeps the loaded postal-code table and answers lookups from text. The text is read as a number,
 * rounded, and used as an index into the table; the found place and state names are reformatted
 * for display.
 */
#include "app/places/ZipCodeTable.h"

#include <QString>
#include <cmath>

#include "app/core/CoreSettings.h"
#include "app/core/TextHelpers.h"

namespace RenderingZipCodes {

// Clear leaves one blank entry, not an empty vector.
void ZipCodeTable::Clear() { entries_.assign(1, ZipCodeRecord{}); }

void ZipCodeTable::Load(const std::filesystem::path& file) {
  // loads_ counts every call, whatever the read gives.
  ++loads_;
  entries_ = ReadZipCodeTable(file);
}

std::string ShownPlaceName(std::string_view stored) {
  return TextHelpers::NormalizePlaceName(TextHelpers::ProperCase(stored));
}

ZipCodeRecord LookupZipCode(ZipCodeTable& table, const std::filesystem::path& file, std::string_view text) {
  table.LoadOnce(file);
  ZipCodeRecord none;
  none.Place = "-";
  auto value = CoreSettings::NumericValue(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  if (!value) return none;
  // The default rounding mode takes halves to the even neighbour.
  const double n = std::nearbyint(*value);
  // Negative, NaN or past-the-end values give the "-" record; for example, text 2.5 rounds to
  // entry 2.
  if (!(n >= 0 && n < static_cast<double>(table.Size()))) return none;
  ZipCodeRecord r = table.Entry(static_cast<size_t>(n));
  // An entry with an empty Place holds no code, so it also gives the "-" record.
  if (r.Place.empty()) return none;
  r.Place = ShownPlaceName(r.Place);
  r.State = ShownPlaceName(r.State);
  return r;
}

}  // namespace RenderingZipCodes
