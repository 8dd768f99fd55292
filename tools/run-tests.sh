#!/usr/bin/env bash
# Installs the packages, builds everything and runs the whole test suite
# under a virtual X display (the GUI tests need one).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/tools/install-deps.sh"
bash "$root/tools/build.sh"
xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --test-dir "$root/build" --output-on-failure --no-tests=error -j"$(nproc)"
