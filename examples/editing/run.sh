#!/usr/bin/env bash
# Editing session: draw with keywords, copy, mirror, undo, answer a dialog, and write the drawing,
# a picture of it and a picture of the dialog.
set -euo pipefail
build="$1"
out="$2"
here="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$out"
cd "$out"
"$build/bin/cadhost" --script "$here/editing.scr" --log session.log > /dev/null
echo "Editing session: $out (editing.dwg, editing-plan.png, units-dialog.png, session.log)"
# Pipe editing session: the construction's heating run edited by grips and the edit commands
# of the pipe module (stretch, delivery lengths, DN change, drawing on, tee, valve, flange bolting, removal).
export NORVAK_DATA_DIR="${NORVAK_DATA_DIR:-$(cd "$here/../../data" && pwd)}"
"$build/bin/cadhost" --load Tubecore --script "$here/pipes.scr" --log pipes-session.log > /dev/null
echo "Pipe editing session: $out (pipes-before.png, pipes-after.png, pipes.dwg, pipes-session.log)"
