#!/usr/bin/env bash
# Configures and builds into a folder of the checkout: everything, or only the targets named.
#   tools/build.sh [target...]        Release into build/, e.g. tools/build.sh HalcyraPluginAndHost
#                                     (make builds several named targets one after another)
#   tools/build.sh asan [target...]   AddressSanitizer + UndefinedBehaviorSanitizer into build-asan/
#                                     (by default the tests and what they run)
#   tools/build.sh tsan [target...]   ThreadSanitizer into build-tsan/ (by default the threaded tests)
# HALCYRA_JOBS sets the build's parallel jobs (default: every core).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${HALCYRA_JOBS:-$(nproc)}"
# For a build with debug information (the sanitizer builds) ccache also hashes the build
# folder unless told not to; without that a clone in another folder, as CI always builds
# in, would miss the cache on nearly every file.
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=true
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

variant=release
if [ "${1:-}" = "asan" ] || [ "${1:-}" = "tsan" ]; then
    variant="$1"
    shift
fi

# Sanitized builds: -O1 as the sanitizers advise, and line tables only (-g1), enough for their
# reports' file:line; full debug information doubled the time to compile the tests.
sanitized=(-DCMAKE_BUILD_TYPE=RelWithDebInfo
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG")

case "$variant" in
    release)
        folder="$root/build"; options=(-DCMAKE_BUILD_TYPE=Release); defaults=() ;;
    asan)
        folder="$root/build-asan"
        options=("${sanitized[@]}" -DHALCYRA_SANITIZE=address,undefined)
        defaults=(HalcyraTests) ;;
    tsan)
        folder="$root/build-tsan"
        options=("${sanitized[@]}" -DHALCYRA_SANITIZE=thread)
        defaults=(HalcyraTests HalcyraTsanTests) ;;
esac

[ $# -gt 0 ] || set -- "${defaults[@]}"
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake -S "$root" -B "$folder" "${options[@]}" "${launcher[@]}"
cmake --build "$folder" -j"$jobs" "${targets[@]}"
