// Road numbers as the program stores them: the map labels and the alerts list put "Mex-" before
// a number, so a source reference loses its own federal designation here.
#pragma once
#include <string>
#include <string_view>

namespace databuild {

// The reference without a leading federal designation ("MEX", "MEXICO", "MÉXICO", any case), its
// separators (blank, tab, hyphen, dot) and the number's leading zeros: "MEX 23", "Mex. 23",
// "MEXICO 023" give "23", "MEX 15D" gives "15D". References joined by ";" are each treated so, a
// federal one losing its blanks too. A reference with no federal piece is kept byte for byte
// ("C135", " 15 ; 16"). A number 0, the sources' "no number", gives none.
std::string RoadNumber(std::string_view ref);

}  // namespace databuild
