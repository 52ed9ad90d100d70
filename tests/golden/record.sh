#!/bin/sh
# Records the expected outputs of golden cases with the given lodscan program: for each case
# folder, its input files are copied to an empty temporary folder, the program runs there
# with answers.txt as standard input, and standard output, standard error, the exit status,
# the result file (named on line 13 of lodscan.par), its run record (NAME.run.tsv) and its
# effects table (NAME.effects.tsv) are written back into the case folder. Only for a deliberate change of the program's output:
# see README.md.
#
#   sh tests/golden/record.sh build/src/lodscan [case ...]
set -eu
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
shift
here=$(cd "$(dirname "$0")" && pwd)
if [ $# -eq 0 ]; then
  set -- $(ls "$here/cases")
fi
for name in "$@"; do
  case_dir=$here/cases/$name
  [ -f "$case_dir/lodscan.par" ] || { echo "no case $name" >&2; exit 1; }
  work=$(mktemp -d)
  for f in "$case_dir"/*; do
    case $(basename "$f") in
      answers.txt | stdout.txt | stderr.txt | status.txt | expected.res | expected.run.tsv | expected.effects.tsv) ;;
      *) cp "$f" "$work/" ;;
    esac
  done
  result=$(sed -n 13p "$case_dir/lodscan.par" | sed 's/^ *//; s/ *$//')
  status=0
  (cd "$work" && env -u LODSCAN_THREADS "$program" < "$case_dir/answers.txt" > "$case_dir/stdout.txt" \
    2> "$case_dir/stderr.txt") || status=$?
  echo "$status" > "$case_dir/status.txt"
  # The run record and the effects table: the result file's name without its extension, then
  # .run.tsv and .effects.tsv.
  base=$(basename "$result")
  case $base in
    ?*.*) stem=${base%.*} ;;
    *) stem=$base ;;
  esac
  if [ "$(dirname "$result")" != . ]; then stem=$(dirname "$result")/$stem; fi
  rm -f "$case_dir/expected.res" "$case_dir/expected.run.tsv" "$case_dir/expected.effects.tsv"
  if [ -f "$work/$result" ]; then cp "$work/$result" "$case_dir/expected.res"; fi
  if [ -f "$work/$stem.run.tsv" ]; then cp "$work/$stem.run.tsv" "$case_dir/expected.run.tsv"; fi
  if [ -f "$work/$stem.effects.tsv" ]; then cp "$work/$stem.effects.tsv" "$case_dir/expected.effects.tsv"; fi
  rm -rf "$work"
  echo "$name: status $status"
done
