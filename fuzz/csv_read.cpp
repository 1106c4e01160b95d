// The examples' CSV reader on arbitrary text: it returns a table or throws
// csv::Error, and every column has the table's row count.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "CsvReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    csv::Table t = csv::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const auto& col : t.columns)
      if (col.size() != t.Rows()) __builtin_trap();
    if (t.names.size() != t.columns.size()) __builtin_trap();
  } catch (const csv::Error&) {
  }
  return 0;
}
