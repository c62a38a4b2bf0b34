// Reads comma-delimited text data files item by item: a comma or a line end ends an item, blanks
// around an item are skipped, a text item may be enclosed in double quotes. Items are returned
// as UTF-8 (the files are in the Windows code page).
#pragma once
#include <optional>
#include <string>

namespace ItemReader {

class Reader {
 public:
  explicit Reader(std::string bytes) : data_(std::move(bytes)) {}

  // The next item, or nothing at the end of the data.
  std::optional<std::string> item();
  // The next item read as a number with '.' as decimal separator whatever the locale; an empty
  // item is 0. Nothing at the end of the data or when the item is not a number.
  std::optional<double> number();
  // Drops everything up to and including the next line end.
  void skipLine();
  bool atEnd() const { return pos_ >= data_.size(); }

 private:
  std::string data_;
  size_t pos_ = 0;
};

// Parses a whole text as a number ('.' decimal separator, blanks around allowed, empty is 0).
std::optional<double> ParseNumber(const std::string& text);

}  // namespace ItemReader
