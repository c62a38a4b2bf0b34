// Failures of the spreadsheet layer: a file that cannot be read or written, a damaged or
// oversized workbook, a cell or sheet that does not exist. The message says which.
#pragma once
#include <stdexcept>

namespace platform::excel {

class ExcelError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace platform::excel
