// Ring perception on ring-rich 63-atom molecules and substructure search
// over a library of generated molecules; rates are molecules per second.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "vrx/chem/ConnectionTable.h"

using namespace vrx::chem;

namespace {

// Appends n copies of one element record with only AtNum set (carbon by default). Callers then
// address the atoms as 1..n in the order they were added.
void AddAtoms(TCTab& t, int n, int z = 6) {
  CTElem e;
  e.AtNum = static_cast<uint8_t>(z);
  for (int i = 0; i < n; ++i) t.AddAtom(e);
}

// Truncated icosahedron (60 atoms) with a three-atom side chain.
void Fullerene(TCTab& t) {
  // The 30 edges of an icosahedron: vertex 0 on top, 1-5 the upper ring, 6-10 the lower ring and
  // 11 at the bottom. Each of these 12 vertices gets five neighbours.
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
  // Each edge is stored in both directions, giving 60 arcs. Arc i becomes atom i+1, so atoms 1..60
  // form the cage.
  std::vector<std::pair<int, int>> arcs;
  for (auto [a, b] : ico) {
    arcs.push_back({a, b});
    arcs.push_back({b, a});
  }
  t.Clear();
  AddAtoms(t, 63);
  for (size_t i = 0; i < arcs.size(); ++i)
    for (size_t j = i + 1; j < arcs.size(); ++j) {
      auto [u1, v1] = arcs[i];
      auto [u2, v2] = arcs[j];
      // Two arcs are bonded when they are the two halves of one edge, or when they leave the same
      // vertex towards adjacent vertices. That gives every cage atom exactly three bonds, 90 in
      // all.
      if ((u1 == v2 && v1 == u2) || (u1 == u2 && adjacent(v1, v2)))
        t.MakeConnection(int(i) + 1, int(j) + 1, 1);
    }
  // Atoms 61-63 form a chain hung on cage atom 60.
  t.MakeConnection(60, 61, 1);
  t.MakeConnection(61, 62, 1);
  t.MakeConnection(62, 63, 1);
}

// A strip of fused six-rings three rings wide (a graphite flake).
void Flake(TCTab& t) {
  t.Clear();
  // Horizontal bonds alternate double (even c) and single. Vertical bonds appear only where c + r
  // is even, so rows join in the offset brick pattern that closes six-rings.
  const int cols = 21, rows = 3;  // a 21 x 3 brick-wall lattice = 63 atoms
  AddAtoms(t, cols * rows);
  auto id = [&](int c, int r) { return r * cols + c + 1; };
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      if (c + 1 < cols) t.MakeConnection(id(c, r), id(c + 1, r), (c % 2) ? 1 : 2);
      if (r + 1 < rows && (c + r) % 2 == 0) t.MakeConnection(id(c, r), id(c, r + 1), 1);
    }
}

// Stacked prisms: seven rings of nine atoms, each bonded to the next.
void PrismStack(TCTab& t) {
  t.Clear();
  AddAtoms(t, 63);
  for (int layer = 0; layer < 7; ++layer)
    for (int k = 0; k < 9; ++k) {
      // Atom numbers run layer by layer: layer 2, k = 0 is atom 19. The ring bond wraps k = 8 back
      // to k = 0, and the top layer gets no bond upward.
      const int a = layer * 9 + k + 1;
      t.MakeConnection(a, layer * 9 + (k + 1) % 9 + 1, 1);
      if (layer < 6) t.MakeConnection(a, a + 9, 1);
    }
}

// Far denser than any molecule: ten bonds on nearly every atom.
void Dense(TCTab& t) {
  std::mt19937 rng(5);
  t.Clear();
  AddAtoms(t, 63);
  // Makes 5000 random tries; self-pairs and tries touching an atom that already has ten bonds are
  // skipped.
  for (int k = 0; k < 5000; ++k) {
    const int a = 1 + int(rng() % 63), b = 1 + int(rng() % 63);
    if (a != b && t.GetNBonds(a) < 10 && t.GetNBonds(b) < 10) t.MakeConnection(a, b, 1);
  }
}

// Indexed by state.range(0), in the same order as the ArgNames label.
void (*const kRingRich[])(TCTab&) = {Fullerene, Flake, PrismStack};

void BM_FindSSSR(benchmark::State& state) {
  TCTab t;
  kRingRich[state.range(0)](t);
  RingListType rings;
  for (auto _ : state) benchmark::DoNotOptimize(t.FindSSSR(rings));
  state.SetItemsProcessed(state.iterations());
  // One extra call after the timed loop; its return value becomes the label.
  state.SetLabel(std::to_string(t.FindSSSR(rings)) + " rings");
}
BENCHMARK(BM_FindSSSR)->DenseRange(0, 2)->ArgNames({"fullerene/flake/prisms"});

void BM_CalcAttributes(benchmark::State& state) {
  TCTab t;
  kRingRich[state.range(0)](t);
  for (auto _ : state) benchmark::DoNotOptimize(t.CalcAttributes());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CalcAttributes)->DenseRange(0, 2)->ArgNames({"fullerene/flake/prisms"});

void BM_FindSSSR_Dense(benchmark::State& state) {
  TCTab t;
  Dense(t);
  RingListType rings;
  for (auto _ : state) benchmark::DoNotOptimize(t.FindSSSR(rings));
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(t.LastSearchIncomplete() ? "budget reached" : "complete");
}
BENCHMARK(BM_FindSSSR_Dense)->Unit(benchmark::kMillisecond);

