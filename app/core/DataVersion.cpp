/*
 * Reads and writes the first item of the data version file, which SyncDataFiles compares between
 * the writable and bundled folders.
 */
#include "app/core/DataVersion.h"

#include <cmath>
#include <fstream>

#include "app/core/ItemReader.h"
#include "app/core/RecordIO.h"
#include "app/core/TextHelpers.h"
#include "platform/text/Cp1252.h"

namespace DataVersion {

std::optional<std::string> ReadDataVersionText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string first;
  char c;
  // Only the first item matters; a version file is never large, but read no more than a line.
  while (first.size() < 4096 && in.get(c) && c != ',' && c != '\r' && c != '\n') first += c;
  // A file that ends before any delimiter still yields what was read; only a stream error gives
  // nothing.
  if (in.bad()) return std::nullopt;
  return TextHelpers::Trim(platform::text::Cp1252ToUtf8(first));
}

std::optional<int> ReadDataVersion(const std::filesystem::path& path) {
  auto text = ReadDataVersionText(path);
  if (!text || text->empty()) return std::nullopt;
  auto v = ItemReader::ParseNumber(*text);
  if (!v) return std::nullopt;
  double n = std::nearbyint(*v);
  // Rounding comes before the range check, so "12.4" reads as 12 and "-0.4" as 0.
  if (n < 0 || n > 32767) return std::nullopt;
  return static_cast<int>(n);
}

void WriteDataVersion(const std::filesystem::path& path, int version) {
  RecordIO::WriteFileAtomic(path, std::to_string(version) + "\r\n");
}

}  // namespace DataVersion
