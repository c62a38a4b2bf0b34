// tramanta-templates --out DIR: writes the report templates Reporte1.xlsx to Reporte7.xlsx into
// DIR, the program's install data folder.
#include <filesystem>
#include <iostream>
#include <string>

#include "platform/excel/ExcelError.h"
#include "tools/templates/ReportTemplates.h"

int main(int argc, char** argv) {
  if (argc != 3 || std::string(argv[1]) != "--out") {
    std::cerr << "usage: tramanta-templates --out DIR\n";
    return 2;
  }
  const std::filesystem::path out = argv[2];
  try {
    std::filesystem::create_directories(out);
    for (const auto& t : templates::ReportTemplates()) platform::excel::WriteWorkbookTemplate(t, out / t.fileName);
  } catch (const std::exception& e) {
    std::cerr << "tramanta-templates: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