// Drug-like molecules of 15 to 45 atoms: rings, chains, hetero atoms.
std::vector<std::unique_ptr<TCTab>> Library(int n) {
  std::mt19937 rng(11);
  std::vector<std::unique_ptr<TCTab>> lib;
  const int elems[] = {6, 6, 6, 6, 6, 6, 7, 8, 8, 17};
  for (int m = 0; m < n; ++m) {
    auto t = std::make_unique<TCTab>();
    // rng() % 31 gives sizes from 15 to 45 atoms.
    const int size = 15 + int(rng() % 31);
    CTElem e;
    e.AtNum = 6;
    // One molecule in three starts from a five-ring with single bonds only. The rest start from a
    // six-ring whose bond orders alternate 2, 1, 2, … from k = 1.
    const int ring = (rng() % 3 == 0) ? 5 : 6;
    for (int k = 1; k <= ring; ++k) t->AddAtom(e);
    for (int k = 1; k <= ring; ++k) t->MakeConnection(k, k % ring + 1, ring == 6 ? 1 + k % 2 : 1);
    while (t->NAtoms() < size) {
      const int at = 1 + int(rng() % t->NAtoms());
      // Atoms already carrying three bonds are not grown further. Each new atom has one bond, so a
      // free atom always exists and the loop ends.
      if (t->GetNBonds(at) >= 3) continue;
      e.AtNum = static_cast<uint8_t>(elems[rng() % 10]);
      t->AddAtom(e);
      t->MakeConnection(at, t->NAtoms(), (e.AtNum == 8 && rng() % 3 == 0) ? 2 : 1);
      if (e.AtNum == 17) t->SetAtNum(t->NAtoms(), 17);
      // Now and then a new six-ring grows from a chain atom.
      if (e.AtNum == 6 && rng() % 8 == 0 && t->NAtoms() + 5 <= size) {
        const int first = t->NAtoms();
        for (int k = 0; k < 5; ++k) {
          e.AtNum = 6;
          t->AddAtom(e);
          t->MakeConnection(t->NAtoms() - 1, t->NAtoms(), 1 + k % 2);
        }
        t->MakeConnection(t->NAtoms(), first, 2);
      }
    }
    // Attributes are computed once at build time, so the searches never time this step.
    t->CalcAttributes();
    lib.push_back(std::move(t));
  }
  return lib;
}

void SearchAll(benchmark::State& state, TCTab& sub) {
  // The library is built once and shared by both library searches. It is built outside the timed
  // loop.
  static const auto lib = Library(10000);
  Array1<uint8_t, MaxAtoms> hit;
  int64_t found = 0;
  for (auto _ : state) {
    found = 0;
    // Each true result counts as one hit; hit is reused for every molecule.
    for (const auto& m : lib) found += m->SearchSubStruc(sub, hit, true);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lib.size()));
  state.SetLabel(std::to_string(found) + " of 10000 hit");
}

void BM_SearchBenzene(benchmark::State& state) {
  TCTab sub;
  CTElem e;
  e.AtNum = 6;
  for (int k = 1; k <= 6; ++k) sub.AddAtom(e);
  for (int k = 1; k <= 6; ++k) sub.MakeConnection(k, k % 6 + 1, 1 + k % 2);
  SearchAll(state, sub);
}
BENCHMARK(BM_SearchBenzene)->Unit(benchmark::kMillisecond);

void BM_SearchTenAtoms(benchmark::State& state) {
  // A phenyl ring carrying C(-O)-C-N.
  TCTab sub;
  CTElem e;
  const int z[10] = {6, 6, 6, 6, 6, 6, 6, 8, 6, 7};
  for (int k : z) {
    e.AtNum = static_cast<uint8_t>(k);
    sub.AddAtom(e);
  }
  // Ring atoms 1-6, then carbon 7 on atom 1 carrying oxygen 8 and carbon 9, and nitrogen 10 on
  // atom 9.
  for (int k = 1; k <= 6; ++k) sub.MakeConnection(k, k % 6 + 1, 1 + k % 2);
  sub.MakeConnection(1, 7, 1);
  sub.MakeConnection(7, 8, 1);
  sub.MakeConnection(7, 9, 1);
  sub.MakeConnection(9, 10, 1);
  SearchAll(state, sub);
}
BENCHMARK(BM_SearchTenAtoms)->Unit(benchmark::kMillisecond);

void BM_SearchDenseWorstCase(benchmark::State& state) {
  TCTab mol, sub;
  Dense(mol);
  CTElem e;
  e.AtNum = 6;
  const int n = static_cast<int>(state.range(0));
  for (int k = 0; k < n; ++k) sub.AddAtom(e);
  // An n-membered all-single carbon cycle; with n = 63 it must cover every atom of the dense
  // molecule.
  for (int k = 1; k <= n; ++k) sub.MakeConnection(k, k % n + 1, 1);
  Array1<uint8_t, MaxAtoms> hit;
  bool found = false;
  for (auto _ : state) found = mol.SearchSubStruc(sub, hit, false);
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(found ? "found" : (mol.LastSearchIncomplete() ? "budget reached" : "absent"));
}
BENCHMARK(BM_SearchDenseWorstCase)->Arg(40)->Arg(63)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
