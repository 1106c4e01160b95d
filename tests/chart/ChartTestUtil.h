// Shared helpers of the chart tests: a chart on a form, and a check that the
// list's links, sentinel and counts agree with what a walk finds.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "vrx/chart/Chart.h"
#include "vrx/host/Forms.h"

namespace vrx::chart::testing {

// Counts paints so that tests can check the redraw rule.
class CountingChart : public TRIdidi {
 public:
  using TRIdidi::TRIdidi;
  int paints = 0;
  void Paint() override {
    ++paints;
    TRIdidi::Paint();
  }
};

struct ChartOnForm {
  TForm form{nullptr};
  CountingChart* chart = new CountingChart(&form);  // the form frees it
};

inline std::vector<TDrawCan*> Items(const TRIdidi& c) {
  std::vector<TDrawCan*> v;
  for (TDrawCan* p = c.GetFirstItemLL(); p->ElemType != tkNone; p = p->Next()) v.push_back(p);
  return v;
}

// Links both ways, one sentinel at the end, and counts that match the walk.
inline void ExpectListConsistent(const TRIdidi& c) {
  std::array<int32_t, kItemKindCount> seen{};
  TDrawCan* p = c.GetFirstItemLL();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Prev(), nullptr);
  TDrawCan* last = nullptr;
  while (p->ElemType != tkNone) {
    ASSERT_LT(p->ElemType, kItemKindCount);
    ++seen[p->ElemType];
    ASSERT_NE(p->Next(), nullptr);
    EXPECT_EQ(p->Next()->Prev(), p);
    last = p;
    p = p->Next();
  }
  EXPECT_EQ(p->Next(), nullptr) << "the sentinel ends the list";
  EXPECT_EQ(c.GetLastItemLL(), last);
  seen[tkNone] = 1;
  for (int k = 0; k < kItemKindCount; ++k)
    EXPECT_EQ(c.GetItemCount(static_cast<ItemType>(k)), seen[k]) << "kind " << k;
}

}  // namespace vrx::chart::testing
