/*
 * Tests TGrep, a small regular-expression compiler and matcher, through its compile listing, error
 * codes, match positions and token records. SetRegExp compiles into at most 64 tokens and keeps
 * the tokens compiled before an error. PrintRegExp writes one line per token, and the compile
 * tests compare those lines as text. MatchString reports a 1-based start and an inclusive end.
 * detail::MatchTokens compares the backtracking search with the table search, random patterns
 * translated to ECMAScript check the matcher against std::regex, and hostile patterns check that a
 * spent backtracking budget hands over to the table.
 */
#include "vrx/datastruct/Grep.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
// The library's own regex headers warn about themselves under the sanitizers.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
#include <sstream>
#include <vector>

#include "vrx/datastruct/Grep_internal.h"

namespace vrx::datastruct {
namespace {

// Captures PrintRegExp's stream output so that listings compare as strings.
std::string Listing(const TGrep& g) {
  std::ostringstream out;
  g.PrintRegExp(out);
  return out.str();
}

// Records errors in ErrorCode instead of throwing, so the tables can check the code and the
// partial listing.
struct QuietGrep : TGrep {
  QuietGrep() { SetRaiseExceptions(false); }
};

// ---- compiler -----------------------------------------------------------------

struct CompileCase {
  const char* pattern;
  Integer error;
  const char* listing;  // the tokens kept, as PrintRegExp writes them
};

// Each listing line holds the action name right-aligned in nine columns and a colon. Quantified
// tokens add whether their body is a string, a set or any character. Sets list their members in
// byte order, so [c-a] gives abc.
TEST(GrepCompile, TokensAndErrors) {
  // abc* splits the run: ab stays taNormal and c becomes taMult0. An unclosed [ or ( at the end
  // keeps its characters as a set or a literal. a$* fails with code 9 after taEol has been kept.
  const CompileCase cases[] = {
      // the quantifier takes the last character of a literal run only
      {"abc*", 0, " taNormal: ab\n  taMult0: (string) c\n"},
      {"a+", 0, "  taMult1: (string) a\n"},
      {"(abc)*d", 0, "  taMult0: (string) abc\n taNormal: d\n"},
      {"[a-c]+x", 0, "  taMult1: (set) abc\n taNormal: x\n"},
      {"[c-a]", 0, "    taSet: abc\n"},
      {"[a-c-e]x", 0, "    taSet: abcde\n taNormal: x\n"},
      {"[a\\]b]", 0, "    taSet: ]ab\n"},
      {"[a-]", 0, "    taSet: -a\n"},
      {"[.]", 0, "    taSet: .\n"},
      {"^ab$", 0, "    taBol: \n taNormal: ab\n    taEol: \n"},
      {"a.b", 0, " taNormal: a\ntaAnyByte: \n taNormal: b\n"},
      {".?", 0, "   taOpti: (anychar) \n"},
      {"\\*a\\.", 0, " taNormal: *a.\n"},
      {"a\\", 0, " taNormal: a\\\n"},
      {"(a(b[)", 0, " taNormal: a(b[\n"},
      {"(a\\)b)", 0, " taNormal: a)b\n"},
      // a group right after a group continues its string, also for a quantifier
      {"(ab)(cd)*e", 0, "  taMult0: (string) abcd\n taNormal: e\n"},
      {"(ab)c*", 0, " taNormal: ab\n  taMult0: (string) c\n"},
      {"x(ab)?", 0, " taNormal: x\n   taOpti: (string) ab\n"},
      {"ab-", 0, " taNormal: ab-\n"},
      // unclosed at the end: taken as they stand
      {"[abc", 0, "    taSet: abc\n"},
      {"x(ab", 0, " taNormal: x\n taNormal: ab\n"},
      // errors, with the tokens compiled before them
      {"[]", 4, ""},
      {"a[^]", 4, " taNormal: a\n"},
      {"*a", 1, ""},
      {"+a", 1, ""},
      {"?a", 1, ""},
      {"$a", 1, ""},
      {"a^", 2, " taNormal: a\n"},
      {"a(b^)", 2, " taNormal: a\n"},
      {"a$b", 3, " taNormal: a\n    taEol: \n"},
      {"a$*", 9, " taNormal: a\n    taEol: \n"},
      {"[a^]", 5, ""},
      {"[a-^]", 5, ""},
      {"a]", 6, " taNormal: a\n"},
      {"[-a]", 7, ""},
      {"[^-a]", 7, ""},
      {"[ab]-", 7, "    taSet: ab\n"},
      {"a)", 8, " taNormal: a\n"},
      {".*+", 9, "  taMult0: (anychar) \n"},
      {"^*", 9, "    taBol: \n"},
      {"a??", 9, "   taOpti: (string) a\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    QuietGrep g;
    g.SetRegExp(c.pattern);
    EXPECT_EQ(g.ErrorCode(), c.error);
    EXPECT_EQ(Listing(g), c.listing);
  }
}

// A set's body holds 256 flags, '*' for a member and ' ' otherwise, and Len -1 marks a set token.
// [^b-y] flags every byte except b..y.
TEST(GrepCompile, ComplementedSetAndQuantifiedSetBodies) {
  TGrep g;
  g.SetRegExp("[^b-y]x*");
  ASSERT_EQ(g.NumTokens(), 2);
  const TGrepToken set = g.GetRegExpToken(1);
  EXPECT_EQ(set.Act, taSet);
  EXPECT_EQ(set.Len, -1);
  for (int c = 0; c < 256; ++c) EXPECT_EQ(set.Body[c], (c >= 'b' && c <= 'y') ? ' ' : '*') << c;
  // A quantified set keeps the same flag body under the taOpti action.
  g.SetRegExp("[ab]?");
  const TGrepToken q = g.GetRegExpToken(1);
  EXPECT_EQ(q.Act, taOpti);
  EXPECT_EQ(q.Len, -1);
  EXPECT_EQ(q.Body['a'], '*');
  EXPECT_EQ(q.Body['c'], ' ');
}

TEST(GrepCompile, TokenLimitIsRefusedWithItsOwnCode) {
  QuietGrep g;
  // 64 tokens is the limit. 65 dots fail with grTooManyTokens and keep the first 64.
  g.SetRegExp(std::string(64, '.'));
  EXPECT_EQ(g.ErrorCode(), 0);
  EXPECT_EQ(g.NumTokens(), 64);
  g.SetRegExp(std::string(65, '.'));
  EXPECT_EQ(g.ErrorCode(), grTooManyTokens);
  EXPECT_EQ(g.NumTokens(), 64);
  // splitting a literal run for its quantifier needs a token too
  g.SetRegExp(std::string(63, '.') + "ab*");
  EXPECT_EQ(g.ErrorCode(), grTooManyTokens);
  EXPECT_EQ(g.GetRegExpToken(64).Len, 2);  // the run is left whole
  g.SetRegExp(std::string(64, '.') + "[a]");
  EXPECT_EQ(g.ErrorCode(), grTooManyTokens);
  g.SetRegExp(std::string(64, '.') + "(a)");
  EXPECT_EQ(g.ErrorCode(), grTooManyTokens);

  // With exceptions on, the same failure throws EVRXTGrepError carrying the code and the message.
  TGrep raising;
  try {
    raising.SetRegExp(std::string(70, '.'));
    FAIL() << "no exception";
  } catch (const EVRXTGrepError& e) {
    EXPECT_EQ(e.ErrorCode, grTooManyTokens);
    EXPECT_EQ(std::string(e.what()),
              "STRINGL: error in regular expression - too many tokens (at most 64)");
  }
}

TEST(GrepCompile, LongLiteralsSpillIntoTokensLongGroupsAreRefused) {
  QuietGrep g;
  const std::string run(300, 'q');
  // A run of 300 q is split into tokens of 255 and 45, followed by r*. In x + run + rr the match
  // runs from 2 to 1 + 300 + 2 = 303.
  g.SetRegExp(run + "r*");
  EXPECT_EQ(g.ErrorCode(), 0);
  ASSERT_EQ(g.NumTokens(), 3);
  EXPECT_EQ(g.GetRegExpToken(1).Len, 255);
  EXPECT_EQ(g.GetRegExpToken(2).Len, 45);
  Integer pos = 0;
  EXPECT_TRUE(g.MatchString("x" + run + "rr", pos));
  EXPECT_EQ(pos, 2);
  EXPECT_EQ(g.MatchEnd(), 303);
  // 299 q are one short of the run, so nothing matches.
  EXPECT_FALSE(g.MatchString(run.substr(1), pos));

  g.SetRegExp("(" + std::string(255, 'g') + ")*");
  EXPECT_EQ(g.ErrorCode(), 0);
  // A group cannot be split, so one over 255 characters is refused with grGroupTooLong and leaves
  // no tokens.
  g.SetRegExp("(" + std::string(256, 'g') + ")*");
  EXPECT_EQ(g.ErrorCode(), grGroupTooLong);
  EXPECT_EQ(g.NumTokens(), 0);
}

TEST(GrepCompile, ExceptionsFollowRaiseExceptions) {
  TGrep g;
  // Defaults: exceptions on, case-sensitive matching, and no match recorded yet.
  EXPECT_TRUE(g.RaiseExceptions());
  EXPECT_FALSE(g.IgnoreCase());
  EXPECT_EQ(g.MatchPos(), 0);
  EXPECT_EQ(g.MatchEnd(), 0);
  const char* texts[] = {"reg.exp. must not start with $, *, ?, or +",
                         "circumflex not allowed here",
                         "no character allowed after end of line",
                         "empty set",
                         "circumflex has to be quoted in set",
                         "mismatch of set brackets",
                         "minus not allowed here",
                         "mismatch of group brackets",
                         "*, ?, + have to be applied to groups or sets only"};
  const char* patterns[] = {"*", "a^", "a$a", "[]", "[a^]", "a]", "[-]", "a)", "a**"};
  // Pattern i fails with code i + 1, in the order of the texts, and the pattern is stored even
  // though it failed.
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(patterns[i]);
    try {
      g.SetRegExp(patterns[i]);
      ADD_FAILURE() << "no exception";
    } catch (const EVRXTGrepError& e) {
      EXPECT_EQ(e.ErrorCode, i + 1);
      EXPECT_EQ(std::string(e.what()),
                std::string("STRINGL: error in regular expression - ") + texts[i]);
    }
    EXPECT_EQ(g.ErrorCode(), i + 1);
    EXPECT_EQ(g.RegExp(), patterns[i]);
  }
  // IgnoreCase recompiles without raising
  EXPECT_NO_THROW(g.SetIgnoreCase(true));
  // Recompiling the stored a** fails again, so the code stays 9.
  EXPECT_EQ(g.ErrorCode(), 9);
  g.SetRaiseExceptions(false);
  EXPECT_NO_THROW(g.SetRegExp("*"));
  EXPECT_EQ(g.ErrorCode(), 1);
}

// ---- matcher ------------------------------------------------------------------

struct MatchCase {
  const char* pattern;
  const char* text;
  bool ignoreCase;
  bool found;
  Integer pos, end;
};

// Positions are 1-based. A match of nothing has end = pos - 1, as a* in bbb at 1..0. Inner
// quantifiers are lazy: a.*b in xaxxbxxb stops at the first b, giving 2..5.
TEST(GrepMatch, Table) {
  const MatchCase cases[] = {
      {"abc*", "ab", false, true, 1, 2},
      {"(abc)*d", "d", false, true, 1, 1},
      {"(abc)*d", "abcabcd", false, true, 1, 7},
      {"[a-c]+x", "zzbbcx", false, true, 3, 6},
      {"^ab", "abc", false, true, 1, 2},
      {"^ab", "cab", false, false, 0, 0},
      {"ab$", "cab", false, true, 2, 3},
      {"ab$", "abc", false, false, 0, 0},
      {"ABC", "xabcx", true, true, 2, 4},
      {"abc", "xABCx", true, true, 2, 4},
      {"abc", "xABCx", false, false, 0, 0},
      {"[A-C]+", "xxBCAd", true, true, 3, 5},
      {"[^a]", "A", true, false, 0, 0},
      {"a.c", "xabcx", false, true, 2, 4},
      // quantifiers inside the pattern take as few as they can
      {"a.*b", "xaxxbxxb", false, true, 2, 5},
      {"(ab)+c", "ababc", false, true, 1, 5},
      {"(ab)+c", "abac", false, false, 0, 0},
      {"a?b?c", "c", false, true, 1, 1},
      {"x?y", "ay", false, true, 2, 2},
      // ... and the last one as many as there are
      {"a*", "bbb", false, true, 1, 0},
      {"b+", "abbbc", false, true, 2, 4},
      {"ab?", "ab", false, true, 1, 2},
      {"ab?", "ac", false, true, 1, 1},
      {"[^a-c]+", "abcxyzab", false, true, 4, 6},
      {"a.*", "xabc", false, true, 2, 4},
      {"a.+", "abc", false, true, 1, 3},
      {"[0-9]+\\.[0-9]+", "v 12.50 x", false, true, 3, 7},
      // "." and a repeated "." need a character
      {"a.", "a", false, false, 0, 0},
      {"a.+", "a", false, false, 0, 0},
      {".", "", false, false, 0, 0},
      // the empty text is tried at position 1
      {"x*$", "", false, true, 1, 0},
      {"a$", "", false, false, 0, 0},
      {"^", "", false, true, 1, 1},
      {"^", "abc", false, true, 1, 1},
      {"b*$", "abb", false, true, 2, 3},
      // quoting and literal groups
      {"\\.", "a.b", false, true, 2, 2},
      {"[.]", "ab", false, false, 0, 0},
      {"(a.b)", "axb", false, false, 0, 0},
      {"(a.b)", "xa.b", false, true, 2, 4},
      {"()", "abc", false, true, 1, 0},
      {"a()*b", "xab", false, true, 2, 3},
      {"(ab)(cd)*e", "abcde", false, true, 1, 5},
      {"(ab)(cd)*e", "xabcdabcde", false, true, 2, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " in " + c.text);
    TGrep g;
    g.SetIgnoreCase(c.ignoreCase);
    g.SetRegExp(c.pattern);
    // pos starts at -5, so a failed match can be seen to leave it untouched.
    Integer pos = -5;
    ASSERT_EQ(g.MatchString(c.text, pos), c.found);
    if (c.found) {
      EXPECT_EQ(pos, c.pos);
      EXPECT_EQ(g.MatchPos(), c.pos);
      EXPECT_EQ(g.MatchEnd(), c.end);
    } else {
      EXPECT_EQ(pos, -5);
    }
  }
}

// Each token's MatchPos is where its part began: a at 2, (bc)* at 3, d at 7 and [xy] at 8. Indexes
// outside the range are clamped to the first and last token.
TEST(GrepMatch, TokensRecordWhereTheyMatched) {
  TGrep g;
  g.SetRegExp("a(bc)*d[xy]");
  Integer pos = 0;
  ASSERT_TRUE(g.MatchString("zabcbcdy", pos));
  EXPECT_EQ(g.GetRegExpToken(1).MatchPos, 2);
  EXPECT_EQ(g.GetRegExpToken(2).MatchPos, 3);
  EXPECT_EQ(g.GetRegExpToken(3).MatchPos, 7);
  EXPECT_EQ(g.GetRegExpToken(4).MatchPos, 8);
  // clamped indexes
  EXPECT_EQ(g.GetRegExpToken(0).MatchPos, 2);
  EXPECT_EQ(g.GetRegExpToken(99).MatchPos, 8);
}

// The pattern text is kept, so changing case sensitivity compiles it again without a new
// SetRegExp.
TEST(GrepMatch, IgnoreCaseRecompilesTheStoredPattern) {
  TGrep g;
  g.SetRegExp("AB");
  Integer pos = 0;
  EXPECT_FALSE(g.MatchString("xab", pos));
  g.SetIgnoreCase(true);
  EXPECT_TRUE(g.MatchString("xab", pos));
  EXPECT_EQ(pos, 2);
  g.SetIgnoreCase(false);
  EXPECT_FALSE(g.MatchString("xab", pos));
}

TEST(GrepMatch, BrokenPatternsMatchWithTheTokensBeforeTheError) {
  QuietGrep g;
  // ab^c fails at ^ with code 2 but keeps ab, which matches at 3 in xxab.
  g.SetRegExp("ab^c");
  ASSERT_EQ(g.ErrorCode(), 2);
  Integer pos = 0;
  EXPECT_TRUE(g.MatchString("xxab", pos));
  EXPECT_EQ(pos, 3);
  g.SetRegExp("*ab");  // nothing compiled: nothing matches
  EXPECT_EQ(g.NumTokens(), 0);
  EXPECT_FALSE(g.MatchString("ab", pos));
  EXPECT_EQ(g.GetRegExpToken(1).Len, 0);
  // The empty pattern compiles without error yet matches nothing, not even the empty text.
  g.SetRegExp("");
  EXPECT_EQ(g.ErrorCode(), 0);
  EXPECT_FALSE(g.MatchString("", pos));
}

// Given a path, PrintRegExp writes the same listing to a file, and returns false when the file
// cannot be created.
TEST(GrepPrint, WritesTheListingToAFile) {
  TGrep g;
  g.SetRegExp("^x[ab]+.(cd)?$");
  const auto path = std::filesystem::temp_directory_path() / "vrx_grep_print.txt";
  ASSERT_TRUE(g.PrintRegExp(path.string()));
  std::ifstream in(path, std::ios::binary);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(),
            "    taBol: \n taNormal: x\n  taMult1: (set) ab\ntaAnyByte: \n"
            "   taOpti: (string) cd\n    taEol: \n");
  std::filesystem::remove(path);
  EXPECT_FALSE(g.PrintRegExp("/nonexistent-dir/x/y.txt"));
}

// ---- both engines agree --------------------------------------------------------

std::string RandomPatternSoup(std::mt19937& rng) {
  // a, b and ^ appear more than once, which weights the draw. sizeof soup - 2 is the last
  // character before the terminating zero.
  static const char soup[] = "abc.^$[]()*+?-\\^ab";
  std::uniform_int_distribution<int> len(1, 14), pick(0, sizeof soup - 2);
  std::string p;
  for (int n = len(rng); n > 0; --n) p += soup[pick(rng)];
  return p;
}

std::string RandomText(std::mt19937& rng, const char* alphabet, int maxLen) {
  std::uniform_int_distribution<int> len(0, maxLen);
  // Characters are drawn uniformly from the alphabet, and texts may be empty.
  std::uniform_int_distribution<size_t> pick(0, std::char_traits<char>::length(alphabet) - 1);
  std::string t;
  for (int n = len(rng); n > 0; --n) t += alphabet[pick(rng)];
  return t;
}

// The same tokens are searched twice. Budget -1 must never use the table, while budget 0 uses it
// except when a literal is missing from the text. Both runs must agree on found, position, end and
// every token's MatchPos.
TEST(GrepEngines, TableSearchReproducesBacktracking) {
  std::mt19937 rng(7);
  QuietGrep g;
  int compared = 0, found = 0, tableRuns = 0;
  for (int trial = 0; trial < 5000; ++trial) {
    // short texts fit one word of the table's bit rows, long ones span several
    const bool longText = trial % 5 == 4;
    std::string pattern = RandomPatternSoup(rng);
    if (longText) pattern = pattern.substr(0, 8);
    g.SetRegExp(pattern);
    const Integer n = g.NumTokens();
    if (n == 0) continue;
    std::vector<TGrepToken> a(n), b(n);
    // Separate copies are needed because MatchTokens writes MatchPos into the tokens it gets.
    for (Integer k = 0; k < n; ++k) a[k] = b[k] = g.GetRegExpToken(k + 1);
    for (int t = 0; t < 4; ++t) {
      std::string text = RandomText(rng, "abc.-", 16);
      // Repeating a in the alphabet makes runs of a twice as likely as b.
      if (longText) text = RandomText(rng, "aab", 250) + RandomText(rng, "abc.-", 50);
      const auto len = static_cast<Integer>(text.size());
      const auto r1 = detail::MatchTokens(a.data(), n, text.data(), len, -1);
      const auto r2 = detail::MatchTokens(b.data(), n, text.data(), len, 0);
      ASSERT_FALSE(r1.UsedTable);
      tableRuns += r2.UsedTable;  // not when a literal is missing from the text
      ASSERT_EQ(r1.Found, r2.Found) << g.RegExp() << " / " << text;
      ++compared;
      if (!r1.Found) continue;
      ++found;
      ASSERT_EQ(r1.Pos, r2.Pos) << g.RegExp() << " / " << text;
      ASSERT_EQ(r1.End, r2.End) << g.RegExp() << " / " << text;
      for (Integer k = 0; k < n; ++k)
        ASSERT_EQ(a[k].MatchPos, b[k].MatchPos) << g.RegExp() << " / " << text << " token " << k;
    }
  }
  // the comparison is not vacuous
  EXPECT_GT(found, compared / 10);
  EXPECT_GT(tableRuns, compared / 2);
}

// ---- cross-check against ECMAScript ----------------------------------------------

// Builds a pattern of our language and the ECMAScript pattern that means the
// same: quantifiers inside the pattern are lazy, the one that ends it greedy.
struct PatternPair {
  std::string ours, ecma;
};

// Groups become non-capturing groups in ECMAScript. Each quantifier gets a lazy ? unless it ends
// the pattern, and an element followed by $ counts as inner.
PatternPair RandomPattern(std::mt19937& rng, bool ignoreCase) {
  const std::string letters = ignoreCase ? "abAB" : "abc";
  auto pickFrom = [&](const std::string& s) {
    return s[std::uniform_int_distribution<size_t>(0, s.size() - 1)(rng)];
  };
  auto chance = [&](int percent) {
    return std::uniform_int_distribution<int>(0, 99)(rng) < percent;
  };
  auto literal = [&](std::string& ours, std::string& ecma) {
    if (chance(10)) {
      ours += "\\.";
      ecma += "\\.";
    } else {
      const char c = pickFrom(letters);
      ours += c;
      ecma += c;
    }
  };
  struct Element {
    std::string ours, ecma, quant;
  };
  std::vector<Element> elems;
  const int count = std::uniform_int_distribution<int>(1, 5)(rng);
  bool lastWasGroup = false;
  for (int i = 0; i < count; ++i) {
    Element e;
    int kind = std::uniform_int_distribution<int>(0, 3)(rng);
    if (kind == 1 && lastWasGroup) kind = 0;  // adjacent groups would merge
    switch (kind) {
      // The first n - 1 characters go in as an unquantified element and the last one becomes e, so
      // a quantifier covers one character in both languages, as the compiler's run splitting does.
      case 0: {  // literal run; a quantifier takes its last character
        const int n = std::uniform_int_distribution<int>(1, 3)(rng);
        std::string o, x;
        for (int j = 0; j < n - 1; ++j) literal(o, x);
        elems.push_back({o, x, ""});
        e = Element{};
        literal(e.ours, e.ecma);
        break;
      }
      case 1: {  // group
        const int n = std::uniform_int_distribution<int>(1, 3)(rng);
        std::string o, x;
        for (int j = 0; j < n; ++j) literal(o, x);
        e.ours = "(" + o + ")";
        e.ecma = "(?:" + x + ")";
        break;
      }
      case 2: {  // set
        const bool complement = chance(25);
        std::string members;
        if (!ignoreCase && chance(40)) {
          members = "a-b";
        } else {
          const int n = std::uniform_int_distribution<int>(1, 2)(rng);
          // A dot inside a set is a literal member in both languages.
          for (int j = 0; j < n; ++j) members += chance(15) ? '.' : pickFrom(letters);
        }
        e.ours = std::string("[") + (complement ? "^" : "") + members + "]";
        e.ecma = e.ours;
        break;
      }
      default:
        e.ours = ".";
        e.ecma = ".";
    }
    const int q = std::uniform_int_distribution<int>(0, 5)(rng);
    e.quant = q == 0 ? "*" : q == 1 ? "+" : q == 2 ? "?" : "";
    // Only an unquantified group blocks a following group, because any group that directly follows
    // another would be merged into its string.
    lastWasGroup = kind == 1 && e.quant.empty();
    elems.push_back(e);
  }
  PatternPair p;
  if (chance(20)) p.ours = p.ecma = "^";
  const bool eol = chance(20);
  for (size_t i = 0; i < elems.size(); ++i) {
    const Element& e = elems[i];
    // Only the final element, with no $ after it, keeps a greedy quantifier.
    const bool lastToken = i + 1 == elems.size() && !eol;
    p.ours += e.ours + e.quant;
    p.ecma += e.ecma + e.quant + ((!e.quant.empty() && !lastToken) ? "?" : "");
  }
  if (eol) {
    p.ours += "$";
    p.ecma += "$";
  }
  return p;
}

TEST(GrepCrossCheck, AgreesWithEcmaScriptOnRandomPatterns) {
  std::mt19937 rng(20240611);
  int agreedMatches = 0, total = 0;
  for (int trial = 0; trial < 2500; ++trial) {
    const bool ignoreCase = trial % 4 == 3;
    const PatternPair p = RandomPattern(rng, ignoreCase);
    TGrep g;
    g.SetIgnoreCase(ignoreCase);
    ASSERT_NO_THROW(g.SetRegExp(p.ours)) << p.ours;
    auto flags = std::regex::ECMAScript;
    if (ignoreCase) flags |= std::regex::icase;
    const std::regex re(p.ecma, flags);
    for (int t = 0; t < 6; ++t) {
      const std::string text = RandomText(rng, ignoreCase ? "abAB." : "abc.", 14);
      std::smatch m;
      const bool ecmaFound = std::regex_search(text, m, re);
      // we try starts 1..length only; a match found only behind the text is none
      const bool expectFound =
          ecmaFound && (m.position(0) < static_cast<long>(text.size()) || text.empty());
      Integer pos = 0;
      const bool found = g.MatchString(text, pos);
      ++total;
      ASSERT_EQ(found, expectFound) << p.ours << " ~ " << p.ecma << " on '" << text << "'";
      if (!found) continue;
      ++agreedMatches;
      // Ours reports a 1-based start and an inclusive end, so pos is ECMAScript's position + 1 and
      // the end is position + length.
      ASSERT_EQ(pos, m.position(0) + 1) << p.ours << " ~ " << p.ecma << " on '" << text << "'";
      ASSERT_EQ(g.MatchEnd(), m.position(0) + m.length(0))
          << p.ours << " ~ " << p.ecma << " on '" << text << "'";
    }
  }
  // At least a fifth of all comparisons must be matches.
  EXPECT_GT(agreedMatches, total / 5);
}

// ---- hostile patterns ------------------------------------------------------------------

struct Hostile {
  std::string pattern, text;
  bool found;
  Integer pos, end;
  bool heavy;  // plain backtracking would explode here
};

std::string Repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

TEST(GrepHostile, ExponentialBacktrackingIsCutShort) {
  // Each of these would run for hours with plain backtracking: tens of
  // quantified tokens over thousands of characters, with the one token that
  // decides never (or only at the very end) matching. The deciding token is
  // a set so that the check for missing literals does not settle it.
  const std::string as(5000, 'a');
  // a? fifty times then ab on 5000 a's and b: the match must end at the b at 5001 after at most 51
  // a's, so the earliest start is 5001 - 51 = 4950. Cases not marked heavy finish within the
  // budget.
  const Hostile cases[] = {
      {Repeat("a*", 40) + "[b]", as, false, 0, 0, true},
      {"a" + Repeat("a*", 40) + "b", "b" + as, false, 0, 0, true},
      {Repeat("a*", 40) + "b", as + "b", true, 1, 5001, false},
      {Repeat("a?", 50) + "[b]", as, false, 0, 0, true},
      {Repeat("a?", 50) + "ab", as + "b", true, 4950, 5001, true},
      {Repeat(".*", 30) + "[x]", Repeat("abcdefghij", 1000), false, 0, 0, true},
      {Repeat("(ab)*a?", 20) + "[c]", Repeat("ab", 3000), false, 0, 0, true},
      {Repeat("[ab]+b?", 25) + "$", Repeat("ab", 2000) + "c", false, 0, 0, true},
      {"^" + Repeat("a+", 40) + "[b]", as, false, 0, 0, true},
      {"^" + Repeat("a+", 40) + "$", as, true, 1, 5000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern.substr(0, 40));
    TGrep g;
    g.SetRegExp(c.pattern);
    Integer pos = 0;
    EXPECT_EQ(g.MatchString(c.text, pos), c.found);
    if (c.found) {
      EXPECT_EQ(pos, c.pos);
      EXPECT_EQ(g.MatchEnd(), c.end);
    }
    // the backtracking budget was spent and the table search took over
    std::vector<TGrepToken> tk(g.NumTokens());
    for (Integer k = 0; k < g.NumTokens(); ++k) tk[k] = g.GetRegExpToken(k + 1);
    // The tokens are run again with the default budget for this pattern and text, to see which
    // engine decided.
    const auto r = detail::MatchTokens(
        tk.data(), g.NumTokens(), c.text.data(), static_cast<Integer>(c.text.size()),
        detail::DefaultStepBudget(g.NumTokens(), static_cast<Integer>(c.text.size())));
    EXPECT_EQ(r.UsedTable, c.heavy);
    EXPECT_EQ(r.Found, c.found);
  }
}

}  // namespace
}  // namespace vrx::datastruct
