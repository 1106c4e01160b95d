// Formula text typed by a user: whatever the text, the formula control
// holds at most 20 valid entries, its text form reads back to the same
// entries, and it draws without leaving its bitmap.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "vrx/chem/Elements.h"
#include "vrx/chem/gui/MolForm.h"
#include "vrx/host/Graphics.h"

using namespace vrx::chem;

// Measuring text loads font configuration, whose caches live until the
// process ends; the leak checker of sanitizer builds should not count them.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
#endif

namespace {

struct Entry {
  int32_t z, weight, count;
  bool operator==(const Entry&) const = default;
};

std::vector<Entry> Counted(const TMolForm& f) {
  std::vector<Entry> v;
  for (int32_t i = 1; i <= f.NumAtoms(); ++i)
    if (f.AtCnt(i) > 0) v.push_back({f.AtNum(i), f.AtWgt(i), f.AtCnt(i)});
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TMolForm* form = new TMolForm(nullptr);
  static TMolForm* copy = new TMolForm(nullptr);
  static vrx::TBitmap* bitmap = new vrx::TBitmap(120, 28);
  if (size < 1) return 0;
  // The first byte picks the drawing settings, the rest is the text.
  const uint8_t pick = data[0];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  // Part by part: the position only moves forward and stays in the text.
  int32_t pos = 1, count = 0, weight = 0, z = 0;
  for (int parts = 0; parts < 64; ++parts) {
    const int32_t before = pos;
    const bool ok = ScanNextFormPart(text, pos, count, weight, z);
    if (pos < before || pos > static_cast<int32_t>(text.size()) + 1) std::abort();
    if (!ok) break;
    if (pos == before || z < 1 || z > MaxElement || count < 0 || count > 255 || weight < 0 ||
        weight > TMolForm::MaxWeight)
      std::abort();
  }

  form->SetMolFormula(text);
  if (form->NumAtoms() < 0 || form->NumAtoms() > TMolForm::MaxEntries) std::abort();
  for (int32_t i = 1; i <= form->NumAtoms(); ++i)
    if (form->AtNum(i) < 1 || form->AtNum(i) > MaxElement) std::abort();
  // The text form reads back to the same entries.
  if (!copy->ReadFromString(form->MolFormula())) std::abort();
  if (Counted(*copy) != Counted(*form)) std::abort();
  if (form->NominalMolWgt() < 0 || !(form->ChemMolWgt() >= 0)) std::abort();

  form->SetIsotopeVis(static_cast<TIsotVisib>(pick % 3));
  form->SetUseDeuterium((pick & 4) != 0);
  form->SetShowAsText((pick & 8) != 0);
  form->SetAlignment(static_cast<TAlignment>((pick >> 4) % 3));
  form->DrawTo(bitmap->Canvas());
  return 0;
}
