// Builders and checks shared by the chemistry tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "vrx/chem/ConnectionTable.h"
#include "vrx/chem/Elements.h"

namespace vrx::chem::testing {

struct Bond {
  int a, b, type;
};

// Fills t with atoms of the given atomic numbers and the bonds (both sides).
inline void Build(TCTab& t, const std::vector<int>& elements, const std::vector<Bond>& bonds) {
  t.Clear();
  for (int z : elements) {
    CTElem e;
    e.AtNum = static_cast<uint8_t>(z);
    ASSERT_TRUE(t.AddAtom(e));
  }
  for (const Bond& b : bonds) ASSERT_TRUE(t.MakeConnection(b.a, b.b, static_cast<uint8_t>(b.type)));
}

// n carbons in a ring, bond types cycling through `types`.
inline void Ring(TCTab& t, int n, std::vector<int> types = {1}) {
  std::vector<Bond> bonds;
  for (int i = 1; i <= n; ++i)
    bonds.push_back({i, i % n + 1, types[static_cast<size_t>(i - 1) % types.size()]});
  Build(t, std::vector<int>(static_cast<size_t>(n), 6), bonds);
}

// Every bond held on both sides with one type, lists gap-free, no
// repeated or self neighbours, no number beyond the table.
inline ::testing::AssertionResult ListsSound(const TCTab& t) {
  for (int i = 1; i <= t.NAtoms(); ++i) {
    bool ended = false;
    for (int s = 1; s <= MaxConn; ++s) {
      const int n = t.GetConnTo(i, s);
      if (n == 0) {
        ended = true;
        continue;
      }
      if (ended) return ::testing::AssertionFailure() << "gap in list of " << i;
      if (n == i || n > t.NAtoms()) return ::testing::AssertionFailure() << "bad neighbour " << n;
      for (int u = 1; u < s; ++u)
        if (t.GetConnTo(i, u) == n) return ::testing::AssertionFailure() << "repeat in " << i;
      if (t.CheckConnect(n, i) != t.GetTypConn(i, s))
        return ::testing::AssertionFailure() << "bond " << i << "-" << n << " one-sided";
    }
  }
  return ::testing::AssertionSuccess();
}

// A ring is a closed simple path of bonded atoms.
inline ::testing::AssertionResult IsRing(const TCTab& t, const RingType& r) {
  if (r.Size < 3) return ::testing::AssertionFailure() << "size " << int(r.Size);
  for (int k = 1; k <= r.Size; ++k) {
    const int a = r.Atoms[k], b = r.Atoms[k % r.Size + 1];
    if (t.CheckConnect(a, b) == 0 && t.CheckConnect(b, a) == 0)
      return ::testing::AssertionFailure() << a << " and " << b << " not bonded";
    for (int u = 1; u < k; ++u)
      if (r.Atoms[u] == a) return ::testing::AssertionFailure() << "atom " << a << " twice";
  }
  return ::testing::AssertionSuccess();
}

// The formula as text in record order, isotope masses left out.
inline std::string FormulaText(const TFormulaRec& f) {
  std::string s;
  for (int k = 1; k <= f.NumAtoms; ++k) {
    s += CElemSymb(f.AtNum[k]);
    if (f.AtCnt[k] > 1) s += std::to_string(f.AtCnt[k]);
  }
  return s;
}

// The truncated icosahedron (60 atoms, each in one five-ring and two
// six-rings): every icosahedron vertex becomes a five-ring of atoms, one per
// edge leaving it.
inline void Fullerene60(TCTab& t) {
  std::vector<std::pair<int, int>> ico;
  for (int i = 1; i <= 5; ++i) {
    ico.push_back({0, i});
    ico.push_back({i, i % 5 + 1});
    ico.push_back({i + 5, i % 5 + 6});
    ico.push_back({i, i + 5});
    ico.push_back({i, i % 5 + 6});
    ico.push_back({11, i + 5});
  }
  auto adjacent = [&](int u, int v) {
    for (auto [a, b] : ico)
      if ((a == u && b == v) || (a == v && b == u)) return true;
    return false;
  };
  std::vector<std::pair<int, int>> arcs;  // atom k+1 = arc (u -> v)
  for (auto [a, b] : ico) {
    arcs.push_back({a, b});
    arcs.push_back({b, a});
  }
  std::vector<Bond> bonds;
  for (size_t i = 0; i < arcs.size(); ++i)
    for (size_t j = i + 1; j < arcs.size(); ++j) {
      auto [u1, v1] = arcs[i];
      auto [u2, v2] = arcs[j];
      if ((u1 == v2 && v1 == u2) || (u1 == u2 && adjacent(v1, v2)))
        bonds.push_back({int(i) + 1, int(j) + 1, 1});
    }
  Build(t, std::vector<int>(60, 6), bonds);
}

}  // namespace vrx::chem::testing
