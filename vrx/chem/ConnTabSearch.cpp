// Ring perception and substructure search on the connection table.
//
// Both searches are depth-first enumerations that can grow exponentially on
// graphs denser than molecules, so each runs with admissible pruning (it
// removes only branches that cannot lead to an answer) and, as a last
// resort, a fixed budget of steps.
#include <bit>
#include <cstdint>

#include "vrx/chem/ConnectionTable.h"

namespace vrx::chem {

namespace {

using Mask = uint64_t;  // bit n set = atom n (1..63)

constexpr int64_t kRingBudget = 2'000'000;      // path extensions per ring search
constexpr int64_t kSubStrucBudget = 4'000'000;  // candidate checks per substructure search
constexpr int32_t kFar = 1000;

inline Mask Bit(int32_t n) {
  return Mask{1} << n;
}

Mask RingMask(const RingType& r) {
  Mask m = 0;
  const int32_t size = r.Size > MaxAtoms ? MaxAtoms : r.Size;
  for (int32_t k = 1; k <= size; ++k) {
    const uint8_t a = r.Atoms[k];
    if (a >= 1 && a <= MaxAtoms) m |= Bit(a);
  }
  return m;
}

// One step back along the lists: the atoms not yet seen whose lists hold
// an atom of level (pred[y]: the atoms whose list holds y). They join seen.
Mask StepBack(const Mask* pred, Mask level, Mask& seen) {
  Mask next = 0;
  for (Mask k = level; k; k &= k - 1) next |= pred[std::countr_zero(k)];
  next &= ~seen;
  seen |= next;
  return next;
}

}  // namespace

bool RingInRingList(const RingType& Ring, const RingListType& Rings) {
  const Mask want = RingMask(Ring);
  const int32_t n = Rings.NRings > MaxRings ? MaxRings : Rings.NRings;
  for (int32_t k = 1; k <= n; ++k)
    if ((want & ~RingMask(Rings.Ring[k])) == 0) return true;
  return false;
}

namespace {

// Depth-first enumeration of the simple paths from S that close back onto
// S, listing the rings of the current best size.
struct RingWalk {
  const Array1<CTElem, MaxAtoms>& atoms;
  int32_t S;
  int32_t best;
  const int32_t* distTo;  // steps from an atom back to S along the lists
  RingListType& rings;
  int64_t& budget;
  bool stop = false;
  uint8_t flag[MaxAtoms + 1] = {};
  uint8_t path[MaxAtoms + 1] = {};
  int32_t len = 0;

  void Visit(int32_t p, int32_t c) {
    if (--budget < 0) {
      stop = true;
      return;
    }
    path[len++] = static_cast<uint8_t>(c);
    const CTElem& e = atoms[c];
    bool closed = false;
    for (int32_t s = 1; s <= MaxConn && !stop; ++s) {
      const int32_t n = e.ConnTo[s];
      if (n == 0) break;
      if (n == S) {
        if (len >= 3) {
          closed = true;
          break;
        }
        continue;  // straight back, or S listing itself: no ring
      }
      // A ring through n has at least len + distTo[n] atoms; beyond the
      // best size it could not be listed, so the branch is skipped.
      if (n != p && flag[n] == 0 && len <= best && len + distTo[n] <= best) {
        flag[c] = 1;
        Visit(c, n);
      }
    }
    if (closed && !stop) Close();
    --len;
    flag[c] = 0;
  }

