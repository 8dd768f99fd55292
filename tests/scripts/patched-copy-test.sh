#!/usr/bin/env bash
# cmake/PatchedCopy.cmake, as the build uses it for JUCE's plug-in client, on a small project: a
# "module" folder with old dates, as Debian's files have, and a folder of patches. As in JUCE's,
# a translation unit includes another .cpp, and a #pragma once header is included both from the
# copy and from the module's own folder. Each step changes the patches and builds again with
# `cmake --build` alone (it re-configures as make does), and the program must say what the
# patched copy now says: the copy's files that a patch no longer changes are back to their old
# text, and must not be left to stale objects.
#   patched-copy-test.sh [<CMake generator> [<C++ compiler>]]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
generator="${1:-Unix Makefiles}"
compiler="${2:-c++}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

module="$work/module"
patches="$work/patches"
project="$work/project"
build="$work/build"
mkdir -p "$module/probe/text" "$patches" "$project"

printf '%s\n' '#pragma once' 'static const char* const shipped = "as shipped";' >"$module/probe/probe.h"
cat >"$module/probe/probe_main.cpp" <<'EOF'
#include <cstdio>
#include <probe/probe.h>
#include "probe.h"
const char* message();
static const char* const prefix = "";
int main() { std::printf ("%s%s\n", prefix, message()); }
EOF
echo '#include "text/Message.cpp"' >"$module/probe/probe_message.cpp"
echo 'const char* message() { return "as shipped"; }' >"$module/probe/text/Message.cpp"
find "$module" -type f -exec touch -d 2023-01-01 {} +

cat >"$project/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.22)
project(PatchedCopyProbe CXX)
include("${HALCYRA_SOURCE_DIR}/cmake/PatchedCopy.cmake")
halcyra_patched_copy(
    SOURCE "${PROBE_MODULE}"
    DESTINATION "${CMAKE_BINARY_DIR}/patched"
    PATCHES "${PROBE_PATCHES}"
    PATCHABLE "^--- a/probe/[^\t]*\\.cpp(\t.*)?$"
    PATCHABLE_DESCRIPTION "the probe's .cpp files")
add_executable(probe "${CMAKE_BINARY_DIR}/patched/probe/probe_main.cpp"
                     "${CMAKE_BINARY_DIR}/patched/probe/probe_message.cpp")
# The module's headers are found in its own folder, as JUCE's are in Debian's.
target_include_directories(probe PRIVATE "${PROBE_MODULE}/..")
EOF

# Patches: one that makes message() return the text given, one that gives main() a prefix.
message_patch() {
    printf '%s\n' "--- a/probe/text/Message.cpp" "+++ b/probe/text/Message.cpp" "@@ -1 +1 @@" \
        '-const char* message() { return "as shipped"; }' "+const char* message() { return \"$1\"; }"
}
main_patch() {
    printf '%s\n' "--- a/probe/probe_main.cpp" "+++ b/probe/probe_main.cpp" "@@ -5 +5 @@" \
        '-static const char* const prefix = "";' '+static const char* const prefix = "main: ";'
}

cmake -S "$project" -B "$build" -G "$generator" -DCMAKE_CXX_COMPILER="$compiler" \
    -DHALCYRA_SOURCE_DIR="$root" -DPROBE_MODULE="$module/probe" -DPROBE_PATCHES="$patches" >/dev/null

failed=0
# what the step does to the patches | what the program then prints
steps=(
    "message_patch first >$patches/10-message.patch|first"
    "message_patch second >$patches/10-message.patch|second"
    "main_patch >$patches/20-main.patch|main: second"
    "rm $patches/10-message.patch|main: as shipped"
    "message_patch moved >$patches/20-main.patch|moved"
    "rm $patches/20-main.patch|as shipped"
)
for step in "${steps[@]}"; do
    change="${step%%|*}"
    expected="${step#*|}"
    eval "$change"
    if ! cmake --build "$build" >"$work/output" 2>&1; then
        echo "after \"$change\" the build failed:"
        cat "$work/output"
        exit 1
    fi
    seen="$("$build/probe")"
    if [ "$seen" != "$expected" ]; then
        echo "after \"$change\": expected \"$expected\", the program printed \"$seen\""
        failed=1
    fi
done

# Nothing changed: configuring and building again, as tools/build.sh does, rebuilds nothing.
before="$(stat -c %y "$build/probe")"
cmake -S "$project" -B "$build" >/dev/null
cmake --build "$build" >/dev/null
if [ "$(stat -c %y "$build/probe")" != "$before" ]; then
    echo "an unchanged re-configure rebuilt the program"
    failed=1
fi

# Patches that must stop the configure, with what it says.
refusals=(
    "main_patch | sed 's/prefix = \"\";/prefix = 0;/' >$patches/30-stale.patch|30-stale.patch does not apply"
    "printf '%s\n' '--- a/probe/text/Message.h' '+++ b/probe/text/Message.h' >$patches/30-stale.patch|only the probe's .cpp files can be patched"
)
for refusal in "${refusals[@]}"; do
    change="${refusal%|*}"
    expected="${refusal##*|}"
    eval "$change"
    if cmake -S "$project" -B "$build" >"$work/output" 2>&1; then
        echo "after \"$change\" the configure went on"
        failed=1
    elif ! grep -qF "$expected" "$work/output"; then
        echo "after \"$change\" the configure stopped without saying \"$expected\":"
        cat "$work/output"
        failed=1
    fi
done
exit "$failed"
