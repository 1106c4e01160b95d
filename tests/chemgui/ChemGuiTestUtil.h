// Shared helpers of the chemistry control tests: a control on a form that
// counts its paints, molecules with coordinates, and pixel counting.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vrx/chem/ConnectionTable.h"
#include "vrx/host/Forms.h"
#include "vrx/host/TextFile.h"

namespace vrx::chem::testing {

template <class C>
class Counting : public C {
 public:
  using C::C;
  int paints = 0;
  void Paint() override {
    ++paints;
    C::Paint();
  }
};

template <class C>
struct OnForm {
  TForm form{nullptr};
  Counting<C>* ctl = new Counting<C>(&form);  // the form frees it

  OnForm() { ctl->SetParent(&form); }
  TColor At(int x, int y) { return ColorToRGB(ctl->Picture().Canvas().Pixels(x, y)); }
  // Pixels of colour c inside [x1, x2) x [y1, y2).
  int Count(TColor c, int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = y1; y < y2; ++y)
      for (int x = x1; x < x2; ++x) n += At(x, y) == ColorToRGB(c);
    return n;
  }
  int Count(TColor c) { return Count(c, 0, 0, ctl->Width(), ctl->Height()); }
};

struct Atom {
  int z;
  double x, y;
  int charge = 0;
};
struct Bond {
  int a, b, type;
};

inline void Build(TCTab& t, const std::vector<Atom>& atoms, const std::vector<Bond>& bonds) {
  t.Clear();
  for (const Atom& a : atoms) {
    CTElem e;
    e.AtNum = static_cast<uint8_t>(a.z);
    e.Charge = static_cast<int8_t>(a.charge);
    e.Coords[1] = static_cast<float>(a.x);
    e.Coords[2] = static_cast<float>(a.y);
    ASSERT_TRUE(t.AddAtom(e));
  }
  for (const Bond& b : bonds) ASSERT_TRUE(t.MakeConnection(b.a, b.b, static_cast<uint8_t>(b.type)));
}

inline bool LoadMolfile(TCTab& t, const std::string& name) {
  TTextFile f(std::string(VRX_TEST_DATA_DIR) + "/chem/" + name);
  f.Reset();
  return t.ReadFromMDLMolFile(f);
}

}  // namespace vrx::chem::testing
