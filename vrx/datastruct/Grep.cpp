#include "vrx/datastruct/Grep.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <ostream>
#include <sstream>
#include <string_view>
#include <vector>

#include "vrx/datastruct/Grep_internal.h"
#include "vrx/host/SafeFile.h"

namespace vrx::datastruct {

namespace {

const char* const kErrorTexts[] = {
    "",
    "reg.exp. must not start with $, *, ?, or +",
    "circumflex not allowed here",
    "no character allowed after end of line",
    "empty set",
    "circumflex has to be quoted in set",
    "mismatch of set brackets",
    "minus not allowed here",
    "mismatch of group brackets",
    "*, ?, + have to be applied to groups or sets only",
    "too many tokens (at most 64)",
    "group longer than 255 characters",
};

constexpr Integer kMaxString = 255;

char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// What the last element of the pattern was; decides how a quantifier, a
// literal character, a group or a "-" continues.
enum class Last { None, Bol, Eol, Literal, Group, Set, Any, Quantified };

class Compiler {
 public:
  Compiler(std::array<TGrepToken, MaxGrepTokens>& tokens, Integer& count, const std::string& pat)
      : tk_(tokens), n_(count), pat_(pat) {}

  Integer Run() {
    n_ = 0;
    for (auto& t : tk_) t = TGrepToken{};
    const size_t len = pat_.size();
    size_t i = 0;
    while (i < len) {
      const char c = pat_[i];
      if (last_ == Last::Eol) return (c == '*' || c == '+' || c == '?') ? 9 : 3;
      Integer err = 0;
      switch (c) {
        case '\\': {
          char lit = '\\';
          if (i + 1 < len) lit = pat_[++i];
          err = AddLiteral(lit);
          break;
        }
        case '.':
          err = NewToken(taAnyByte);
          last_ = Last::Any;
          break;
        case '^':
          if (i != 0) return 2;
          err = NewToken(taBol);
          last_ = Last::Bol;
          break;
        case '$':
          if (i == 0) return 1;
          err = NewToken(taEol);
          last_ = Last::Eol;
          break;
        case '[': {
          const Integer before = n_;
          err = ParseSet(i);
          if (err != 0) n_ = before;  // an unfinished set is not kept
          break;
        }
        case ']':
          return 6;
        case '(': {
          // an unfinished group is not kept, nor its part of a continued string
          const Integer before = n_;
          const bool continuing = last_ == Last::Group;
          const Integer beforeLen = continuing ? Cur().Len : 0;
          err = ParseGroup(i);
          if (err != 0 && !continuing) {
            n_ = before;
          } else if (err != 0) {
            for (Integer j = beforeLen + 1; j <= Cur().Len; ++j) Cur().Body[j] = 0;
            Cur().Len = beforeLen;
          }
          break;
        }
        case ')':
          return 8;
        case '*':
        case '+':
        case '?':
          if (i == 0) return 1;
          err = Quantify(c == '*' ? taMult0 : c == '+' ? taMult1 : taOpti);
          break;
        case '-':
          if (last_ == Last::Set) return 7;
          err = AddLiteral(c);
          break;
        default:
          err = AddLiteral(c);
      }
      if (err != 0) return err;
      ++i;
    }
    return 0;
  }

 private:
  Integer NewToken(TGrepTokenAct act) {
    if (n_ >= MaxGrepTokens) return grTooManyTokens;
    TGrepToken& t = tk_[n_++];
    t = TGrepToken{};
    t.Act = act;
    if (act == taSet) {
      t.Len = -1;
      t.Body.fill(' ');
    }
    return 0;
  }
  TGrepToken& Cur() { return tk_[n_ - 1]; }

  Integer AddLiteral(char c) {
    if (last_ != Last::Literal || Cur().Len >= kMaxString) {
      if (Integer err = NewToken(taNormal)) return err;
    }
    TGrepToken& t = Cur();
    t.Body[++t.Len] = c;
    last_ = Last::Literal;
    return 0;
  }

