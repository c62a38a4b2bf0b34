/*
 * Splits code-page text into items ended by a comma or a line end, and parses numbers the same way
 * in every locale. item moves a cursor past each delimiter, and a CR LF pair counts as one line
 * end.
 */
#include "app/core/ItemReader.h"

#include <charconv>
#include <cmath>

#include "platform/text/Cp1252.h"

namespace ItemReader {
namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

std::optional<std::string> Reader::item() {
  // Returns nothing only once the cursor is past the data, so a trailing comma does not produce a
  // final empty item.
  if (pos_ >= data_.size()) return std::nullopt;
  while (pos_ < data_.size() && IsBlank(data_[pos_])) ++pos_;
  std::string raw;
  if (pos_ < data_.size() && data_[pos_] == '"') {
    size_t close = data_.find('"', pos_ + 1);
    // A quote that is never closed takes the rest of the data as the item.
    if (close == std::string::npos) close = data_.size();
    raw = data_.substr(pos_ + 1, close - pos_ - 1);
    pos_ = close < data_.size() ? close + 1 : close;
    // Whatever follows the closing quote up to the delimiter is dropped.
    while (pos_ < data_.size() && data_[pos_] != ',' && data_[pos_] != '\r' && data_[pos_] != '\n') ++pos_;
  } else {
    size_t start = pos_;
    while (pos_ < data_.size() && data_[pos_] != ',' && data_[pos_] != '\r' && data_[pos_] != '\n') ++pos_;
    raw = data_.substr(start, pos_ - start);
    while (!raw.empty() && IsBlank(raw.back())) raw.pop_back();
  }
  if (pos_ < data_.size()) {
    if (data_[pos_] == ',') {
      ++pos_;
    } else if (data_[pos_] == '\r') {
      ++pos_;
      if (pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
    } else {
      ++pos_;  // '\n'
    }
  }
  return platform::text::Cp1252ToUtf8(raw);
}

std::optional<double> ParseNumber(const std::string& text) {
  size_t b = 0, e = text.size();
  while (b < e && IsBlank(text[b])) ++b;
  while (e > b && IsBlank(text[e - 1])) --e;
  // All-blank text is 0, matching number()'s rule for an empty item.
  if (b == e) return 0.0;
  const char* first = text.data() + b;
  // from_chars refuses a leading '+', so one is skipped: "+3.5" reads as 3.5.
  if (*first == '+') ++first;
  double v = 0;
  auto [ptr, ec] = std::from_chars(first, text.data() + e, v);
  // Trailing text such as "3.5kg", or an inf or nan, makes the whole value invalid.
  if (ec != std::errc() || ptr != text.data() + e || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<double> Reader::number() {
  auto it = item();
  if (!it) return std::nullopt;
  return ParseNumber(*it);
}

void Reader::skipLine() {
  while (pos_ < data_.size() && data_[pos_] != '\r' && data_[pos_] != '\n') ++pos_;
  if (pos_ < data_.size() && data_[pos_] == '\r') ++pos_;
  if (pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
}

}  // namespace ItemReader
