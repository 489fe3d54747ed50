#!/usr/bin/env bash
# Saw lists, saw labels and item numbers under the host's undo check (sawlists.cadhost): each of
# the commands is undone after it ran and the drawing compared, and the optimised saw list
# exported after an explicit UNDO of each is the list exported before it. A cancelled export
# writes nothing. Everything goes to out/sawlists/.
set -euo pipefail
source "$(dirname "$0")/../example_setup.sh" "$1" "$2"
export NORVAK_HOST_CHECKS=regen,undo
"$build/bin/cadhost" --load Washplan --load BathroomView --script "$here/sawlists.cadhost" --log session.log > /dev/null
for list in sortiert-1.txt optimiert-1.txt Etikettendruck.pdf; do
  if [ ! -s "$list" ]; then
    echo "$list was not written" >&2
    exit 1
  fi
done
# The lists carry today's date in their head: compare what follows it.
body() { sed -n '/^-----/,$p' "$1"; }
for again in optimiert-0.txt optimiert-2.txt optimiert-3.txt optimiert-4.txt; do
  if [ "$(body optimiert-1.txt)" != "$(body "$again")" ]; then
    echo "$again differs from the list before the UNDO:" >&2
    diff <(body optimiert-1.txt) <(body "$again") >&2 || true
    exit 1
  fi
done
if [ -e cancelled.txt ]; then
  echo "a cancelled export wrote cancelled.txt" >&2
  exit 1
fi
echo "Saw lists under UNDO: $out (optimiert-1.txt, sortiert-1.txt, Etikettendruck.pdf, session.log)"
