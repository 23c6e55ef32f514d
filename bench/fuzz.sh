#!/usr/bin/env bash
# Runs every fuzz target for SECONDS (default 600) starting from its committed seed corpus, and prints, per
# target, the inputs executed, the size of the corpus it grew and the crashes found. New inputs go to
# build/fuzz/corpus, the inputs that crashed the last run to build/fuzz/crashes; a crash fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
seeds=$root/backend/fuzz/corpus
out=$root/build/fuzz

"$root/scripts/build.sh" fuzz >/dev/null
printf '%-20s %12s %8s %8s\n' target executions corpus crashes
failed=0
for seed_dir in "$seeds"/*/; do
  name=$(basename "$seed_dir")
  rm -rf "$out/crashes/$name"
  mkdir -p "$out/corpus/$name" "$out/crashes/$name"
  log=$out/fuzz_$name.log
  # A single input that runs for 10 s counts as a hang, and a hang as a crash.
  status=0
  "$out/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$out/crashes/$name/" "$out/corpus/$name" "$seed_dir" >"$log" 2>&1 || status=$?
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  corpus=$(find "$out/corpus/$name" -type f | wc -l)
  crashes=$(find "$out/crashes/$name" -type f | wc -l)
  [[ $status -eq 0 ]] || crashes=$((crashes > 0 ? crashes : 1))
  printf '%-20s %12s %8s %8s\n' "$name" "${executions:-0}" "$corpus" "$crashes"
  if [[ $crashes -gt 0 ]]; then
    failed=1
    grep -m1 -A12 'ERROR\|==ERROR\|deadly signal' "$log" >&2 || tail -20 "$log" >&2
  fi
done
exit $failed