  // i is at "("; leaves i at the closing ")" or the last character.
  Integer ParseGroup(size_t& i) {
    if (last_ != Last::Group) {
      if (Integer err = NewToken(taNormal)) return err;
    }
    last_ = Last::Group;
    const size_t len = pat_.size();
    while (i + 1 < len) {
      char c = pat_[++i];
      if (c == ')') return 0;
      if (c == '^') return 2;
      if (c == '\\' && i + 1 < len) c = pat_[++i];
      TGrepToken& t = Cur();
      if (t.Len >= kMaxString) return grGroupTooLong;
      t.Body[++t.Len] = c;
    }
    return 0;  // unclosed at the end of the pattern: taken as it stands
  }

  // i is at "["; leaves i at the closing "]" or the last character.
  Integer ParseSet(size_t& i) {
    if (Integer err = NewToken(taSet)) return err;
    last_ = Last::Set;
    TGrepToken& t = Cur();
    const size_t len = pat_.size();
    bool complement = false;
    bool any = false;
    unsigned char lastMember = 0;
    if (i + 1 < len && pat_[i + 1] == '^') {
      complement = true;
      ++i;
    }
    auto finish = [&] {
      if (complement)
        for (auto& b : t.Body) b = (b == '*') ? ' ' : '*';
    };
    while (i + 1 < len) {
      char c = pat_[++i];
      if (c == ']') {
        if (!any) return 4;
        finish();
        return 0;
      }
      if (c == '^') return 5;
      if (c == '-') {
        if (!any) return 7;
        if (i + 1 >= len || pat_[i + 1] == ']') {
          // a minus just before "]" (or at the end) is a member
          t.Body[static_cast<unsigned char>('-')] = '*';
          lastMember = '-';
          continue;
        }
        char e = pat_[++i];
        if (e == '^') return 5;
        if (e == '\\' && i + 1 < len) e = pat_[++i];
        const unsigned char hi = static_cast<unsigned char>(e);
        const unsigned a = std::min(lastMember, hi), b = std::max(lastMember, hi);
        for (unsigned m = a; m <= b; ++m) t.Body[m] = '*';
        lastMember = hi;
        continue;
      }
      if (c == '\\' && i + 1 < len) c = pat_[++i];
      lastMember = static_cast<unsigned char>(c);
      t.Body[lastMember] = '*';
      any = true;
    }
    finish();  // unclosed at the end of the pattern: taken as it stands
    return 0;
  }

  Integer Quantify(TGrepTokenAct act) {
    switch (last_) {
      case Last::None:
        return 1;
      case Last::Bol:
      case Last::Eol:
      case Last::Quantified:
        return 9;
      case Last::Literal: {
        if (Cur().Len > 1) {
          if (n_ >= MaxGrepTokens) return grTooManyTokens;
          // only the last character of a literal run is repeated
          const char c = Cur().Body[Cur().Len];
          Cur().Body[Cur().Len--] = 0;
          if (Integer err = NewToken(taNormal)) return err;
          Cur().Body[1] = c;
          Cur().Len = 1;
        }
        Cur().Act = act;
        break;
      }
      case Last::Group:
        // an empty group matches the empty text however often it repeats
        if (Cur().Len > 0) Cur().Act = act;
        break;
      case Last::Set:
        Cur().Act = act;
        Cur().Len = -1;
        break;
      case Last::Any:
        Cur().Act = act;
        Cur().Len = 0;
        break;
    }
    last_ = Last::Quantified;
    return 0;
  }

  std::array<TGrepToken, MaxGrepTokens>& tk_;
  Integer& n_;
  const std::string& pat_;
  Last last_ = Last::None;
};

}  // namespace

std::string GrepErrorText(Integer Code) {
  if (Code < 1 || Code >= static_cast<Integer>(std::size(kErrorTexts))) return "";
  return kErrorTexts[Code];
}

// ---------------------------------------------------------------------------
// Matching

namespace detail {

namespace {

class Matcher {
 public:
  Matcher(TGrepToken* tk, Integer n, const char* text, Integer len)
      : tk_(tk), n_(n), t_(reinterpret_cast<const unsigned char*>(text)), L_(len) {}

  // Length of the repeated unit of quantified token k.
  Integer UnitLen(const TGrepToken& k) const { return k.Len > 0 ? k.Len : 1; }

