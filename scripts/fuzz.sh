#!/usr/bin/env bash
# Runs every fuzz target for a while: scripts/fuzz.sh [seconds per target] [target...]
#                  or shows the executions so far: scripts/fuzz.sh --totals
#      or keeps what the runs found in the seeds: scripts/fuzz.sh --keep [target...]
# With FUZZ_RUNS=n in the environment a target also stops after n executions.
# Builds with clang and libFuzzer in build-fuzz, one core. New inputs go to
# build-fuzz/corpus/<target> (seeded from fuzz/corpus/<target>); crashes to
# build-fuzz/findings/<target>. Add findings worth keeping to fuzz/corpus.
# Every run adds a line to fuzz/record.tsv, so the depth each reader has
# been fuzzed to adds up over the project's life: commit it with the work.
set -euo pipefail
cd "$(dirname "$0")/.."
record=fuzz/record.tsv
goal=10000000
if [ "${1:-}" = --totals ]; then
  # Executions per target (targets never run show 0), fewest first.
  for src in fuzz/*.cpp; do
    name=$(basename "$src" .cpp)
    [ "$name" = replay_main ] || printf '%s\t0\t0\n' "$name"
  done | cat - <(tail -n +2 "$record" | cut -f3-5) |
    awk -F'\t' -v goal=$goal '{ runs[$1] += $3; secs[$1] += $2 }
      END { for (t in runs) printf "%-22s %12d executions %8d s  %s\n", t, runs[t], secs[t],
                                   (runs[t] >= goal ? "reached" : "short of " goal) }' | sort -k2,2n
  exit 0
fi
keep=false
if [ "${1:-}" = --keep ]; then
  keep=true
  shift
else
  seconds=${1:-60}
  shift || true
  if ! [ "$seconds" -ge 1 ] 2>/dev/null; then
    echo "usage: scripts/fuzz.sh [seconds per target, at least 1] [target...]" >&2
    exit 2
  fi
fi
# Runs started together (one per core) take turns at the build: two cmake
# runs on one tree at once break its configuration.
mkdir -p build-fuzz
exec 9>build-fuzz/.build.lock
flock 9
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVRX_BUILD_FUZZ=ON -DVRX_BUILD_GALLERY=OFF >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in fuzz/*.cpp; do
    name=$(basename "$src" .cpp)
    [ "$name" = replay_main ] || targets+=("$name")
  done
fi
cmake --build build-fuzz -j1 --target "${targets[@]/#/fuzz_}"
exec 9>&-  # releases the lock, and no fuzzer inherits it
# The dictionary of a target: fuzz/dicts/<target>.dict, else by its family.
dict_for() {
  case "$1" in
    chem_*) echo fuzz/dicts/mol.dict ;;
    gui_molform_parse) echo fuzz/dicts/form.dict ;;
    grep_pattern) echo fuzz/dicts/grep.dict ;;
    gui_ntabed_load) echo fuzz/dicts/ntabed.dict ;;
    gui_reportlist_load) echo fuzz/dicts/replist.dict ;;
    *) [ -f "fuzz/dicts/$1.dict" ] && echo "fuzz/dicts/$1.dict" ;;
  esac
}
export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS=suppressions=$PWD/fuzz/lsan.supp
# Recording where each block was allocated took up to a fifth of a run:
# the fast unwinder follows garbage through the frames of libraries built
# without frame pointers. Two frames (the allocator and its caller) are
# enough for the leak suppressions to recognise the font library's blocks;
# with one, the leak checker reports nothing at all. Replaying a finding
# through the ordinary test build gives whole stacks.
export ASAN_OPTIONS=${ASAN_OPTIONS:-malloc_context_size=2}
if $keep; then
  # Inputs of the working corpus that reach code the seeds do not are
  # added to the seeds, so a fresh checkout starts where the runs ended and
  # the replay tests run them too. Edges only: counting how often each is
  # taken kept five times as many files, which a run soon finds again.
  for name in "${targets[@]}"; do
    [ -d "build-fuzz/corpus/$name" ] || continue
    before=$(ls "fuzz/corpus/$name" | wc -l)
    "build-fuzz/fuzz/fuzz_$name" -merge=1 -use_counters=0 -rss_limit_mb=4096 -timeout=10 "fuzz/corpus/$name" \
      "build-fuzz/corpus/$name" >"build-fuzz/$name.merge.log" 2>&1
    echo "$name: $(($(ls "fuzz/corpus/$name" | wc -l) - before)) inputs added to fuzz/corpus/$name"
  done
  exit 0
fi
[ -f "$record" ] || printf 'date\tcommit\ttarget\tseconds\texecutions\tresult\n' >"$record"
commit=$(git rev-parse --short HEAD 2>/dev/null || echo unknown)
for name in "${targets[@]}"; do
  work=build-fuzz/corpus/$name findings=build-fuzz/findings/$name
  mkdir -p "$work" "$findings"
  dict=$(dict_for "$name" || true)
  # Each run keeps its own log: two runs of one target on the two cores
  # must not write into one file and count each other's executions.
  log=build-fuzz/$name.$$.log
  result=clean start=$SECONDS
  # One process rereads no corpus but its own, so -reload=0.
  "build-fuzz/fuzz/fuzz_$name" "$work" "fuzz/corpus/$name" ${dict:+-dict=$dict} \
    -max_total_time="$seconds" -rss_limit_mb=4096 -timeout=10 -reload=0 ${FUZZ_RUNS:+-runs=$FUZZ_RUNS} -print_final_stats=1 \
    -artifact_prefix="$findings/" >"$log" 2>&1 || result=finding
  # A run stopped by an interrupt (kill -INT) ends early but found nothing.
  if [ $result = finding ] && grep -a -q 'libFuzzer: run interrupted' "$log"; then result=clean; fi
  [ $result = finding ] && echo "$name: FINDING, see $log"
  # -a: with a stray binary byte in the log grep would print "binary file
  # matches" in place of the count.
  runs=$(grep -a -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
  took=$((SECONDS - start > 0 ? SECONDS - start : 1))
  printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$(date -u +%F)" "$commit" "$name" "$took" "$runs" "$result" \
    >>"$record"
  echo "$name: $runs executions in ${took}s ($((runs / took))/s)${dict:+, dictionary $dict}"
done