  void Close() {
    RingType r;
    r.Size = static_cast<uint8_t>(len);
    for (int32_t k = 0; k < len; ++k) r.Atoms[k + 1] = path[k];
    if (len < best) {
      rings.NRings = 1;
      rings.Ring[1] = r;
      best = len;
    } else if (len == best && !RingInRingList(r, rings)) {
      if (rings.NRings >= MaxRings) {
        stop = true;  // the list is full: no further ring can be taken
        return;
      }
      ++rings.NRings;
      rings.Ring[rings.NRings] = r;
    }
  }
};

}  // namespace

int32_t TCTab::ShortestRingsBounded(int32_t S, RingListType& Rings, int64_t& budget) {
  Rings.NRings = 0;
  if (S < 1 || S > nAtoms_) return 0;
  for (CTElem& e : atoms_) e.AtFlag = 0;

  // The lists as the walk reads them: each up to its first empty slot, and
  // only atoms of the table.
  Mask out[MaxAtoms + 1] = {};
  Mask pred[MaxAtoms + 1] = {};  // pred[y]: atoms whose list holds y
  for (int32_t i = 1; i <= nAtoms_; ++i)
    for (int32_t s = 1; s <= MaxConn; ++s) {
      const int32_t n = At(i).ConnTo[s];
      if (n == 0) break;
      if (n > nAtoms_) continue;
      out[i] |= Bit(n);
      pred[n] |= Bit(i);
    }
  // The size of the smallest ring through S: S, an atom v it lists, and the
  // fewest steps back to S from what v lists, avoiding v. Lists that do not
  // hold each bond on both sides can leave no way back; the walk below would
  // then try every path in reach, so the size is found first, level by level.
  int32_t best = kFar;
  for (Mask m = out[S] & ~Bit(S); m && best > 3; m &= m - 1) {
    const int32_t v = std::countr_zero(m);
    Mask seen = Bit(S) | Bit(v), level = Bit(S);
    for (int32_t d = 1; level && 2 + d < best; ++d) {
      level = StepBack(pred, level, seen);
      if (out[v] & level) best = 2 + d;
    }
  }
  if (best == kFar) return 0;  // S lies on no ring

  // Steps from every atom back to S along the lists: a bound that prunes
  // the walk without losing any ring of the best size.
  int32_t distTo[MaxAtoms + 1];
  for (int32_t& d : distTo) d = kFar;
  distTo[S] = 0;
  Mask seen = Bit(S), level = Bit(S);
  for (int32_t d = 1; level; ++d) {
    level = StepBack(pred, level, seen);
    for (Mask k = level; k; k &= k - 1) distTo[std::countr_zero(k)] = d;
  }

  RingWalk walk{atoms_, S, best, distTo, Rings, budget};
  walk.Visit(0, S);
  if (budget < 0) searchIncomplete_ = true;
  for (CTElem& e : atoms_) e.AtFlag = 0;
  return Rings.NRings;
}

int32_t TCTab::FindShortestRings(uint16_t StartAtom, RingListType& Rings) {
  searchIncomplete_ = false;
  int64_t budget = kRingBudget;
  return ShortestRingsBounded(StartAtom, Rings, budget);
}

int32_t TCTab::FindSSSR(RingListType& Rings) {
  searchIncomplete_ = false;
  Rings.NRings = 0;
  int64_t budget = kRingBudget;
  bool done[MaxAtoms + 1] = {};
  RingListType local;
  for (int32_t a = 1; a <= nAtoms_; ++a) {
    if (done[a]) continue;
    ShortestRingsBounded(a, local, budget);
    for (int32_t k = 1; k <= local.NRings; ++k) {
      const RingType& r = local.Ring[k];
      if (RingInRingList(r, Rings)) continue;
      if (Rings.NRings >= MaxRings) break;  // the list is full
      ++Rings.NRings;
      Rings.Ring[Rings.NRings] = r;
      for (int32_t j = 1; j <= r.Size; ++j)
        if (GetNBonds(r.Atoms[j]) < 3) done[r.Atoms[j]] = true;
    }
  }
  for (CTElem& e : atoms_) e.AtFlag = 0;
  return Rings.NRings;
}

int32_t TCTab::CalcAttributes() {
  for (CTElem& e : atoms_) e.Attrib = 0;
  RingListType rings;
  const int32_t n = FindSSSR(rings);
  for (int32_t k = 1; k <= rings.NRings; ++k) {
    const RingType& r = rings.Ring[k];
    const uint8_t code = r.Size == 5 ? 36 : r.Size == 6 ? 40 : 34;
    for (int32_t j = 1; j <= r.Size; ++j) {
      CTElem& e = At(r.Atoms[j]);
      e.Attrib =
          static_cast<uint8_t>((e.Attrib & 46) ? (e.Attrib | code | 128) : (e.Attrib | code));
    }
  }
  for (int32_t i = 1; i <= nAtoms_; ++i) {
    CTElem& e = At(i);
    const int32_t d = GetNBonds(i);
    if (e.Attrib == 0) e.Attrib = d == 1 ? 65 : 1;
    if (d > 2) e.Attrib |= 16;
  }
  return n;
}

namespace {

// The bonds of a table as an undirected graph: adjacency masks and, per
// pair, the bond type (taken from the first atom's list when it holds the
// pair, else from the other's).
struct BondGraph {
  int32_t n = 0;
  Mask adj[MaxAtoms + 1] = {};
  uint8_t type[MaxAtoms + 1][MaxAtoms + 1] = {};
  int32_t degree[MaxAtoms + 1] = {};  // occupied slots of the atom's own list

  explicit BondGraph(const TCTab& t) : n(t.NAtoms()) {
    bool own[MaxAtoms + 1][MaxAtoms + 1] = {};
    for (int32_t i = 1; i <= n; ++i)
      for (int32_t s = 1; s <= MaxConn; ++s) {
        const int32_t j = t.GetConnTo(i, s);
        if (j == 0) continue;
        ++degree[i];
        if (j > n) continue;  // a dangling number names no atom
        adj[i] |= Bit(j);
        adj[j] |= Bit(i);
        type[i][j] = t.GetTypConn(i, s);
        own[i][j] = true;
      }
    for (int32_t i = 1; i <= n; ++i)
      for (int32_t j = 1; j <= n; ++j)
        if (own[i][j] && !own[j][i]) type[j][i] = type[i][j];
  }