  bool StrAt(const TGrepToken& k, Integer p) const {
    const Integer m = k.Len;
    if (m > L_ - p + 1) return false;
    if (m == 0) return true;
    // the first character settles most comparisons without a call
    const unsigned char* a = t_ + p - 1;
    const char* b = k.Body.data() + 1;
    if (a[0] != static_cast<unsigned char>(b[0])) return false;
    return m == 1 || std::memcmp(a + 1, b + 1, static_cast<size_t>(m - 1)) == 0;
  }
  bool CharIn(const TGrepToken& k, Integer p) const { return p <= L_ && k.Body[t_[p - 1]] == '*'; }
  // Does the unit of quantified token k occur at p?
  bool UnitAt(const TGrepToken& k, Integer p) const {
    if (k.Len < 0) return CharIn(k, p);
    if (k.Len == 0) return p <= L_;
    return StrAt(k, p);
  }

  // MatchEnd when token k is the last and has passed its test at p.
  Integer LastEnd(const TGrepToken& k, Integer p) const {
    switch (k.Act) {
      case taNormal:
        return p + k.Len - 1;
      case taAnyByte:
      case taSet:
        return p;
      case taEol:
        return L_;
      case taBol:
        return 1;
      case taMult0:
      case taMult1: {
        if (k.Len == 0) return std::max(L_, p - 1);
        const Integer u = UnitLen(k);
        Integer q = p;
        while (UnitAt(k, q)) q += u;
        return q - 1;
      }
      case taOpti:
        return UnitAt(k, p) ? p + UnitLen(k) - 1 : p - 1;
    }
    return p;
  }

  // ---- backtracking, fewest repetitions first --------------------------

  enum { kFail = 0, kOk = 1, kAbort = 2 };

  int Try(Integer p, Integer k) {
    if (++steps_ > budget_) return kAbort;
    TGrepToken& tok = tk_[k];
    const bool last = k == n_ - 1;
    int r = kFail;
    switch (tok.Act) {
      case taNormal:
        if (!StrAt(tok, p)) return kFail;
        r = last ? Finish(tok, p) : Try(p + tok.Len, k + 1);
        break;
      case taAnyByte:
        if (p > L_) return kFail;
        r = last ? Finish(tok, p) : Try(p + 1, k + 1);
        break;
      case taSet:
        if (!CharIn(tok, p)) return kFail;
        r = last ? Finish(tok, p) : Try(p + 1, k + 1);
        break;
      case taEol:
        if (!last || p <= L_) return kFail;
        r = Finish(tok, p);
        break;
      case taBol:
        if (p != 1) return kFail;
        r = last ? Finish(tok, p) : Try(1, k + 1);
        break;
      case taMult0:
      case taMult1: {
        if (tok.Act == taMult1 && !UnitAt(tok, p)) return kFail;
        if (last) {
          r = Finish(tok, p);
          break;
        }
        const Integer u = UnitLen(tok);
        const Integer q0 = tok.Act == taMult1 ? p + u : p;
        Integer q = q0;
        if (tok.Len > 0) {
          for (;;) {
            r = Try(q, k + 1);
            if (r != kFail || !UnitAt(tok, q)) break;
            if (++steps_ > budget_) return kAbort;
            q += u;
          }
          break;
        }
        // A run of single characters: a failed loop leaves behind the
        // stretch where the rest of the pattern cannot start and the run
        // ends, and any later loop of this token that reaches it fails too.
        Integer& lo = deadLo_[k];
        Integer& hi = deadHi_[k];
        for (;;) {
          if (q >= lo && q <= hi) {
            lo = std::min(lo, q0);
            break;
          }
          r = Try(q, k + 1);
          if (r != kFail) break;
          if (!UnitAt(tok, q)) {
            if (q0 <= hi && q >= lo) {
              lo = std::min(lo, q0);
              hi = std::max(hi, q);
            } else {
              lo = q0;
              hi = q;
            }
            break;
          }
          if (++steps_ > budget_) return kAbort;
          ++q;
        }
        break;
      }
      case taOpti:
        if (last) {
          r = Finish(tok, p);
          break;
        }
        r = Try(p, k + 1);
        if (r == kFail && UnitAt(tok, p)) r = Try(p + UnitLen(tok), k + 1);
        break;
    }
    if (r == kOk) tok.MatchPos = p;
    return r;
  }

