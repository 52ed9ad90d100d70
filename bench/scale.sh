#!/bin/sh
# Times lodscan at today's sizes, with one thread and with every hardware thread: the scan
# without permutations, the seconds per permutation (a run of N permutations less a run of
# one, divided by N - 1), the permutation test's set-up (the tables of its bounds, made
# once: the run of one permutation less the scan and one permutation) and the peak memory
# (/usr/bin/time -v), as medians of several runs, at a scan step of 1 cM, for
#   a) the bundled example (250 individuals, 93 markers on 7 groups),
#   b) 1,000 individuals x 2,000 markers on 20 groups of 100 cM,
#   c) 5,000 individuals x 5,000 markers on 20 groups of 100 cM,
#   d) 9,999 individuals x 9,999 markers on 20 groups of 100 cM (the scan only).
# The crosses are synthetic (bench/make_cross.cpp), seeded, 5% of calls missing, one gene.
# When R/qtl is installed (Debian: r-cran-qtl), case b also times R/qtl's Haley-Knott scan on
# the same cross (its CSV, bench/peer/rqtl_csv_perm.R) beside lodscan's permutations.
# Takes some minutes; not part of CI. Usage: sh bench/scale.sh [RUNS] [CASES]
# (CASES: a subset of "a b c d").
set -e
runs=${1:-3}
cases=${2:-"a b c d"}
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-bench"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DLODSCAN_TESTS=OFF > /dev/null
cmake --build "$build" -j2 > /dev/null
lodscan="$build/src/lodscan"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median() {
  sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# One run in folder $1 with answers $2 and $3 threads: prints "seconds peak-kB".
one_run() {
  (cd "$1" && printf "$2" | LODSCAN_THREADS=$3 /usr/bin/time -f "%e %M" -o "$work/time.txt" "$lodscan" > /dev/null)
  cat "$work/time.txt"
}

# Median seconds and median peak memory (MB) of `runs` runs.
timed() {
  i=0
  : > "$work/runs.txt"
  while [ "$i" -lt "$runs" ]; do
    one_run "$1" "$2" "$3" >> "$work/runs.txt"
    i=$((i + 1))
  done
  seconds=$(awk '{ print $1 }' "$work/runs.txt" | median)
  peak=$(awk '{ print $2 / 1024 }' "$work/runs.txt" | median)
  echo "$seconds $peak"
}

report() {
  name=$1
  folder=$2
  nperm=$3
  for threads in 1 "$(nproc)"; do
    set -- $(timed "$folder" "1\n0\n" "$threads")
    scan=$1
    peak=$2
    if [ "$nperm" -gt 1 ]; then
      set -- $(timed "$folder" "1\n1\n" "$threads")
      one=$1
      set -- $(timed "$folder" "1\n$nperm\n" "$threads")
      per=$(awk -v p="$1" -v o="$one" -v n="$nperm" 'BEGIN { printf "%.6f", (p - o) / (n - 1) }')
      setup=$(awk -v o="$one" -v s="$scan" -v q="$per" 'BEGIN { printf "%.2f", o - s - q }')
      printf '%s, %s thread(s): scan %.2f s, peak %.0f MB; %s permutations %.2f s (peak %.0f MB): set-up %s s, %s s per permutation\n' \
        "$name" "$threads" "$scan" "$peak" "$nperm" "$1" "$2" "$setup" "$per"
    else
      printf '%s, %s thread(s): scan %.2f s, peak %.0f MB\n' "$name" "$threads" "$scan" "$peak"
    fi
  done
}

# R/qtl's Haley-Knott permutations on the cross's CSV, one core, median of the runs.
peer() {
  if ! command -v Rscript > /dev/null 2>&1 || ! Rscript -e 'suppressMessages(library(qtl))' > /dev/null 2>&1; then
    echo "$1: R/qtl not installed (apt-get install r-cran-qtl): no peer figures"
    return
  fi
  i=0
  per=$(while [ "$i" -lt "$runs" ]; do
    Rscript "$root/bench/peer/rqtl_csv_perm.R" "$2/cross.csv" "$3" 1 hk 2> /dev/null | tail -1
    i=$((i + 1))
  done | median)
  printf '%s, R/qtl scanone(method = "hk"), 1 core, same cross: %.4f s per permutation\n' "$1" "$per"
}

make_cross() {
  "$build/bench/lodscan-make-cross" --individuals "$2" --markers "$3" --groups 20 --length 100 --missing 0.05 \
    --seed 18 "$work/$1"
}

echo "median of $runs runs, step 1 cM, $(nproc) hardware threads"
for c in $cases; do
  case $c in
    a)
      mkdir "$work/a"
      cp "$root/examples/hyper/lodscan.par" "$root/examples/hyper/hyper.dat" "$root/examples/hyper/hyper.prm" "$work/a/"
      report "a) example 250 x 93" "$work/a" 2000 ;;
    b) make_cross b 1000 2000 && report "b) 1000 x 2000" "$work/b" 400 && peer "b) 1000 x 2000" "$work/b" 20 ;;
    c) make_cross c 5000 5000 && report "c) 5000 x 5000" "$work/c" 200 ;;
    d) make_cross d 9999 9999 && report "d) 9999 x 9999" "$work/d" 0 ;;
  esac
done
