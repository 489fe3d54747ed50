#!/usr/bin/env bash
# Small commands of the pipe module: a test flexible pipe, a 3D polyline turned into a flexible
# pipe, and a plain line that stays; the plan as a picture.
set -euo pipefail
build="$1"
out="$2"
here="$(cd "$(dirname "$0")" && pwd)"
export NORVAK_DATA_DIR="${NORVAK_DATA_DIR:-$(cd "$here/../../data" && pwd)}"
mkdir -p "$out"
cd "$out"
"$build/bin/cadhost" --load Tubecore --script "$here/smallcommands.scr" --log session.log > /dev/null
echo "Small-commands session: $out (smallcommands-plan.png, session.log)"
