#!/bin/sh
# Builds lodscan and runs the bundled analysis of the hypertension backcross.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$root" -B "$root/build-example" -DCMAKE_BUILD_TYPE=Release -DLODSCAN_TESTS=OFF > /dev/null
cmake --build "$root/build-example" -j2 > /dev/null
sh "$root/examples/hyper/analyse.sh" "$root/build-example/src/lodscan" "$root/examples/hyper/out"