  int Finish(const TGrepToken& tok, Integer p) {
    end_ = LastEnd(tok, p);
    return kOk;
  }

  // Next start position at or after p worth trying, or 0.
  Integer NextStart(Integer p, Integer lastStart) const {
    const TGrepToken& first = tk_[0];
    if (first.Act == taNormal && first.Len > 0) {
      const unsigned char c = static_cast<unsigned char>(first.Body[1]);
      while (p <= lastStart) {
        const void* hit = std::memchr(t_ + p - 1, c, static_cast<size_t>(L_ - p + 1));
        if (!hit) return 0;
        p = static_cast<Integer>(static_cast<const unsigned char*>(hit) - t_) + 1;
        if (p > lastStart) return 0;
        if (StrAt(first, p)) return p;
        ++p;
      }
      return 0;
    }
    if (first.Act == taSet || (first.Act == taMult1 && first.Len < 0)) {
      // eight characters at a time while none of them is a member
      const char* m = first.Body.data();
      while (p + 7 <= lastStart) {
        const unsigned char* c = t_ + p - 1;
        if ((m[c[0]] == '*') | (m[c[1]] == '*') | (m[c[2]] == '*') | (m[c[3]] == '*') |
            (m[c[4]] == '*') | (m[c[5]] == '*') | (m[c[6]] == '*') | (m[c[7]] == '*'))
          break;
        p += 8;
      }
      while (p <= lastStart && !CharIn(first, p)) ++p;
    } else if (first.Act == taMult1 && first.Len > 0) {
      while (p <= lastStart && !StrAt(first, p)) ++p;
    }
    return p <= lastStart ? p : 0;
  }

  // Every literal string of the pattern must occur somewhere in the text: a
  // cheap way out before the table search.
  bool LiteralsPresent() const {
    const std::string_view text(reinterpret_cast<const char*>(t_), static_cast<size_t>(L_));
    for (Integer k = 0; k < n_; ++k) {
      const TGrepToken& tok = tk_[k];
      if (tok.Act == taNormal && tok.Len > 0 &&
          text.find(std::string_view(tok.Body.data() + 1, static_cast<size_t>(tok.Len))) ==
              std::string_view::npos)
        return false;
    }
    return true;
  }

  // ---- table search --------------------------------------------------------
  // ok(k, p): does Match(p, k) succeed. Matching from (p, k) depends on
  // nothing else, so a table filled from the last token backwards answers
  // every start at once; walking it forward in the backtracking order
  // reproduces the same match.

  // Rows are bit sets over the positions, bit j standing for position
  // L + 1 - j: "p + u" is then a shift up by u, and a run of units that
  // carries a success down to earlier positions is the carry chain of an
  // addition, so most rows cost a few word operations per 64 positions.
  using Bits = std::vector<uint64_t>;

  size_t Words() const { return (static_cast<size_t>(L_) + 1 + 63) / 64; }
  size_t Bit(Integer p) const { return static_cast<size_t>(L_ + 1 - p); }

  bool Ok(Integer k, Integer p) const {
    if (p < 1 || p > L_ + 1) return false;
    const size_t j = Bit(p);
    return (ok_[static_cast<size_t>(k) * words_ + (j >> 6)] >> (j & 63)) & 1;
  }

  void SetBit(Bits& b, Integer p) const {
    const size_t j = Bit(p);
    b[j >> 6] |= uint64_t{1} << (j & 63);
  }
  bool GetBit(const Bits& b, Integer p) const {
    const size_t j = Bit(p);
    return (b[j >> 6] >> (j & 63)) & 1;
  }

  // dst = src shifted so that bit j of dst is bit j - u of src
  void ShiftUp(const uint64_t* src, uint64_t* dst, Integer u) const {
    const size_t w = words_, ws = static_cast<size_t>(u) >> 6, bs = static_cast<size_t>(u) & 63;
    for (size_t i = w; i-- > 0;) {
      uint64_t v = 0;
      if (i >= ws) {
        v = src[i - ws] << bs;
        if (bs != 0 && i >= ws + 1) v |= src[i - ws - 1] >> (64 - bs);
      }
      dst[i] = v;
    }
  }

