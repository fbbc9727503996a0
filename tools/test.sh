#!/usr/bin/env bash
# The whole test run, from a fresh Debian 12 machine: installs what is missing, builds the test
# configuration (gcc, AddressSanitizer + UndefinedBehaviorSanitizer, warnings as errors), builds the
# benchmarks (not run), builds the fuzz targets with clang and gives each a short smoke run on its
# seed corpus, then runs every CTest suite. Beside the builds it checks that the demo's writers
# (tools/demo/) give exactly the committed demo/. Both builds keep only line tables for debugging:
# enough for the sanitizers' and fuzzers' reports, at a fraction of the cost of full debug information.
# The test build links the engine and the game as shared libraries, held once for its forty programs.
#   FUZZ_SECONDS   length of each fuzz smoke run (default 5)
#   JOBS           parallel build jobs, fuzz runs and test processes (default: all cores)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

"$root/tools/install-deps.sh" run test

jobs="${JOBS:-$(nproc)}"
fuzz_seconds="${FUZZ_SECONDS:-5}"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# One core's work for a few minutes: it runs beside the builds and is waited for at the end.
echo "== demo check (in the background)"
(python3 -m tools.demo --check >"$scratch/demo-check.log" 2>&1; echo $? >"$scratch/demo-check.status") &

echo "== configure and build the test configuration"
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG=-g1 \
  -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DVEXO_SANITIZE=ON -DVEXO_WERROR=ON -DVEXO_BENCH=ON \
  -DVEXO_SHARED_LIBS=ON >/dev/null
cmake --build build-test -j "$jobs"

echo "== configure and build the fuzz targets"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
  -DVEXO_FUZZ=ON -DVEXO_WERROR=ON >/dev/null
cmake --build build-fuzz -j "$jobs"

echo "== fuzz smoke runs (${fuzz_seconds}s each, ${jobs} at a time)"
# One smoke run; its exit status goes to <name>.status beside its log.
fuzz_one() {
  local target="$1" name
  name="$(basename "$target")"
  mkdir -p "$scratch/$name"
  local corpus=("$scratch/$name")
  [ -d "fuzz/corpus/$name" ] && corpus+=("fuzz/corpus/$name")
  local status=0
  "$target" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$scratch/$name-" "${corpus[@]}" >"$scratch/$name.log" 2>&1 || status=$?
  echo "$status" >"$scratch/$name.status"
}
targets=()
for target in build-fuzz/fuzz/fuzz_*; do
  if [ -x "$target" ]; then
    targets+=("$target")
  fi
done
running=0
for target in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  fuzz_one "$target" &
  running=$((running + 1))
done
wait
fuzz_failed=()
fuzz_passed=0
for target in "${targets[@]}"; do
  name="$(basename "$target")"
  if [ "$(cat "$scratch/$name.status" 2>/dev/null)" = 0 ]; then
    fuzz_passed=$((fuzz_passed + 1))
    echo "fuzz $name: ok ($(grep -c '' "$scratch/$name.log") log lines)"
  else
    fuzz_failed+=("$name")
    echo "fuzz $name: FAILED"
    tail -n 40 "$scratch/$name.log"
  fi
done
echo "fuzz: ${fuzz_passed} targets clean, ${#fuzz_failed[@]} failed"

echo "== unit tests"
status=0
(cd build-test && ctest -j "$jobs" --output-on-failure --timeout 300) || status=$?
if [ ${#fuzz_failed[@]} -ne 0 ]; then
  echo "fuzz targets failed: ${fuzz_failed[*]}"
  status=1
fi
echo "== demo check"
wait
cat "$scratch/demo-check.log"
[ "$(cat "$scratch/demo-check.status" 2>/dev/null)" = 0 ] || status=1
exit "$status"
