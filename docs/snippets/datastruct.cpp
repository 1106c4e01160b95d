/*
 * Computes a CRC-32 of a sample text and collects every match of a regular expression in it, then
 * lists the text, the checksum in hex and the matches in a memo.
 */
#include <cstdio>
#include <string>

#include "Pictures.h"
#include "vrx/datastruct/Checksums.h"
#include "vrx/datastruct/Grep.h"
#include "vrx/host/StdCtrls.h"

namespace {

void Build(vrx::TForm& form) {
  //! [example]
  using namespace vrx::datastruct;
  const std::string text = "sample 17: 4.25 mg/L nitrate, 0.8 mg/L nitrite";
  int32_t crc = CRC32ofBuffer(text.data(), static_cast<int32_t>(text.size()));

  TGrep grep;
  grep.SetRegExp("nitr[a-z]*");
  std::string found;
  std::size_t from = 0;  // each search reads the whole text it is given
  int32_t position = 0;
  // MatchPos and MatchEnd are used as 1-based and inclusive: with from 0, a match at 22 to 28
  // copies substr(21, 7), "nitrate", and from becomes 28, so the next search starts after it.
  while (from < text.size() && grep.MatchString(text.substr(from), position)) {
    found += text.substr(from + grep.MatchPos() - 1, grep.MatchEnd() - grep.MatchPos() + 1) + " ";
    from += grep.MatchEnd();
  }
  //! [example]
  auto* memo = new vrx::TMemo(&form);
  memo->SetParent(&form);
  memo->SetBounds(10, 10, 460, 90);
  memo->Font().SetName("DejaVu Sans Mono");
  char line[96];
  std::snprintf(line, sizeof line, "CRC-32 of the text: %08X", static_cast<unsigned>(crc));
  memo->Lines().Add(text);
  memo->Lines().Add(line);
  memo->Lines().Add("matches of nitr[a-z]*: " + found);
}

pictures::Registrar reg({"datastruct", 480, 110, Build});

}  // namespace
