// A small CSV reader for measured data: quoted fields (with "" for a quote,
// separators and line breaks inside), comma, semicolon or tab as the field
// separator (found from the first record), and a decimal comma where the
// separator leaves the comma free. The first record is a header when any
// of its fields is not a number. Text that is not a number reads as NaN.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace csv {

struct Table {
  std::vector<std::string> names;            // one per column ("column 2" when no header)
  std::vector<std::vector<double>> columns;  // all of equal length; NaN where a row has no value
  char separator = ',';
  char decimal = '.';
  std::size_t Rows() const { return columns.empty() ? 0 : columns[0].size(); }
};

// At most this many fields (cells) in one file: beyond it a file is refused
// rather than allowed to take the memory of a much larger table.
inline constexpr std::size_t kMaxCells = std::size_t{1} << 25;

// Thrown for text that cannot be a CSV table; the message names the line.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Splits text into records of fields. Throws Error for a quoted field that
// is never closed, or for more than kMaxCells fields.
std::vector<std::vector<std::string>> SplitRecords(std::string_view text, char separator);

// The field as a number ("1.5", " -2e3 ", "1,5" when decimal is ','), or
// nothing for empty or non-numeric text.
std::optional<double> ParseNumber(std::string_view field, char decimal);

// ',' ';' or '\t': whichever occurs most often outside quotes in the first record.
char DetectSeparator(std::string_view text);

Table Parse(std::string_view text);

// Reads a file; the error names the file and the reason.
Table ReadFile(const std::string& path);

}  // namespace csv
