#!/usr/bin/env bash
# The program itself starts and waits at its login window: it is run with
# its state files in a folder of its own and stopped after a few seconds. A
# crash or an early exit on the way (a throw at start-up, a missing file)
# fails the test.
set -u
prog=$1 # the program; $2: its staged data folder
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A copy of the program next to a copy of its shipped data uses that data
# and writes its state files there.
cp -r "$2/." "$work/"
cp "$prog" "$work/zomrel"
export QT_QPA_PLATFORM=offscreen
(cd "$work" && exec ./zomrel) >"$work/out.txt" 2>&1 &
pid=$!
for _ in $(seq 1 50); do
  sleep 0.1
  kill -0 "$pid" 2>/dev/null || break
done
if kill -0 "$pid" 2>/dev/null; then
  kill "$pid"
  wait "$pid" 2>/dev/null
  exit 0
fi
wait "$pid"
rc=$?
echo "the program ended at start-up with exit code $rc:"
cat "$work/out.txt"
exit 1
