#!/usr/bin/env bash
# Installs the packages, builds everything and runs the whole test suite under a virtual
# X display (the GUI tests need one): the Release build's tests, then the same tests built
# with AddressSanitizer and UndefinedBehaviorSanitizer, then the threaded tests built with
# ThreadSanitizer. HALCYRA_SANITIZERS=0 runs the Release tests alone (a quick local check).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${HALCYRA_JOBS:-$(nproc)}"
export HALCYRA_JOBS="$jobs"
sanitizers="${HALCYRA_SANITIZERS:-1}"

# Each run has an X display of its own, whatever else runs beside it (see with-xvfb.sh).
run_ctest() {
    bash "$root/tools/with-xvfb.sh" "-screen 0 1920x1080x24" \
        ctest --test-dir "$1" --output-on-failure --no-tests=error -j"$jobs" "${@:2}"
}

asan="AddressSanitizer + UndefinedBehaviorSanitizer"
tsan="ThreadSanitizer"
planned=("Packages" "Release build" "Release tests")
if [ "$sanitizers" != "0" ]; then
    planned+=("$asan build" "$asan tests" "$tsan build" "$tsan tests")
fi
next=0

# Runs one stage of the plan, in order. A failing stage ends the run, and says so together
# with the stages it leaves out, so a failure early on cannot hide that the sanitized tests
# never ran.
stage() {
    local name="$1"; shift
    if [ "$name" != "${planned[next]:-}" ]; then
        echo "run-tests.sh: stage \"$name\" is not the next one planned" >&2
        exit 2
    fi
    next=$((next + 1))
    local start=$SECONDS status=0
    echo "=== $name"
    "$@" || status=$?
    if [ "$status" -ne 0 ]; then
        echo "=== $name FAILED (exit code $status) after $((SECONDS - start)) s"
        if [ "$next" -lt "${#planned[@]}" ]; then
            echo "=== Not run:"
            printf '===   %s\n' "${planned[@]:next}"
        fi
        exit "$status"
    fi
    echo "=== $name: $((SECONDS - start)) s"
}

stage "Packages" bash "$root/tools/install-deps.sh"
stage "Release build" bash "$root/tools/build.sh"
stage "Release tests" run_ctest "$root/build"

if [ "$sanitizers" != "0" ]; then
    # Leaks are checked too, in the host tool's process as well; the one suppression is a
    # JUCE timer that a test program can end before it fires (see the file).
    export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
    export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    stage "$asan build" bash "$root/tools/build.sh" asan
    # EditorHost compares the host's screenshots of the bundle's editor with the artwork; it
    # exercises the host tool's X clicks and grabs more than our code, and its Release run
    # covers it, so the slow sanitized bundle is spared it.
    stage "$asan tests" run_ctest "$root/build-asan" -E "^EditorHost\\."
    unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS

    export TSAN_OPTIONS="halt_on_error=1:exitcode=66:second_deadlock_stack=1"
    stage "$tsan build" bash "$root/tools/build.sh" tsan
    stage "$tsan tests" run_ctest "$root/build-tsan" \
        -R "^(ResetHandover\\.|Render\\.TwoInstancesOnTwoThreadsRenderAsIfAlone$|EditorRefresh\\.RestoresOnTheHostsOwnThreadWhileTheEditorTicks$)"
fi
