// Shared helpers of the 3D view tests: a view on a form that counts its
// paints, and the items of its list.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "vrx/host/Forms.h"
#include "vrx/rot3d/Rot3D.h"

namespace vrx::rot3d::testing {

class CountingView : public TRot3D {
 public:
  using TRot3D::MouseMove;
  using TRot3D::TRot3D;
  int paints = 0;
  void Paint() override {
    ++paints;
    TRot3D::Paint();
  }
};

struct ViewOnForm {
  TForm form{nullptr};
  CountingView* view = new CountingView(&form);  // the form frees it
  ViewOnForm() { view->SetParent(&form); }
};

inline std::vector<TDrawCan*> Items(const TRot3D& v) {
  std::vector<TDrawCan*> items;
  for (TDrawCan* p = v.GetFirstItemLL(); p->ElemType != tkNone; p = p->Next) items.push_back(p);
  return items;
}

}  // namespace vrx::rot3d::testing
