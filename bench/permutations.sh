#!/bin/sh
# Times the bundled example's permutation test: seconds per permutation with one thread
# and with every hardware thread, as medians over several runs, the time of a run without
# permutations subtracted. When R/qtl is installed (Debian: r-cran-qtl), R/qtl's
# Haley-Knott scan (the same model, in closed form) is timed beside it on the same data
# (bench/peer/rqtl_perm.R), on one and on two cores, as medians of the same number of runs.
# Usage: sh bench/permutations.sh [PERMUTATIONS] [RUNS] [STEP]
set -e
nperm=${1:-10}
runs=${2:-5}
step=${3:-1}
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-bench"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DLODSCAN_TESTS=OFF -DLODSCAN_BENCH=ON > /dev/null
cmake --build "$build" -j2 > /dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/examples/hyper/lodscan.par" "$root/examples/hyper/hyper.dat" "$root/examples/hyper/hyper.prm" "$work/"
cd "$work"

# Median wall seconds of `runs` runs of the program with the given answers and thread count.
median_seconds() {
  answers=$1
  threads=$2
  i=0
  while [ "$i" -lt "$runs" ]; do
    start=$(date +%s.%N)
    printf "$answers" | LODSCAN_THREADS=$threads "$build/src/lodscan" > /dev/null
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f\n", b - a }'
    i=$((i + 1))
  done | sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

all=$(nproc)
echo "bundled example, step $step cM, $nperm permutations, median of $runs runs"
for threads in 1 "$all"; do
  scan=$(median_seconds "$step\n0\n" "$threads")
  perm=$(median_seconds "$step\n$nperm\n" "$threads")
  per=$(awk -v p="$perm" -v s="$scan" -v n="$nperm" 'BEGIN { printf "%.6f", (p - s) / n }')
  printf '%s thread(s): run without permutations %.3f s, with %s: %.3f s, per permutation %.5f s\n' \
    "$threads" "$scan" "$nperm" "$perm" "$per"
done

if command -v Rscript > /dev/null 2>&1 && Rscript -e 'suppressMessages(library(qtl))' > /dev/null 2>&1; then
  for cores in 1 2; do
    i=0
    per=$(while [ "$i" -lt "$runs" ]; do
      Rscript "$root/bench/peer/rqtl_perm.R" "$nperm" "$cores" hk 2> /dev/null | tail -1
      i=$((i + 1))
    done | sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
    printf 'R/qtl scanone(method = "hk"), %s core(s), same data, step 1 cM: per permutation %.5f s\n' "$cores" "$per"
  done
else
  echo "R/qtl not installed (apt-get install r-cran-qtl): no peer figures"
fi
