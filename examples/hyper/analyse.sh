#!/bin/sh
# Runs the hypertension backcross analysis with the given lodscan program, in the given
# output folder: the input files are copied there, the console answers (scan step 1 cM,
# 100 permutations) come from answers.txt, and the result file is hyper.res.
set -e
program=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
cp -f "$here/lodscan.par" "$here/hyper.dat" "$here/hyper.prm" "$out/"
cd "$out"
"$program" < "$here/answers.txt"
echo
echo "Result file: $(pwd)/hyper.res"
