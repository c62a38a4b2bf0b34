// The GML, KML and MIF writers given hostile field names, titles and attribute rows (the input's
// texts, damaged): the XML outputs stay well-formed and the MIF pair keeps one line per column
// and per record.
#include <algorithm>

#include "engine/gis/GISWriteMIF.h"
#include "engine/gis/GISWriteXML.h"
#include "tests/engine/gis/GisTestUtil.h"
#include "tests/fuzz/FuzzDriver.h"

using namespace kvnet;

namespace {

// Items of an input text, separated by the control character `sep`.
std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> out(1);
  for (char c : text) {
    if (c == sep) out.emplace_back();
    else out.back() += c;
  }
  return out;
}

size_t Lines(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

void WriteAll(TGISWrite& w, const std::string& base, const std::vector<std::string>& names,
              const std::vector<std::string>& rows) {
  w.BaseFileName = base;
  w.Epsg = 4326;
  w.Begin(static_cast<int32_t>(names.size()), gm_Point);
  for (size_t i = 0; i < names.size(); ++i)
    w.AddField(names[i], static_cast<uint8_t>(1 + names[i].size() % 7), static_cast<uint8_t>(10 + i), 2);
  double x = -99.5;
  for (const std::string& row : rows) w.WritePoint(row, x += 0.01, 19.5);
  w.Finish();
}

}  // namespace

int main(int argc, char** argv) {
  fuzz::Target t;
  t.name = "gis_writers";
  t.defaultIterations = 1500;
  t.longestRun = 400;  // past the 255 characters an XML name keeps
  t.seeds.push_back({{"names", "ID\x1FName\x1F" "Año\x1F" "Dist\x1FTurn"},
                     {"rows", "1,\"Salida\",2026,0,0\x1E" "2,\"Av. Juárez, \"\"centro\"\"\",20261214,1.5,270"},
                     {"title", "ruta 1"}});
  const auto out = fuzz::ScratchFolder("gis_writers-output");
  t.run = [&](const std::filesystem::path& folder, size_t) {
    std::vector<std::string> names = Split(fuzz::ReadFile(folder / "names"), '\x1F');
    names.resize(std::min<size_t>(names.size(), 40));
    const std::vector<std::string> rows = Split(fuzz::ReadFile(folder / "rows"), '\x1E');
    // The title names files: no folder separators, NUL or dot-only names.
    std::string title = fuzz::ReadFile(folder / "title").substr(0, 100);
    std::replace(title.begin(), title.end(), '/', '_');
    std::replace(title.begin(), title.end(), '\0', '_');
    if (title.find_first_not_of('.') == std::string::npos) title += "x";
    const std::string base = (out / title).string();
    for (const auto& e : std::filesystem::directory_iterator(out)) std::filesystem::remove(e.path());

    TGISWriteGML2 gml;
    WriteAll(gml, base, names, rows);
    for (const char* ext : {".xml", ".xsd"}) {
      const std::string error = gistest::XmlError(base + ext);
      fuzz::Check(error.empty(), std::string("GML ") + ext + ": " + error);
    }
    TGISWriteKML2 kml;
    WriteAll(kml, base, names, rows);
    const std::string error = gistest::XmlError(base + ".kml");
    fuzz::Check(error.empty(), "KML: " + error);
    TGISWriteMIF mif;
    WriteAll(mif, base, names, rows);
    fuzz::Check(Lines(fuzz::ReadFile(base + ".mid")) == rows.size(), "MID rows split or lost");
    const std::vector<std::string> lines = Split(fuzz::ReadFile(base + ".mif"), '\n');
    // Version, Delimiter, Columns, one line per column, Data.
    fuzz::Check(lines.size() > names.size() + 3 && lines[names.size() + 3] == "Data\r", "MIF columns split");
  };
  return fuzz::Main(argc, argv, std::move(t));
}
