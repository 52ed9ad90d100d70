#!/bin/sh
# Builds lodscan and lodscan-report, runs the bundled analysis of the hypertension
# backcross, then summarises it and draws its LOD profile (examples/hyper/out/hyper.svg).
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$root" -B "$root/build-example" -DCMAKE_BUILD_TYPE=Release -DLODSCAN_TESTS=OFF > /dev/null
cmake --build "$root/build-example" -j2 > /dev/null
sh "$root/examples/hyper/analyse.sh" "$root/build-example/src/lodscan" "$root/examples/hyper/out"
echo
cd "$root/examples/hyper/out"
"$root/build-example/tools/report/lodscan-report"
