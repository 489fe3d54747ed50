#!/usr/bin/env bash
# Traycore session: the host loads Traycore, a new drawing gets the sample cable-tray parts set
# and a short cable-tray run from it, the drawing is saved, opened again and audited, and the
# quantity take-off is listed on the log.
set -euo pipefail
build="$1"
out="$2"
here="$(cd "$(dirname "$0")" && pwd)"
export NORVAK_DATA_DIR="${NORVAK_DATA_DIR:-$(cd "$here/../../data" && pwd)}"
mkdir -p "$out"
cd "$out"
"$build/bin/cadhost" --load Traycore --load TraycoreExample --script "$here/traycore.scr" --log session.log > /dev/null
echo "Traycore session: $out (traycore.dwg, session.log)"
