// Chart list files: any bytes load as a list (whole records of storable
// kinds), which then paints, dumps and saves, with links and counts that
// agree with a walk of the list.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "vrx/chart/Chart.h"

namespace {

// Saves sync their files to the disk; in memory (where the system has it)
// that costs nothing, so the fuzzer keeps its pace.
std::string TempName(const char* what) {
  std::error_code ec;
  const std::filesystem::path dir = std::filesystem::is_directory("/dev/shm", ec)
                                        ? std::filesystem::path("/dev/shm")
                                        : std::filesystem::temp_directory_path();
  return (dir / ("vrx-fuzz-chart-list-" + std::to_string(::getpid()) + what)).string();
}

void CheckList(const vrx::chart::TRIdidi& c) {
  int32_t seen[vrx::chart::kItemKindCount] = {};
  const vrx::chart::TDrawCan* prev = nullptr;
  const vrx::chart::TDrawCan* p = c.GetFirstItemLL();
  for (; p->ElemType != vrx::chart::tkNone; p = p->Next()) {
    if (p->ElemType >= vrx::chart::kItemKindCount || p->Prev() != prev) __builtin_trap();
    ++seen[p->ElemType];
    prev = p;
  }
  if (p->Next() != nullptr || c.GetLastItemLL() != prev) __builtin_trap();
  seen[vrx::chart::tkNone] = 1;
  for (int k = 0; k < vrx::chart::kItemKindCount; ++k)
    if (c.GetItemCount(static_cast<vrx::chart::ItemType>(k)) != seen[k]) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A chart per input: what one input leaves behind cannot hide a fault in
  // the next. It paints on its own picture, without a form.
  auto chart = std::make_unique<vrx::chart::TRIdidi>(nullptr);
  static const std::string input = TempName(".bin"), dump = TempName(".txt"),
                           saved = TempName(".out");

  if (std::FILE* f = std::fopen(input.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  chart->LoadLinkedList(input, false);
  CheckList(*chart);
  chart->LoadLinkedList(input, true);  // behind what is there
  CheckList(*chart);
  if (!chart->SaveLinkedListASC(dump) || !chart->SaveLinkedList(saved)) __builtin_trap();
  // What was saved is whole records only, and reads back whole.
  if (!chart->LoadLinkedList(saved, false)) __builtin_trap();
  CheckList(*chart);
  for (const std::string& name : {input, dump, saved}) std::remove(name.c_str());
  return 0;
}
