#!/usr/bin/env bash
# The program itself starts up to its login window: it is run with its
# state files in a folder of its own and asked (--check-login) to say what
# its login window shows and end there. A crash, an early exit or a start
# that never shows the login window fails the test.
set -u
prog=${1:-} # the program; $2: its staged data folder
data=${2:-}
# Without a data folder "$2/." would be the root of the file system.
if [ -z "$data" ] || [ ! -d "$data" ] || [ "$(cd "$data" && pwd)" = / ]; then
  echo "programstarts: no staged data folder given (\"$data\")" >&2
  exit 1
fi
if [ -z "$prog" ] || [ ! -x "$prog" ]; then
  echo "programstarts: no program given (\"$prog\")" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A copy of the program next to a copy of its shipped data uses that data
# and writes its state files there.
cp -r "$data/." "$work/"
cp "$prog" "$work/zomrel"
export QT_QPA_PLATFORM=offscreen
(cd "$work" && exec timeout 60 ./zomrel --check-login) >"$work/out.txt" 2>&1
rc=$?
if [ $rc -eq 0 ] && grep -q '^login window: server=' "$work/out.txt"; then
  exit 0
fi
echo "the program did not reach its login window (exit code $rc):"
cat "$work/out.txt"
exit 1
