#!/usr/bin/env bash
# Builds the artwork generator and rewrites the images in resources/.
#   tools/artwork/generate.sh [--mock <folder>]    (--mock also writes editor mock-ups for review)
# JUCE writes baseline JPEGs; jpegtran (Debian: libjpeg-turbo-progs) makes them progressive, losslessly.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${ARTWORK_BUILD_DIR:-$root/build-artwork}"

bash "$root/tools/install-deps.sh"

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target halcyra_artwork -j"$(nproc)"

"$build/halcyra_artwork_artefacts/Release/halcyra_artwork" "$root/resources" "$@"

for name in mid left right lfo_bg debug_bg; do
    jpg="$root/resources/$name.jpg"
    jpegtran -progressive -optimize -copy none -outfile "$jpg.tmp" "$jpg"
    mv "$jpg.tmp" "$jpg"
done
