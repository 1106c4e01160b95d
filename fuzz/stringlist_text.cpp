// Line and comma splitting of arbitrary bytes. Whatever the input, writing
// the list out and reading it back must give the same lines, in both views.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "vrx/host/StringList.h"

namespace {

bool SameLines(const vrx::TStringList& a, const vrx::TStringList& b) {
  if (a.Count() != b.Count()) return false;
  for (int32_t i = 0; i < a.Count(); ++i)
    if (a.Strings(i) != b.Strings(i)) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  vrx::TStringList lines, back;
  lines.SetText(text);
  back.SetText(lines.Text());
  if (!SameLines(lines, back)) std::abort();
  back.SetCommaText(lines.CommaText());
  if (!SameLines(lines, back)) std::abort();

  vrx::TStringList items;
  items.SetCommaText(text);
  back.SetCommaText(items.CommaText());
  if (!SameLines(items, back)) std::abort();
  // Sorting keeps every line; a sorted list finds each of its lines.
  items.SetDuplicates(vrx::dupAccept);
  items.SetSorted(true);
  for (int32_t i = 0; i < items.Count(); ++i)
    if (vrx::CompareText(items.Strings(items.IndexOf(items.Strings(i))), items.Strings(i)) != 0)
      std::abort();
  return 0;
}