  // Positions where the unit (a character, a set, any character, or a
  // string) of a token occurs; computed once per distinct unit.
  const Bits& UnitMask(const TGrepToken& tok, bool asUnit) {
    // -1 a set, 0 any character, -2 the empty string, else a string
    Integer len = asUnit ? tok.Len : (tok.Act == taSet ? -1 : tok.Len);
    if (!asUnit && len == 0) len = -2;
    for (const auto& m : masks_) {
      if (m.len != len) continue;
      if (len == -1 ? m.body == tok.Body
                    : len <= 0 || std::memcmp(m.body.data() + 1, tok.Body.data() + 1, len) == 0)
        return m.bits;
    }
    masks_.push_back({len, tok.Body, Bits(words_, 0)});
    Bits& b = masks_.back().bits;
    if (len == -1) {
      for (Integer p = 1; p <= L_; ++p)
        if (tok.Body[t_[p - 1]] == '*') SetBit(b, p);
    } else if (len == 0) {
      for (Integer p = 1; p <= L_; ++p) SetBit(b, p);
    } else if (len == -2) {
      for (Integer p = 1; p <= L_ + 1; ++p) SetBit(b, p);
    } else {
      const std::string_view text(reinterpret_cast<const char*>(t_), static_cast<size_t>(L_));
      const std::string_view str(tok.Body.data() + 1, static_cast<size_t>(len));
      for (size_t at = text.find(str); at != std::string_view::npos; at = text.find(str, at + 1))
        SetBit(b, static_cast<Integer>(at) + 1);
    }
    return b;
  }

  // Fills the table from the last token backwards. False when some row is
  // empty: no token before it can succeed either, so nothing matches.
  bool FillTable() {
    words_ = Words();
    const size_t w = words_;
    ok_.assign(static_cast<size_t>(n_) * w, 0);
    masks_.clear();
    masks_.reserve(static_cast<size_t>(n_));
    Bits ones(w, ~uint64_t{0}), shifted(w), run(w);
    const size_t used = static_cast<size_t>(L_) + 1;  // bits in use
    if (used % 64) ones[w - 1] = (uint64_t{1} << (used % 64)) - 1;
    for (Integer k = n_ - 1; k >= 0; --k) {
      const TGrepToken& tok = tk_[k];
      const bool last = k == n_ - 1;
      const uint64_t* next = last ? ones.data() : &ok_[static_cast<size_t>(k + 1) * w];
      uint64_t* cur = &ok_[static_cast<size_t>(k) * w];
      switch (tok.Act) {
        case taNormal:
        case taAnyByte:
        case taSet: {
          const Integer m = tok.Act == taNormal ? tok.Len : 1;
          const Bits& here = tok.Act == taAnyByte ? UnitMask(tok, true) : UnitMask(tok, false);
          ShiftUp(next, shifted.data(), m);
          for (size_t i = 0; i < w; ++i) cur[i] = here[i] & shifted[i];
          break;
        }
        case taEol:
          if (last) cur[0] = 1;
          break;
        case taBol:
          if ((next[Bit(1) >> 6] >> (Bit(1) & 63)) & 1)
            cur[Bit(1) >> 6] |= uint64_t{1} << (Bit(1) & 63);
          break;
        case taOpti: {
          const Bits& unit = UnitMask(tok, true);
          ShiftUp(next, shifted.data(), UnitLen(tok));
          for (size_t i = 0; i < w; ++i) cur[i] = next[i] | (unit[i] & shifted[i]);
          break;
        }
        case taMult0:
        case taMult1: {
          const Bits& unit = UnitMask(tok, true);
          const Integer u = UnitLen(tok);
          // run: after zero or more units from here the rest matches
          if (u == 1) {
            // run_j = next_j | (unit_j & run_(j-1)): the carries of
            // (unit | next) + next
            uint64_t carry = 0;
            for (size_t i = 0; i < w; ++i) {
              const uint64_t a = unit[i] | next[i], b = next[i];
              const uint64_t s1 = a + b;
              const uint64_t s = s1 + carry;
              const uint64_t out = static_cast<uint64_t>(s1 < a) | static_cast<uint64_t>(s < s1);
              run[i] = ((s ^ a ^ b) >> 1) | (out << 63);
              carry = out;
            }
          } else {
            std::fill(run.begin(), run.end(), 0);
            for (Integer p = L_ + 1; p >= 1; --p) {
              const size_t j = Bit(p);
              const bool nx = (next[j >> 6] >> (j & 63)) & 1;
              if (nx || (GetBit(unit, p) && p + u <= L_ + 1 && GetBit(run, p + u)))
                run[j >> 6] |= uint64_t{1} << (j & 63);
            }
          }
          if (tok.Act == taMult0) {
            std::copy(run.begin(), run.end(), cur);
          } else {
            ShiftUp(run.data(), shifted.data(), u);
            for (size_t i = 0; i < w; ++i) cur[i] = unit[i] & shifted[i];
          }
          break;
        }
      }
      cur[w - 1] &= ones[w - 1];
      bool any = false;
      for (size_t i = 0; i < w && !any; ++i) any = cur[i] != 0;
      if (!any) return false;
    }
    return true;
  }