  // Independent cycles: bonds - atoms + connected parts.
  int32_t CycleRank() const {
    int32_t bonds = 0;
    for (int32_t i = 1; i <= n; ++i) bonds += std::popcount(adj[i]);
    bonds /= 2;
    int32_t parts = 0;
    Mask seen = 0;
    for (int32_t i = 1; i <= n; ++i) {
      if (seen & Bit(i)) continue;
      ++parts;
      Mask front = Bit(i);
      seen |= front;
      while (front) {
        Mask next = 0;
        for (Mask m = front; m; m &= m - 1) next |= adj[std::countr_zero(m)];
        front = next & ~seen;
        seen |= front;
      }
    }
    return bonds - n + parts;
  }
};

struct SubMatch {
  const TCTab& mol;
  const TCTab& sub;
  const BondGraph& mg;
  const BondGraph& sg;
  bool compareBonds;
  int64_t budget = kSubStrucBudget;
  bool exhausted = false;
  int32_t order[MaxAtoms + 1] = {};   // sub atoms in mapping order (from 0)
  int32_t parent[MaxAtoms + 1] = {};  // sub atom mapped before, bonded to it; 0 = root
  int32_t image[MaxAtoms + 1] = {};   // molecule atom of each sub atom
  Mask used = 0;
  Mask placed = 0;  // sub atoms mapped so far

  bool Accept(int32_t s, int32_t m) {
    if (mol.GetAtNum(m) != sub.GetAtNum(s)) return false;
    const uint8_t a = sub.GetAttrib(s);
    if (a != 0 && (a & ~mol.GetAttrib(m)) != 0) return false;
    if (sg.degree[s] > mg.degree[m]) return false;
    for (Mask k = sg.adj[s] & placed; k; k &= k - 1) {
      const int32_t s2 = std::countr_zero(k);
      const int32_t m2 = image[s2];
      if (!(mg.adj[m] & Bit(m2))) return false;
      if (compareBonds && sg.type[s][s2] != mg.type[m][m2]) return false;
    }
    return true;
  }

  bool Extend(int32_t pos) {
    if (pos == sub.NAtoms()) return true;
    const int32_t s = order[pos];
    const Mask candidates =
        parent[s] ? mg.adj[image[parent[s]]] : ((~Mask{0} >> (63 - mg.n)) & ~Mask{1});
    for (Mask c = candidates & ~used; c; c &= c - 1) {
      if (--budget < 0) {
        exhausted = true;
        return false;
      }
      const int32_t m = std::countr_zero(c);
      if (!Accept(s, m)) continue;
      image[s] = m;
      used |= Bit(m);
      placed |= Bit(s);
      if (Extend(pos + 1)) return true;
      used &= ~Bit(m);
      placed &= ~Bit(s);
      if (exhausted) return false;
    }
    return false;
  }
};

}  // namespace

bool TCTab::SearchSubStruc(const TCTab& Sub, Array1<uint8_t, MaxAtoms>& Hit,
                           bool CompareBonds) const {
  searchIncomplete_ = false;
  Hit = {};
  const int32_t sn = Sub.NAtoms();
  if (sn == 0 || !SumForContained(Sub)) return false;
  const BondGraph mg(*this), sg(Sub);
  // The cycle rank of a part never exceeds that of the whole; counting the
  // connected parts keeps mixtures of molecules from being refused.
  if (mg.CycleRank() < sg.CycleRank()) return false;

  SubMatch sm{*this, Sub, mg, sg, CompareBonds};
  // Mapping order: breadth-first along the fragment's bonds from its first
  // atom that is not carbon (the rarer element narrows the start), then the
  // same for any further part of the fragment.
  int32_t start = 1;
  for (int32_t s = 1; s <= sn; ++s)
    if (Sub.GetAtNum(s) != 6) {
      start = s;
      break;
    }
  Mask ordered = 0;
  int32_t count = 0;
  for (int32_t root = start; count < sn;) {
    sm.order[count++] = root;
    ordered |= Bit(root);
    for (int32_t head = count - 1; head < count; ++head) {
      const int32_t u = sm.order[head];
      for (Mask m = sg.adj[u] & ~ordered; m; m &= m - 1) {
        const int32_t v = std::countr_zero(m);
        sm.parent[v] = u;
        sm.order[count++] = v;
        ordered |= Bit(v);
      }
    }
    for (root = 1; root <= sn && (ordered & Bit(root)); ++root) {
    }
  }
  const bool found = sm.Extend(0);
  searchIncomplete_ = sm.exhausted;
  if (!found) return false;
  for (int32_t s = 1; s <= sn; ++s) Hit[sm.image[s]] = 1;
  return true;
}

}  // namespace vrx::chem
