/*
 * Turns CSV text into a Table of numeric columns: DetectSeparator picks the separator from the
 * first record, SplitRecords cuts the text into string fields, and Parse chooses a header, pads
 * short rows with NaN and converts cells through ParseNumber. ReadFile loads the whole file, then
 * prefixes any Error with its path.
 */
#include "CsvReader.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

namespace csv {

std::vector<std::vector<std::string>> SplitRecords(std::string_view text, char separator) {
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> record;
  std::string field;
  // fieldStarted turns true only on a character other than a space or tab, so a quote after
  // leading blanks still opens a quoted field and the blanks stay in it: a field of a space then
  // "x" reads as " x".
  bool quoted = false, fieldStarted = false;
  std::size_t line = 1, quoteLine = 0;
  std::size_t fields = 0;
  auto endField = [&] {
    if (++fields > kMaxCells)
      throw Error("line " + std::to_string(line) + ": more than " + std::to_string(kMaxCells) +
                  " fields in the file");
    record.push_back(std::move(field));
    field.clear();
    fieldStarted = false;
  };
  auto endRecord = [&] {
    endField();
    // A blank line is no record.
    if (!(record.size() == 1 && record[0].empty())) records.push_back(std::move(record));
    record.clear();
  };
  if (text.size() >= 3 && std::memcmp(text.data(), "\xEF\xBB\xBF", 3) == 0) text.remove_prefix(3);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"') {
        if (i + 1 < text.size() && text[i + 1] == '"') {
          field += '"';
          ++i;
        } else {
          // fieldStarted stays true, so a later quote in this field is kept as text.
          quoted = false;
        }
      } else {
        // Line breaks inside quotes still count, so later messages name the right line.
        if (c == '\n') ++line;
        field += c;
      }
    } else if (c == '"' && !fieldStarted) {
      quoted = true;
      fieldStarted = true;
      quoteLine = line;
    } else if (c == separator) {
      endField();
    } else if (c == '\n' || c == '\r') {
      // CRLF is one line end; a lone CR also ends a record.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      ++line;
      endRecord();
    } else {
      // Text after a closing quote is kept, as most writers mean it.
      field += c;
      if (c != ' ' && c != '\t') fieldStarted = true;
    }
  }
  if (quoted) throw Error("line " + std::to_string(quoteLine) + ": quoted field is not closed");
  // Closes a last record that has no line break after it; after a final line end both are empty
  // and nothing is added.
  if (!field.empty() || !record.empty()) endRecord();
  return records;
}

std::optional<double> ParseNumber(std::string_view field, char decimal) {
  while (!field.empty() && (field.front() == ' ' || field.front() == '\t')) field.remove_prefix(1);
  while (!field.empty() && (field.back() == ' ' || field.back() == '\t')) field.remove_suffix(1);
  if (field.empty() || field.size() > 64) return std::nullopt;
  char buf[65];
  std::size_t n = 0;
  for (char c : field) buf[n++] = (c == decimal) ? '.' : c;
  // With a decimal comma, a point would pass from_chars as a decimal point, so any '.' refuses the
  // field; with '.' as decimal a comma stays in buf and stops from_chars short.
  if (decimal != '.' && std::memchr(field.data(), '.', field.size()) != nullptr)
    return std::nullopt;
  const char* first = buf;
  if (*first == '+') {
    ++first;
    // from_chars takes no leading plus, so one is skipped, but not when that would leave "-1" to
    // parse.
    if (first == buf + n || *first == '-') return std::nullopt;  // "+" or "+-1"
  }
  double value = 0;
  auto [end, ec] = std::from_chars(first, buf + n, value);
  // The whole field must be read: "12 kg" stops at the space.
  if (end != buf + n) return std::nullopt;
  if (ec == std::errc::result_out_of_range)
    return std::nullopt;  // beyond double: not a measurement we can plot
  if (ec != std::errc()) return std::nullopt;
  return value;
}

char DetectSeparator(std::string_view text) {
  std::size_t comma = 0, semicolon = 0, tab = 0;
  bool quoted = false;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\n') break;
    comma += c == ',';
    semicolon += c == ';';
    tab += c == '\t';
  }
  // Comma wins ties, and a line with one semicolon, one tab and no comma gives ';'.
  if (semicolon > comma && semicolon >= tab) return ';';
  if (tab > comma) return '\t';
  return ',';
}

Table Parse(std::string_view text) {
  Table t;
  t.separator = DetectSeparator(text);
  // With ';' or tab between fields, a comma can only be a decimal comma.
  t.decimal = t.separator == ',' ? '.' : ',';
  auto records = SplitRecords(text, t.separator);
  if (records.empty()) return t;
  std::size_t width = 0;
  for (const auto& r : records) width = std::max(width, r.size());

  std::size_t first = 0;
  bool header = false;
  // Empty fields do not make a header; one non-numeric field does.
  for (const auto& f : records[0])
    if (!f.empty() && !ParseNumber(f, t.decimal)) header = true;
  if (header) first = 1;
  for (std::size_t c = 0; c < width; ++c) {
    std::string name = header && c < records[0].size() ? records[0][c] : "";
    t.names.push_back(name.empty() ? "column " + std::to_string(c + 1) : name);
  }
  // Short rows are padded, so the table may hold more cells than the file.
  const std::size_t rows = records.size() - first;
  // Dividing avoids overflow in width * rows. For 8193 columns, kMaxCells / 8193 is 4095, so 5001
  // rows are refused although the file has only 13193 fields.
  if (width > 0 && rows > kMaxCells / width)
    throw Error("table of " + std::to_string(width) + " columns and " + std::to_string(rows) +
                " rows is too large");
  const double nan = std::numeric_limits<double>::quiet_NaN();
  t.columns.assign(width, std::vector<double>(records.size() - first, nan));
  for (std::size_t r = first; r < records.size(); ++r)
    for (std::size_t c = 0; c < records[r].size(); ++c)
      if (auto v = ParseNumber(records[r][c], t.decimal)) t.columns[c][r - first] = *v;
  return t;
}

Table ReadFile(const std::string& path) {
  // Binary mode keeps CR bytes for SplitRecords to handle.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Error("Cannot read CSV file \"" + path + "\": " + std::strerror(errno));
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw Error("Cannot read CSV file \"" + path + "\": read error");
  try {
    return Parse(text.str());
  } catch (const Error& e) {
    throw Error("CSV file \"" + path + "\", " + e.what());
  }
}

}  // namespace csv
