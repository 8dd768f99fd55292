#!/usr/bin/env bash
# Runs a command on a virtual X display of its own, and stops the display after it:
#   tools/with-xvfb.sh "-screen 0 1920x1080x24" command [args...]
# Unlike xvfb-run -a, which looks for a free number and only then starts its server (two runs
# at once can pick the same one), the number here is random and high, and Xvfb itself decides
# a collision: on a taken number it exits, and another is tried. High numbers also keep clear
# of :0, where a program without DISPLAY connects, and of the numbers xvfb-run counts from 99.
set -euo pipefail
server_options="$1"
shift

work="$(mktemp -d)"
server=""
stop() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap stop EXIT

mkfifo "$work/ready"
for attempt in $(seq 20); do
    number=$((1000 + RANDOM % 29000))
    # shellcheck disable=SC2086 # the options are words for Xvfb
    Xvfb ":$number" -displayfd 3 -nolisten tcp $server_options 3>"$work/ready" 2>"$work/log" &
    server=$!
    # Xvfb writes its number once it takes connections; the pipe closes empty if it exits.
    told=""
    read -r told <"$work/ready" || true
    if [ "$told" = "$number" ]; then
        break
    fi
    wait "$server" 2>/dev/null || true
    server=""
done

if [ -z "$server" ]; then
    echo "with-xvfb.sh: Xvfb did not start on any of 20 display numbers; its last words:" >&2
    cat "$work/log" >&2
    exit 1
fi

status=0
DISPLAY=":$number" "$@" || status=$?
exit "$status"
