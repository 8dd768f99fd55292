#!/usr/bin/env bash
# Configures and builds Release into build/: everything, or only the targets named.
#   tools/build.sh [target...]      e.g. tools/build.sh Halcyra_VST3 halcyra_host
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export CCACHE_BASEDIR="$root"
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}"
cmake --build "$root/build" -j"$(nproc)" "${targets[@]}"
