// Reading an SD file of 10^4 records written by us from generated
// molecules, side by side with obabel reading the same file into its null
// format. Rates are records per second; obabel runs as a separate program,
// so its figure includes its start-up (well under its total here).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include <unistd.h>

#include "vrx/chem/ConnectionTable.h"
#include "vrx/host/TextFile.h"

using namespace vrx;
using namespace vrx::chem;

namespace {

constexpr int kRecords = 10000;

// Molecules of 15 to 45 atoms: a ring, chains, hetero atoms, 2D positions.
void Generate(TCTab& t, std::mt19937& rng) {
  t.Clear();
  const int size = 15 + int(rng() % 31);
  const int elems[] = {6, 6, 6, 6, 6, 6, 7, 8, 8, 17};
  CTElem e;
  e.AtNum = 6;
  for (int k = 1; k <= 6; ++k) t.AddAtom(e);
  for (int k = 1; k <= 6; ++k) t.MakeConnection(k, k % 6 + 1, 1 + k % 2);
  while (t.NAtoms() < size) {
    const int at = 1 + int(rng() % t.NAtoms());
    if (t.GetNBonds(at) >= 3) continue;
    e.AtNum = static_cast<uint8_t>(elems[rng() % 10]);
    e.Charge = (e.AtNum == 7 && rng() % 5 == 0) ? 3 : 0;
    t.AddAtom(e);
    t.MakeConnection(at, t.NAtoms(), (e.AtNum == 8 && rng() % 3 == 0) ? 2 : 1);
  }
  for (int i = 1; i <= t.NAtoms(); ++i)
    for (int k = 1; k <= 2; ++k) t.SetCoords(i, k, float(rng() % 20000));
}

const std::string& SdFile() {
  static const std::string path = [] {
    std::string p = "/tmp/vrx_bench_chem_" + std::to_string(getpid()) + ".sdf";
    TTextFile f(p);
    f.SetLineBreak("\n");
    f.Rewrite();
    std::mt19937 rng(3);
    TCTab t;
    for (int r = 0; r < kRecords; ++r) {
      Generate(t, rng);
      t.SetMolName("mol" + std::to_string(r));
      t.WriteToMDLMolFile(f, "VX", "vrxbench", r, "");
      f.Write("M  END\n> <CAS_RN>\n71-43-2\n\n> <MELTP>\n5.5\n\n$$$$\n");
    }
    f.CloseFile();
    return p;
  }();
  return path;
}

void BM_ReadSD(benchmark::State& state) {
  const std::string& path = SdFile();
  int64_t atoms = 0;
  for (auto _ : state) {
    TTextFile f(path);
    f.Reset();
    TCTab t;
    TPropRec props;
    atoms = 0;
    int records = 0;
    while (!f.Eof()) {
      if (t.ReadFromMDLSDFile(f, props)) ++records;
      atoms += t.NAtoms();
    }
    if (records != kRecords) state.SkipWithError("records lost");
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  state.counters["atoms"] = double(atoms);
}
BENCHMARK(BM_ReadSD)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ObabelReadSD(benchmark::State& state) {
  if (std::system("obabel -V > /dev/null 2>&1") != 0) {
    state.SkipWithError("obabel is not installed");
    return;
  }
  const std::string cmd = "obabel -isdf " + SdFile() + " -onul > /dev/null 2>&1";
  for (auto _ : state)
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("obabel failed");
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_ObabelReadSD)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::remove(SdFile().c_str());
  return 0;
}
