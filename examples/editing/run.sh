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
