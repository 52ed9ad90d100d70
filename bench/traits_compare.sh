#!/bin/sh
# A study of 1,000 traits on the generated 1,000 x 2,000 cross (lodscan-make-cross --traits 1000
# --qtl-traits 100: 100 traits with a gene, 10 with 5% missing values) in one run, one thread
# each, in one sitting, the runs interleaved, medians over RUNS:
#   lodscan --traits all --step 1 (the peaks table at the default --min-lod 3), without and
#     with 100 permutations of every trait: CPU seconds of the whole process (reading the
#     data file included);
#   R/qtl's scanone(method = "hk") of the 1,000-column phenotype matrix at step 1 cM (lodscan's
#     2,020 positions): the CPU seconds of scanone alone (system.time, user + system), reading
#     and calc.genoprob left out;
#   the batch Haley-Knott program (one BLAS product for all traits, one more per permutation),
#     given as BATCH (built) or BATCH_SOURCE (built here against OpenBLAS), run on the traits as
#     a plain table (a missing value there replaced by its trait's mean: it reads no NA):
#     CPU seconds of the whole process, without and with --perm 100.
# Takes some minutes; not part of CI.
# Usage: [BUILD=build] BATCH_SOURCE=.../hk_batch.cpp sh bench/traits_compare.sh [RUNS]
set -e
runs=${1:-3}
root=$(cd "$(dirname "$0")/.." && pwd)
build="${BUILD:-$root/build-bench}"  # BUILD: a Release build of lodscan to use as it is
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -z "${BATCH:-}" ] && [ -n "${BATCH_SOURCE:-}" ]; then
  inc=/usr/include/x86_64-linux-gnu/openblas-pthread
  [ -f "$inc/cblas.h" ] || inc=$(dirname "$(find /usr/include -name cblas.h | head -1)")
  g++ -O3 -march=native -std=c++17 "$BATCH_SOURCE" -o "$work/batch" -I"$inc" -lopenblas
  BATCH=$work/batch
fi
if [ -z "${BUILD:-}" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DLODSCAN_TESTS=OFF > /dev/null
  cmake --build "$build" -j2 --target lodscan lodscan-make-cross > /dev/null
fi
lodscan="$build/src/lodscan"
dir=$work/study
"$build/bench/lodscan-make-cross" --individuals 1000 --markers 2000 --groups 20 --length 100 --missing 0.05 \
  --seed 18 --traits 1000 --qtl-traits 100 "$dir" > /dev/null
# The traits as the batch program reads them: one row per individual, the trait columns of the
# CSV (after its two header lines), NA replaced by the trait's mean.
python3 - "$dir/cross.csv" "$dir/traits.txt" <<'PY'
import csv, sys
rows = list(csv.reader(open(sys.argv[1])))
head = rows[0]
cols = [j for j, name in enumerate(head) if name.startswith("trait")]
body = [r for r in rows[3:] if r]
means = []
for j in cols:
    v = [float(r[j]) for r in body if r[j] != "NA"]
    means.append(sum(v) / len(v))
with open(sys.argv[2], "w") as out:
    for r in body:
        out.write(" ".join(r[j] if r[j] != "NA" else repr(m) for j, m in zip(cols, means)) + "\n")
PY
cat > "$work/scanone.R" <<'R'
suppressMessages(library(qtl))
a <- commandArgs(trailingOnly = TRUE)
invisible(capture.output(cr <- suppressWarnings(read.cross("csv", file = a[1], crosstype = "bc",
                                                             estimate.map = FALSE))))
cols <- grep("^trait", phenames(cr))
cr <- calc.genoprob(cr, step = 1)
st <- system.time(out <- scanone(cr, pheno.col = cols, method = "hk"))
t <- st[["user.self"]] + st[["sys.self"]]
cat(sprintf("%.3f %d\n", t, nrow(out)))
R
log=$work/times.txt
: > "$log"

# CPU seconds (user + sys) of one command run in the study's folder.
cpu() {
  ( cd "$dir" && python3 -c '
import resource, subprocess, sys
subprocess.run(sys.argv[1:], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
r = resource.getrusage(resource.RUSAGE_CHILDREN)
print("%.6f" % (r.ru_utime + r.ru_stime))' "$@" )
}

echo "one thread each, medians of $runs interleaved runs"
r=0
while [ "$r" -lt "$runs" ]; do
  echo "lodscan 0 $(cpu env LODSCAN_THREADS=1 "$lodscan" --step 1 --permutations 0 --quiet --traits all)" >> "$log"
  if [ -n "${BATCH:-}" ]; then
    echo "batch 0 $(cpu "$BATCH" cross.csv --threads 1 --traits traits.txt)" >> "$log"
  fi
  echo "rqtl 0 $(cd "$dir" && OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 Rscript "$work/scanone.R" cross.csv | cut -d' ' -f1)" >> "$log"
  echo "lodscan 100 $(cpu env LODSCAN_THREADS=1 "$lodscan" --step 1 --permutations 100 --quiet --traits all)" >> "$log"
  if [ -n "${BATCH:-}" ]; then
    echo "batch 100 $(cpu "$BATCH" cross.csv --threads 1 --traits traits.txt --perm 100)" >> "$log"
  fi
  r=$((r + 1))
done
cat "$log"
awk '
  function median(key,   n, i, j, t, v) {
    n = count[key]
    for (i = 1; i <= n; i++) v[i] = times[key, i]
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
    return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
  }
  { key = $1 " " $2; times[key, ++count[key]] = $3 }
  END {
    l0 = median("lodscan 0"); r0 = median("rqtl 0"); l100 = median("lodscan 100")
    printf "1,000 traits, no permutations: lodscan %.2f s, R/qtl %.2f s (lodscan / R/qtl %.2f)", l0, r0, l0 / r0
    if (count["batch 0"] > 0) { b0 = median("batch 0"); printf ", batch program %.2f s (lodscan / batch %.2f)", b0, l0 / b0 }
    printf "\n1,000 traits, 100 permutations each: lodscan %.2f s", l100
    if (count["batch 100"] > 0) { b100 = median("batch 100"); printf ", batch program %.2f s (lodscan / batch %.2f)", b100, l100 / b100 }
    printf "\n"
  }' "$log"
