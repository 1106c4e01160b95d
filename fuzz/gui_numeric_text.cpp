// Text typed or pasted into a numeric input field, and date patterns and
// values given to a numeric label: any text is either taken or refused,
// and whatever the field holds afterwards converts again.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "vrx/controls/NumericInput.h"
#include "vrx/controls/NumericLabel.h"

using namespace vrx::controls;

// Measuring text loads font configuration, whose caches live until the
// process ends; the leak checker of sanitizer builds should not count them.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One field and one label for the whole run, on no form.
  static TNumIO* io = [] {
    auto* f = new TNumIO(nullptr);
    f->SetRangeLow(-1.7e308);
    f->SetRangeHigh(1.7e308);
    return f;
  }();
  static TNumLab* lab = new TNumLab(nullptr);
  if (size < 1) return 0;
  // The first byte picks the settings, the rest is the text.
  const uint8_t pick = data[0];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  io->SetInputFormat(static_cast<TInFormat>(pick % 7));
  io->SetDecPlaceSep(static_cast<TDecPSep>((pick / 7) % 3));
  io->SetText(text);
  double v = 0;
  if (!io->ConvertNumString(io->Text(), v)) std::abort();  // the field holds only valid text
  io->SetLabValue(io->GetLabValue());

  double value = 0;
  if (text.size() >= sizeof value) std::memcpy(&value, text.data(), sizeof value);
  lab->SetDisplayType(static_cast<TDisplay>(pick % 7));
  lab->SetPrecision(static_cast<int8_t>(pick));
  lab->SetDTFormat(text);
  lab->SetValue(value);
  lab->ValueText();
  return 0;
}
