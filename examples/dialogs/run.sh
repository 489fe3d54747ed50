#!/usr/bin/env bash
# Tubeplan dialogs: the host loads Tubecore and Tubeplan, opens the start-data dialog from a
# script, fills and confirms it and prints the settings it stored, then does the same with the
# part-properties dialog, the parts-set and system-pressure dialog, the fitting selection and
# the connection dialogs of fixtures and radiators with the hose-set choice; a picture of each
# dialog as it opened and as the script left it goes to the output folder.
set -euo pipefail
build="$1"
out="$2"
here="$(cd "$(dirname "$0")" && pwd)"
export NORVAK_DATA_DIR="${NORVAK_DATA_DIR:-$(cd "$here/../../data" && pwd)}"
mkdir -p "$out"
cd "$out"
"$build/bin/cadhost" --load Tubecore --script "$here/dialogs.scr" --log session.log > /dev/null
echo "Tubeplan dialogs: $out (startdata-, partprops-, material-, fitting-, anbinden-sanitaer-, anbinden-heizung- and flexrohr-first.png / -filled.png, fitting-preview.png, session.log)"
