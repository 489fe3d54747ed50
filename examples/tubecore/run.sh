#!/usr/bin/env bash
# Tubecore session: the host loads Tubecore, a new drawing gets the sample steel parts set, the
# drawing is saved and opened again, and the catalogue tables are listed on the log.
set -euo pipefail
build="$1"
out="$2"
here="$(cd "$(dirname "$0")" && pwd)"
export NORVAK_DATA_DIR="${NORVAK_DATA_DIR:-$(cd "$here/../../data" && pwd)}"
mkdir -p "$out"
cd "$out"
"$build/bin/cadhost" --load Tubecore --load TubecoreExample --script "$here/tubecore.scr" --log session.log > /dev/null
echo "Tubecore session: $out (tubecore.dwg, session.log)"
