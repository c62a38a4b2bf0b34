/*
 * Formats the NOM-012 sections of a route for listing. It picks which sections get a number and
 * builds the name, place, alerts and classification cell texts and the classification colour.
 */
#include "app/views/SectionList.h"

#include <QString>

#include "app/core/TextHelpers.h"

namespace SectionList {

std::vector<int32_t> ListedSections(const std::vector<NomSection>& sections) {
  std::vector<int32_t> rows;
  for (int32_t j = 1; j <= UpperBound(sections); ++j) {
    const NomSection& s = sections[static_cast<size_t>(j)];
    // Slot 0 is skipped. Sections of exactly 2 km or less, or with id "0", are left out.
    if (s.Km > kMinimumKm && s.SectionId != "0") rows.push_back(j);
  }
  return rows;
}

std::string NameCell(int32_t number, const std::string& name) {
  // Cut by characters, not bytes, so an accent is never split.
  const QString q = QString::fromStdString(name);
  std::string shown = name;
  // Example: a 60-character name becomes its first 50 characters plus "...", 53 in all.
  if (q.size() > 50) shown = q.left(50).toStdString() + "...";
  return "  " + std::to_string(number) + ".  " + shown;
}

std::string PlaceCell(const std::string& place) { return TextHelpers::ReplaceAll(place, ", ", "\r\n"); }

std::string AlertsCell(const std::string& alerts) {
  if (alerts.empty()) return {};
  return " - " + TextHelpers::ReplaceAll(alerts, "|", "\r\n - ");
}

std::optional<ItineraryViews::ClassColour> ClassificationColour(const std::string& classification) {
  std::optional<ItineraryViews::ClassColour> c;
  // Each class found as a substring overwrites the one before, so "A-B" takes B's colour.
  for (const char* cls : {"ET", "A", "B", "C", "D"})
    if (classification.find(cls) != std::string::npos) c = ItineraryViews::NomClassColour(cls);
  // An 'R' anywhere overrides every class with a bold dark grey.
  if (classification.find('R') != std::string::npos) c = ItineraryViews::ClassColour{50, 50, 50, true};
  return c;
}

}  // namespace SectionList
