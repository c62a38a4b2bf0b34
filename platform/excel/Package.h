// The zip container of an .xlsx workbook: its parts read under the size limits of Limits.h, and
// a set of parts written as a new file that replaces its target only once it is complete.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::excel {

struct PackagePart {
  std::string name;   // as stored in the zip, without a leading '/'
  std::string bytes;  // unpacked
};

// Reads parts on demand, so a reader unpacks only what it needs. Every read counts towards the
// total limit; a zip with too many entries or an entry over the limits is refused.
class PackageReader {
 public:
  explicit PackageReader(const std::filesystem::path& file);  // throws ExcelError
  ~PackageReader();
  PackageReader(const PackageReader&) = delete;
  PackageReader& operator=(const PackageReader&) = delete;

  // Part names in zip order (folders left out).
  const std::vector<std::string>& names() const { return names_; }
  // Part names compare without case, as the package format says.
  bool Has(std::string_view name) const;
  // Throws ExcelError when the part is missing, damaged or over the limits.
  std::string Read(std::string_view name);
  std::optional<std::string> ReadIfPresent(std::string_view name);
  // Every part, in zip order.
  std::vector<PackagePart> ReadAll();

 private:
  std::optional<std::uint64_t> indexOf(std::string_view name) const;
  std::string readIndex(std::uint64_t index);
  struct Zip;
  std::unique_ptr<Zip> zip_;
  std::vector<std::string> names_;
  std::vector<std::uint64_t> indexes_;
  std::uint64_t totalRead_ = 0;
};

// Writes the parts, in order, as a new zip at `file` (which must not be the target itself:
// see WriteFileReplacing).
void WritePackage(const std::filesystem::path& file, const std::vector<PackagePart>& parts);

// Replaces target with what write(temp) puts into a temporary beside it (platform::files::
// ReplaceFile). On any failure target keeps its previous content and ExcelError says what went
// wrong.
void WriteFileReplacing(const std::filesystem::path& target,
                        const std::function<void(const std::filesystem::path& temp)>& write);

bool SamePartName(std::string_view a, std::string_view b);

}  // namespace platform::excel