  void Walk(Integer p) {
    for (Integer k = 0; k < n_; ++k) {
      TGrepToken& tok = tk_[k];
      tok.MatchPos = p;
      if (k == n_ - 1) {
        end_ = LastEnd(tok, p);
        return;
      }
      const Integer u = UnitLen(tok);
      switch (tok.Act) {
        case taNormal:
          p += tok.Len;
          break;
        case taAnyByte:
        case taSet:
          p += 1;
          break;
        case taBol:
          p = 1;
          break;
        case taEol:
          return;  // never before the last token
        case taMult0:
        case taMult1: {
          Integer q = tok.Act == taMult1 ? p + u : p;
          while (!Ok(k + 1, q)) q += u;
          p = q;
          break;
        }
        case taOpti:
          if (!Ok(k + 1, p)) p += u;
          break;
      }
    }
  }

  GrepMatchResult Run(int64_t budget) {
    GrepMatchResult res;
    if (n_ <= 0 || L_ < 0) return res;
    for (Integer k = 0; k < n_; ++k) tk_[k].MatchPos = 0;
    const Integer lastStart = (tk_[0].Act == taBol) ? 1 : std::max(L_, 1);
    budget_ = budget < 0 ? std::numeric_limits<int64_t>::max() : budget;
    std::fill_n(deadLo_.begin(), n_, 1);
    std::fill_n(deadHi_.begin(), n_, 0);
    // Where starts have to be searched for character by character, a
    // literal missing from the text settles the matter at memchr speed.
    if (tk_[0].Act != taNormal && tk_[0].Act != taBol && !LiteralsPresent()) return res;
    Integer p = 1;
    bool aborted = budget == 0;
    while (!aborted && (p = NextStart(p, lastStart)) != 0) {
      const int r = Try(p, 0);
      if (r == kOk) {
        res.Found = true;
        res.Pos = p;
        res.End = end_;
        return res;
      }
      if (r == kAbort)
        aborted = true;
      else
        ++p;
    }
    if (!aborted) return res;
    // Starts before p have failed; the table gives the first one from p on.
    for (Integer k = 0; k < n_; ++k) tk_[k].MatchPos = 0;
    if (!LiteralsPresent()) return res;
    res.UsedTable = true;
    if (!FillTable()) return res;
    for (Integer s = std::max(p, 1); s <= lastStart; ++s) {
      if (Ok(0, s)) {
        Walk(s);
        res.Found = true;
        res.Pos = s;
        res.End = end_;
        return res;
      }
    }
    return res;
  }

