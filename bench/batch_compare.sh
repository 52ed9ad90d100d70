#!/bin/sh
# Seconds per permutation of lodscan beside a batch Haley-Knott program (one that puts all
# permutations of a batch into one BLAS matrix product), both on one thread, in one sitting:
# the runs interleaved (lodscan, batch program, lodscan, ...), CPU seconds of whole processes
# (user + sys), medians over RUNS, the median of a run without permutations subtracted.
# lodscan is also timed with 100 permutations, per permutation against its long run.
#   a) the bundled example (needs DAT_TO_CSV, a script that writes a data file as the batch
#      program's CSV: DAT_TO_CSV hyper.dat > cross.csv),
#   b) 1,000 individuals x 2,000 markers, c) 5,000 x 5,000 (bench/scale.sh's crosses, whose
#      CSV lodscan-make-cross writes too).
# The batch program is given as BATCH (built) or BATCH_SOURCE (one C++ file, built here against
# OpenBLAS); it is run as `BATCH cross.csv --threads 1 [--perm N]` and prints one line with
# "MAX.LOD=" per permutation. Nothing is timed without it. With OpenBLAS 0.3.21 on processors
# it does not know, OPENBLAS_CORETYPE (e.g. SkylakeX) applies to both programs alike.
# Needs python3 (to read the runs' CPU time). Takes some minutes; not part of CI. Usage: BATCH=... sh bench/batch_compare.sh [RUNS] [CASES]
set -e
runs=${1:-5}
cases=${2:-"a b c"}
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-bench"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -z "${BATCH:-}" ] && [ -n "${BATCH_SOURCE:-}" ]; then
  inc=/usr/include/x86_64-linux-gnu/openblas-pthread
  [ -f "$inc/cblas.h" ] || inc=$(dirname "$(find /usr/include -name cblas.h | head -1)")
  g++ -O3 -march=native -std=c++17 "$BATCH_SOURCE" -o "$work/batch" -I"$inc" -lopenblas
  BATCH=$work/batch
fi
if [ -z "${BATCH:-}" ] || [ ! -x "$BATCH" ]; then
  echo "batch_compare.sh: no batch program (set BATCH or BATCH_SOURCE): nothing to compare"
  exit 0
fi
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DLODSCAN_TESTS=OFF > /dev/null
cmake --build "$build" -j2 --target lodscan lodscan-make-cross > /dev/null
lodscan="$build/src/lodscan"
log=$work/times.txt
: > "$log"

# CPU seconds (user + sys, to the microsecond) of one command run in folder $1.
cpu() {
  dir=$1
  shift
  ( cd "$dir" && python3 -c '
import resource, subprocess, sys
subprocess.run(sys.argv[1:], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
r = resource.getrusage(resource.RUSAGE_CHILDREN)
print("%.6f" % (r.ru_utime + r.ru_stime))' "$@" )
}

prepare() {
  case $1 in
    a)
      [ -n "${DAT_TO_CSV:-}" ] || { echo "a) the example: no DAT_TO_CSV, left out"; return 1; }
      mkdir -p "$work/a"
      cp "$root/examples/hyper/lodscan.par" "$root/examples/hyper/hyper.dat" "$root/examples/hyper/hyper.prm" "$work/a/"
      case $DAT_TO_CSV in
        *.py) python3 "$DAT_TO_CSV" "$work/a/hyper.dat" > "$work/a/cross.csv" ;;
        *) "$DAT_TO_CSV" "$work/a/hyper.dat" > "$work/a/cross.csv" ;;
      esac ;;
    b) "$build/bench/lodscan-make-cross" --individuals 1000 --markers 2000 --groups 20 --length 100 --missing 0.05 \
         --seed 18 "$work/b" ;;
    c) "$build/bench/lodscan-make-cross" --individuals 5000 --markers 5000 --groups 20 --length 100 --missing 0.05 \
         --seed 18 "$work/c" ;;
  esac
}

# Permutations per run: lodscan's long run, and the batch program's.
long_of() { case $1 in a) echo 3000 ;; b) echo 2000 ;; c) echo 400 ;; esac; }
batch_of() { case $1 in a) echo 100000 ;; b) echo 20000 ;; c) echo 4000 ;; esac; }

echo "one thread each, medians of $runs interleaved runs, CPU seconds, OPENBLAS_CORETYPE=${OPENBLAS_CORETYPE:-unset}"
for c in $cases; do
  prepare "$c" || continue
  dir=$work/$c
  long=$(long_of "$c")
  many=$(batch_of "$c")
  r=0
  while [ "$r" -lt "$runs" ]; do
    echo "$c lodscan 0 $(cpu "$dir" env LODSCAN_THREADS=1 "$lodscan" --step 1 --permutations 0)" >> "$log"
    echo "$c batch 0 $(cpu "$dir" "$BATCH" cross.csv --threads 1)" >> "$log"
    echo "$c lodscan 100 $(cpu "$dir" env LODSCAN_THREADS=1 "$lodscan" --step 1 --permutations 100)" >> "$log"
    echo "$c lodscan $long $(cpu "$dir" env LODSCAN_THREADS=1 "$lodscan" --step 1 --permutations "$long")" >> "$log"
    echo "$c batch $many $(cpu "$dir" "$BATCH" cross.csv --threads 1 --perm "$many")" >> "$log"
    r=$((r + 1))
  done
done

awk '
  function median(key,   n, i, j, t, v) {
    n = count[key]
    for (i = 1; i <= n; i++) v[i] = times[key, i]
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
    return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
  }
  { key = $1 " " $2 " " $3; times[key, ++count[key]] = $4; perms[$1 " " $2] = perms[$1 " " $2] " " $3; seen[$1] = 1 }
  END {
    n = split("a b c", names, " ")
    for (k = 1; k <= n; k++) {
      c = names[k]
      if (!(c in seen)) continue
      split(perms[c " lodscan"], lp, " "); split(perms[c " batch"], bp, " ")
      long = 0; for (i in lp) if (lp[i] + 0 > long) long = lp[i] + 0
      many = 0; for (i in bp) if (bp[i] + 0 > many) many = bp[i] + 0
      l0 = median(c " lodscan 0"); b0 = median(c " batch 0")
      l = (median(c " lodscan " long) - l0) / long
      l100 = (median(c " lodscan 100") - l0) / 100
      b = (median(c " batch " many) - b0) / many
      printf "%s) lodscan %.1f us per permutation (%d permutations; 100 permutations: %.1f us, %.2f x), batch program %.1f us (%d): lodscan / batch %.2f\n", c, l * 1e6, long, l100 * 1e6, l100 / l, b * 1e6, many, l / b
    }
  }' "$log"
