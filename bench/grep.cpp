// TGrep::MatchString beside std::regex (ECMAScript) and RE2 on the same
// 10 MB of text lines with patterns that mean the same in all three, and
// TGrep alone on hostile pattern families.
#include <benchmark/benchmark.h>
#include <re2/re2.h>

#include <cstdio>
#include <map>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "vrx/datastruct/Grep.h"

using vrx::datastruct::Integer;
using vrx::datastruct::TGrep;

namespace {

// Our quantifiers inside a pattern take the fewest repetitions, the last one
// the most: the equivalents use lazy quantifiers except at the end.
struct PatternSet {
  // The name is joined to an engine prefix, as in "ours/literal", and the result table looks rows
  // up by that name.
  const char* name;
  const char* ours;
  // These are the same patterns for std::regex and RE2, using lazy quantifiers and (?:) so that
  // the match start and length agree with ours.
  const char* ecma;
  // The flag is applied to all three engines: SetIgnoreCase, the icase flag, and RE2's
  // case-sensitive option turned off.
  bool ignoreCase;
};

// Take "anchored" on "warn id=1 id=2": ours ends at the first "id=", as does .*?. A greedy .*
// would reach the second one and the checksums would differ.
const PatternSet kPatterns[] = {
    {"literal", "timeout", "timeout", false},
    {"number", "[0-9]+\\.[0-9]+", "[0-9]+?\\.[0-9]+", false},
    {"anchored", "^warn.*id=", "^warn.*?id=", false},
    {"group", "user[0-9]*@(host)", "user[0-9]*?@(?:host)", false},
    {"icase", "ERROR [a-z]+", "ERROR [a-z]+", true},
};

const std::vector<std::string>& Lines() {
  // The text is built once with seed 1 and shared by every engine and pattern.
  static const std::vector<std::string> lines = [] {
    static const char* const words[] = {
        "alpha", "beta", "gamma", "delta", "warn", "info", "error", "ERROR", "timeout",
        "user",  "host", "id=",   "disk",  "net",  "proc", "queue", "retry", "ok"};
    std::mt19937 rng(1);
    // kind runs from 0 to 9. Values 0, 1 and 2 give a decimal number, a user address and an
    // integer; 3 to 9 give a listed word, 70% of the time.
    std::uniform_int_distribution<int> wordCount(5, 16), word(0, std::size(words) - 1), kind(0, 9),
        num(0, 99999);
    std::vector<std::string> out;
    size_t bytes = 0;
    while (bytes < 10u * 1000 * 1000) {
      std::string line;
      for (int w = wordCount(rng); w > 0; --w) {
        if (!line.empty()) line += ' ';
        switch (kind(rng)) {
          case 0:
            // This produces tokens such as "12345.67". The fraction is 0 to 99, written without
            // leading zeros.
            line += std::to_string(num(rng)) + "." + std::to_string(num(rng) % 100);
            break;
          case 1:
            // This produces tokens such as "user42@host", which the "group" pattern is built to
            // find.
            line += "user" + std::to_string(num(rng) % 1000) + "@host";
            break;
          case 2:
            line += std::to_string(num(rng));
            break;
          default:
            line += words[word(rng)];
        }
      }
      // The +1 counts a line break that is never stored. Generation stops once the lines would
      // fill 10,000,000 bytes as text.
      bytes += line.size() + 1;
      out.push_back(std::move(line));
    }
    return out;
  }();
  return lines;
}

void Record(benchmark::State& state, int64_t matches) {
  const double lines = static_cast<double>(Lines().size());
  // kIsRate divides the total line count over all iterations by the elapsed time, giving lines per
  // second.
  state.counters["lines/s"] = benchmark::Counter(lines * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
  // "matches" holds a checksum of match positions from the last iteration, not a count of matching
  // lines.
  state.counters["matches"] = static_cast<double>(matches);
}

// Keeps lines/s and the match checksum of every run for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  struct Result {
    double rate = 0, checksum = 0;
  };
  std::map<std::string, Result> results;

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs) {
      auto rate = r.counters.find("lines/s");
      auto sum = r.counters.find("matches");
      // Only the pattern benchmarks set both counters, so the hostile runs never enter results.
      // The key is the registered name, for example "re2/icase".
      if (rate != r.counters.end() && sum != r.counters.end())
        results[r.run_name.function_name] = {rate->second.value, sum->second.value};
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

void BM_TGrep(benchmark::State& state, const PatternSet& p) {
  TGrep g;
  g.SetIgnoreCase(p.ignoreCase);
  g.SetRegExp(p.ours);
  int64_t matches = 0;
  for (auto _ : state) {
    matches = 0;
    for (const auto& line : Lines()) {
      // pos starts at 0 for each line, and MatchString writes the found position into it.
      Integer pos = 0;
      // The other engines add (start+1) + (start+length) for each matching line. The sums
      // therefore agree when pos is the 0-based start plus one and MatchEnd is the 0-based start
      // plus the length. For "timeout" at offset 4, each engine adds 5 + 11 = 16.
      if (g.MatchString(line, pos)) matches += pos + g.MatchEnd();
    }
    benchmark::DoNotOptimize(matches);
  }
  Record(state, matches);
}

void BM_StdRegex(benchmark::State& state, const PatternSet& p) {
  auto flags = std::regex::ECMAScript;
  if (p.ignoreCase) flags |= std::regex::icase;
  // The pattern is compiled once, outside the timed loop.
  const std::regex re(p.ecma, flags);
  int64_t matches = 0;
  for (auto _ : state) {
    matches = 0;
    for (const auto& line : Lines()) {
      std::smatch m;
      if (std::regex_search(line, m, re))
        matches += (m.position(0) + 1) + (m.position(0) + m.length(0));
    }
    benchmark::DoNotOptimize(matches);
  }
  Record(state, matches);
}

void BM_RE2(benchmark::State& state, const PatternSet& p) {
  RE2::Options opt;
  opt.set_case_sensitive(!p.ignoreCase);
  // Latin-1 makes RE2 treat each byte as one character, with no UTF-8 decoding.
  opt.set_encoding(RE2::Options::EncodingLatin1);
  const RE2 re(p.ecma, opt);
  int64_t matches = 0;
  for (auto _ : state) {
    matches = 0;
    for (const auto& line : Lines()) {
      re2::StringPiece m;
      // This is an unanchored search over the whole line. Asking for one submatch returns only the
      // overall match in m.
      if (re.Match(line, 0, line.size(), RE2::UNANCHORED, &m, 1)) {
        // The 0-based start is the offset of m inside the line.
        const auto start = static_cast<int64_t>(m.data() - line.data());
        matches += (start + 1) + (start + static_cast<int64_t>(m.size()));
      }
    }
    benchmark::DoNotOptimize(matches);
  }
  Record(state, matches);
}

// ---- hostile families -----------------------------------------------------

std::string Repeat(const std::string& s, int n) {
  std::string r;
  // For example, Repeat("a*", 3) gives "a*a*a*".
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

// A run of quantified single characters before a character that never comes.
// The missing character is written as a set so that the check for missing
// literals cannot settle the search before it starts.
void BM_HostileRun(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  TGrep g;
  g.SetRegExp(Repeat("a*", 30) + "[b]");
  // The text holds no b, so every start position fails. Only how TGrep copes with thirty adjacent
  // stars decides the time.
  const std::string text(n, 'a');
  for (auto _ : state) {
    Integer pos = 0;
    benchmark::DoNotOptimize(g.MatchString(text, pos));
  }
}

// Optional groups interleaved with optional characters, then a miss.
void BM_HostileOptionalGroups(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  TGrep g;
  g.SetRegExp(Repeat("(ab)?a?", 25) + "[c]");
  // For even n the text is exactly n characters, and it never contains c.
  std::string text = Repeat("ab", static_cast<int>(n / 2));
  for (auto _ : state) {
    Integer pos = 0;
    benchmark::DoNotOptimize(g.MatchString(text, pos));
  }
}

// Any-character runs before a missing character.
void BM_HostileAnyRuns(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  TGrep g;
  g.SetRegExp(Repeat(".*", 30) + "[x]");
  std::string text;
  // The text cycles through the letters a to t, so x never appears.
  for (size_t i = 0; i < n; ++i) text += static_cast<char>('a' + i % 20);
  for (auto _ : state) {
    Integer pos = 0;
    benchmark::DoNotOptimize(g.MatchString(text, pos));
  }
}

// Optional characters that must be used up almost completely: the match
// starts 50 characters before the end of the text.
void BM_HostileLateMatch(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  TGrep g;
  g.SetRegExp(Repeat("a?", 50) + "ab");
  // For n = 30 the match begins at offset 0, since 29 optional a's, then a, then b cover the text.
  // The smallest case therefore times a hit found at once.
  const std::string text = std::string(n, 'a') + "b";
  for (auto _ : state) {
    Integer pos = 0;
    benchmark::DoNotOptimize(g.MatchString(text, pos));
  }
}

// The same runs, but the missing character does occur, before the runs:
// nothing short-cuts the search, the whole table is built.
void BM_HostileRunEarlyB(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  TGrep g;
  g.SetRegExp("x" + Repeat("a*", 30) + "b");
  // The only b sits before the x, and every match must begin at an x.
  const std::string text = "bx" + std::string(n, 'a');
  for (auto _ : state) {
    Integer pos = 0;
    benchmark::DoNotOptimize(g.MatchString(text, pos));
  }
}

// Repeated groups (two-character units) with optional characters between.
void BM_HostileRepeatedGroups(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  TGrep g;
  g.SetRegExp("x" + Repeat("(ab)*a?", 20) + "c");
  // The c sits at offset 0, before the x that every match must begin at.
  const std::string text = "cx" + Repeat("ab", static_cast<int>(n / 2));
  for (auto _ : state) {
    Integer pos = 0;
    benchmark::DoNotOptimize(g.MatchString(text, pos));
  }
}

}  // namespace

int main(int argc, char** argv) {
  for (const auto& p : kPatterns) {
    // Each pattern is registered once per engine under "engine/pattern", the names the table below
    // looks up.
    benchmark::RegisterBenchmark((std::string("ours/") + p.name).c_str(), BM_TGrep, p)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.5);
    benchmark::RegisterBenchmark((std::string("std::regex/") + p.name).c_str(), BM_StdRegex, p)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark((std::string("re2/") + p.name).c_str(), BM_RE2, p)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.5);
  }
  // Collecting the six registrations in one list lets the same sizes and unit apply to all of
  // them.
  for (auto* b :
       {benchmark::RegisterBenchmark("hostile/run_a*x30_[b]", BM_HostileRun),
        benchmark::RegisterBenchmark("hostile/optional_groups_x25_[c]", BM_HostileOptionalGroups),
        benchmark::RegisterBenchmark("hostile/any_runs_x30_[x]", BM_HostileAnyRuns),
        benchmark::RegisterBenchmark("hostile/late_match_a?x50_ab", BM_HostileLateMatch),
        benchmark::RegisterBenchmark("hostile/x_run_a*x30_b_after_b", BM_HostileRunEarlyB),
        benchmark::RegisterBenchmark("hostile/x_groups_(ab)*a?x20_c_after_c",
                                     BM_HostileRepeatedGroups)})
    b->Arg(30)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
  // Initialize reads flags such as --benchmark_filter, which then select among the benchmarks
  // already registered.
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The table is printed after Shutdown, from values the reporter already holds.
  benchmark::Shutdown();

  std::printf("\n%zu lines, 10 MB\n%-10s %14s %14s %14s %10s %10s  %s\n", Lines().size(), "pattern",
              "ours lines/s", "std lines/s", "re2 lines/s", "ours/std", "ours/re2", "same matches");
  for (const auto& p : kPatterns) {
    const auto& r = reporter.results;
    auto get = [&](const char* engine) {
      auto it = r.find(std::string(engine) + "/" + p.name);
      // An engine that did not run, for example one that was filtered out, yields a Result with
      // rate and checksum 0.
      return it == r.end() ? RatioReporter::Result{} : it->second;
    };
    const auto ours = get("ours"), std = get("std::regex"), re2 = get("re2");
    // A pattern is skipped if ours did not run. A ratio column shows 0.0 when the other engine's
    // rate is 0.
    if (ours.rate == 0) continue;
    std::printf("%-10s %14.0f %14.0f %14.0f %10.1f %10.2f  %s\n", p.name, ours.rate, std.rate,
                re2.rate, std.rate > 0 ? ours.rate / std.rate : 0.0,
                re2.rate > 0 ? ours.rate / re2.rate : 0.0,
                (ours.checksum == std.checksum && ours.checksum == re2.checksum) ? "yes" : "NO");
  }
  return 0;
}
