// Free-format reading of arbitrary bytes: integers, reals, characters and
// lines in an order chosen by the first byte, until the end of the text.
// Every read must either succeed, or fail with "invalid numeric format" or
// "read beyond end of file", and every round must move the reader forward.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "vrx/host/TextFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t plan = data[0];
  vrx::TTextFile f =
      vrx::TTextFile::FromText(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  // Each round takes at least one byte or ends the text, so the rounds are
  // bounded by the input's length; more means the reader stood still.
  size_t rounds = 0;
  for (uint32_t step = plan; !f.Eof(); step = step * 5 + 1) {
    if (++rounds > size + 2) std::abort();
    try {
      switch (step % 7) {
        case 0: {
          int32_t i;
          f.Read(i);
          break;
        }
        case 1: {
          double x;
          f.Read(x);
          if (x != x) std::abort();  // NaN is never a valid read
          break;
        }
        case 2: {
          long double e;
          f.Read(e);
          break;
        }
        case 3: {
          std::string line;
          f.ReadLn(line);
          break;
        }
        case 4: {
          char c;
          f.Read(c);
          break;
        }
        case 5: {
          uint8_t b;
          f.SeekEoln();
          f.Read(b);
          break;
        }
        default: {
          int64_t i;
          if (!f.SeekEof()) f.ReadLn(i);
          break;
        }
      }
    } catch (const vrx::EInOutError& e) {
      if (e.ErrorCode != 100 && e.ErrorCode != 106) std::abort();
    }
  }
  return 0;
}