 private:
  TGrepToken* tk_;
  Integer n_;
  const unsigned char* t_;
  Integer L_;
  int64_t steps_ = 0;
  int64_t budget_ = 0;
  Integer end_ = 0;
  size_t words_ = 0;
  std::vector<uint64_t> ok_;
  struct Mask {
    Integer len;
    std::array<char, 256> body;
    Bits bits;
  };
  std::vector<Mask> masks_;
  // per quantifier token: positions lo..hi where its loop is known to fail
  // (left uninitialised: only the first n_ entries are set and used)
  std::array<Integer, MaxGrepTokens> deadLo_, deadHi_;
};

}  // namespace

int64_t DefaultStepBudget(Integer Count, Integer Len) {
  // about what the table search costs; beyond it, backtracking is heading
  // for more than linear work
  return 4 * (static_cast<int64_t>(Len) + 2) + 16 * static_cast<int64_t>(Count) + 1024;
}

GrepMatchResult MatchTokens(TGrepToken* Tokens, Integer Count, const char* Text, Integer Len,
                            int64_t StepBudget) {
  Matcher m(Tokens, Count, Text, Len);
  return m.Run(StepBudget);
}

}  // namespace detail

// ---------------------------------------------------------------------------
// TGrep

TGrep::TGrep() = default;

void TGrep::SetRegExp(const std::string& Value) {
  regExp_ = Value;
  const Integer err = CompileRegExp(regExp_);
  if (err != 0 && raiseExceptions_)
    throw EVRXTGrepError("STRINGL: error in regular expression - " + GrepErrorText(err), err);
}

void TGrep::SetIgnoreCase(bool Value) {
  ignoreCase_ = Value;
  CompileRegExp(regExp_);
}

Integer TGrep::CompileRegExp(const std::string& Pattern) {
  std::string pat = Pattern;
  if (ignoreCase_) std::transform(pat.begin(), pat.end(), pat.begin(), LowerAscii);
  Compiler c(tokens_, numTokens_, pat);
  errorCode_ = c.Run();
  return errorCode_;
}

bool TGrep::MatchString(const std::string& Text, Integer& Position) {
  if (Text.size() > static_cast<size_t>(std::numeric_limits<Integer>::max() - 2)) return false;
  const Integer len = static_cast<Integer>(Text.size());
  const char* text = Text.data();
  if (ignoreCase_) {
    lowered_.resize(Text.size());
    std::transform(Text.begin(), Text.end(), lowered_.begin(), LowerAscii);
    text = lowered_.data();
  }
  const detail::GrepMatchResult r = detail::MatchTokens(tokens_.data(), numTokens_, text, len,
                                                        detail::DefaultStepBudget(numTokens_, len));
  if (!r.Found) return false;
  Position = matchPos_ = r.Pos;
  matchEnd_ = r.End;
  return true;
}

TGrepToken TGrep::GetRegExpToken(Integer i) const {
  i = std::clamp(i, 1, std::max<Integer>(numTokens_, 1));
  return tokens_[i - 1];
}

void TGrep::PrintRegExp(std::ostream& Out) const {
  static const char* const kLabels[] = {" taNormal: ", "taAnyByte: ", "    taEol: ", "    taBol: ",
                                        "    taSet: ", "  taMult0: ", "  taMult1: ", "   taOpti: "};
  auto members = [&](const TGrepToken& t) {
    for (int c = 0; c < 256; ++c)
      if (t.Body[c] == '*') Out << static_cast<char>(c);
  };
  for (Integer k = 0; k < numTokens_; ++k) {
    const TGrepToken& t = tokens_[k];
    Out << kLabels[t.Act];
    switch (t.Act) {
      case taNormal:
        Out.write(t.Body.data() + 1, t.Len);
        break;
      case taSet:
        members(t);
        break;
      case taMult0:
      case taMult1:
      case taOpti:
        if (t.Len < 0) {
          Out << "(set) ";
          members(t);
        } else if (t.Len == 0) {
          Out << "(anychar) ";
        } else {
          Out << "(string) ";
          Out.write(t.Body.data() + 1, t.Len);
        }
        break;
      default:
        break;
    }
    Out << '\n';
  }
}

bool TGrep::PrintRegExp(const std::string& FileName) const {
  std::ostringstream text;
  PrintRegExp(text);
  return SaveFileSafely(FileName, text.str());
}

}  // namespace vrx::datastruct
