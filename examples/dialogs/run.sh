#!/usr/bin/env bash
# Tubeplan dialogs: the host loads Tubecore and Tubeplan, opens the start-data dialog from a
# script, fills and confirms it and prints the settings it stored, then does the same with the
# part-properties dialog, the parts-set and system-pressure dialog, the fitting selection and
# the connection dialogs of fixtures and radiators with the hose-set choice; a picture of each
# dialog as it opened and as the script left it goes to the output folder.
set -euo pipefail
source "$(dirname "$0")/../example_setup.sh" "$1" "$2"
"$build/bin/cadhost" --load Tubecore --script "$here/dialogs.scr" --log session.log > /dev/null
echo "Tubeplan dialogs: $out (startdata-, partprops-, material-, fitting-, anbinden-sanitaer-, anbinden-heizung- and flexrohr-first.png / -filled.png, fitting-preview.png, session.log)"
