#!/usr/bin/env bash
# Pipe grips session: a run of steel parts edited by its grips (stretch, DN change with the
# neighbours following, typed axis distance, drawing on from a free end), pictures before and after.
set -euo pipefail
source "$(dirname "$0")/../example_setup.sh" "$1" "$2"
"$build/bin/cadhost" --load Tubecore --load TubecoreExample --script "$here/pipegrips.scr" --log session.log > /dev/null
echo "Pipe grips session: $out (pipegrips-before.png, pipegrips-after.png, pipegrips.dwg, session.log)"
