#!/usr/bin/env bash
# Runs tools/install-deps.sh against stand-ins for id, sudo, dpkg and apt-get, as root and as a
# user with sudo, and checks that every apt-get run sees DEBIAN_FRONTEND=noninteractive.
# The stand-in sudo resets the environment as the real one does by default (env_reset), keeping
# only PATH, so that the stand-ins are still found, and what is passed to it as VAR=value.
set -euo pipefail
script="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/tools/install-deps.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

failed=0
# uid | what apt-get and sudo record, in order
cases=(
    "0|update noninteractive;install noninteractive"
    "1000|sudo;update noninteractive;sudo;install noninteractive"
)
for case in "${cases[@]}"; do
    uid="${case%%|*}"
    expected="${case#*|}"
    bin="$work/$uid/bin"
    log="$work/$uid/log"
    mkdir -p "$bin"
    : >"$log"

    printf '#!/bin/sh\necho %s\n' "$uid" >"$bin/id"
    printf '#!/bin/sh\nexit 1\n' >"$bin/dpkg"
    printf '#!/bin/sh\necho sudo >>"%s"\nexec env -i PATH="$PATH" "$@"\n' "$log" >"$bin/sudo"
    printf '#!/bin/sh\necho "$1 ${DEBIAN_FRONTEND:-unset}" >>"%s"\n' "$log" >"$bin/apt-get"
    chmod +x "$bin"/*

    if ! env -u DEBIAN_FRONTEND PATH="$bin:$PATH" bash "$script" >"$work/$uid/output" 2>&1; then
        echo "uid $uid: install-deps.sh failed:"
        cat "$work/$uid/output"
        failed=1
        continue
    fi

    seen="$(paste -sd';' "$log")"
    if [ "$seen" != "$expected" ]; then
        echo "uid $uid: expected \"$expected\", saw \"$seen\""
        failed=1
    fi
done
exit "$failed"
