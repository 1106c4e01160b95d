// Chart list files: any bytes load as a list (whole records of storable
// kinds), which then paints, dumps and saves, with links and counts that
// agree with a walk of the list.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "fuzz_files.h"
#include "vrx/chart/Chart.h"

namespace {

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
  // A small picture keeps every paint path but not the time spent filling
  // pixels, which was most of each run.
  auto chart = std::make_unique<vrx::chart::TRIdidi>(nullptr);
  chart->SetBounds(0, 0, 120, 90);
  static const std::string input = vrx::fuzz::ScratchPath("chart-list.bin"),
                           dump = vrx::fuzz::ScratchPath("chart-list.txt"),
                           saved = vrx::fuzz::ScratchPath("chart-list.out");
  vrx::fuzz::WriteScratch(input, data, size);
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
