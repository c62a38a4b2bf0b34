// Workbooks the places' tests write: a first worksheet from rows of cells, a postal-code table and
// the places' report template in the folders of a test program context.
#pragma once
#include <filesystem>
#include <vector>

#include "platform/excel/CellValue.h"

struct App;

namespace placestest {

using SheetRows = std::vector<std::vector<platform::excel::CellValue>>;

// Row r of rows is sheet row r + 1, its cells columns 1 on; empty values are left out.
void WriteSheet(const std::filesystem::path& file, const SheetRows& rows);

// The data folder of app made and holding "31305.stp" with three codes: 44100 (Guadalajara),
// 01000 (Álvaro Obregón) and 64000 (Monterrey).
void WriteZipCodes(App& app, const std::filesystem::path& dataFolder);

// "Reporte7.xlsx" as the program installs it, in app's install data folder.
void InstallPlacesTemplate(App& app, const std::filesystem::path& installFolder);

}  // namespace placestest
