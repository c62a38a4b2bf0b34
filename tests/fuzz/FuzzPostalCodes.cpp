// The postal-code table "31305.stp": the file read whole, the table filled from it and codes
// looked up in it as the import and the search look them up. Entries with a position have a
// finite one (an imported place takes it).
#include <cmath>

#include "app/places/ZipCodeFile.h"
#include "app/places/ZipCodeTable.h"
#include "tests/fuzz/FuzzDriver.h"

using namespace RenderingZipCodes;

int main(int argc, char** argv) {
  fuzz::Target t;
  t.name = "postal_codes";
  t.defaultIterations = 100;
  t.seeds.push_back({{kZipCodeFile, FormatZipCodeFile({
                                        {"01000", "\u00c1LVARO OBREG\u00d3N", "CIUDAD DE M\u00c9XICO", 19.35f, -99.19f},
                                        {"44100", "GUADALAJARA", "JALISCO", 20.67f, -103.35f},
                                        {"83449", "SAN LUIS RIO COLORADO", "SONORA", 32.45f, -114.77f},
                                        {"99999", "", "", 0, 0},
                                    })}});
  t.run = [](const std::filesystem::path& folder, size_t) {
    const std::filesystem::path file = folder / kZipCodeFile;
    ReadZipCodeFile(file);
    // The lookups fill the table from the file once.
    ZipCodeTable loaded;
    for (const char* code : {"01000", "1000", " 44100 ", "83449", "99999", "00000", "abc", "-1", "100000", ""}) {
      const ZipCodeRecord r = LookupZipCode(loaded, file, code);
      fuzz::Check(std::isfinite(r.Lat) && std::isfinite(r.Lon), "a code found at a position that is not a number");
    }
    fuzz::Check(loaded.Loads() == 1, "the table was read more than once");
    fuzz::Check(loaded.Size() == static_cast<size_t>(kZipCodeEntries), "the table does not hold every code");
    for (size_t n = 0; n < loaded.Size(); ++n)
      fuzz::Check(std::isfinite(loaded.Entry(n).Lat) && std::isfinite(loaded.Entry(n).Lon),
                  "a table entry whose position is not a number");
  };
  return fuzz::Main(argc, argv, std::move(t));
}
