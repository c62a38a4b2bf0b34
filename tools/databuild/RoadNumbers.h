// Road numbers as the program stores them: the map labels and the alerts list put "Mex-" before
// a number, so a source reference loses its own federal designation here.
#pragma once
#include <string>
#include <string_view>

namespace databuild {

// The reference without a leading "MEX" designation, its separator and the number's leading
// zeros: "MEX 23", "Mex-23" and "MEX-023" give "23", "MEX 15D" gives "15D". References joined by
// ";" are each treated so; blanks around them go. Anything else is kept as it is ("C135", "15").
std::string RoadNumber(std::string_view ref);

}  // namespace databuild
