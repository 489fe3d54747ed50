#!/usr/bin/env bash
# Distance-table session: the host loads Tubecore, Tubeplan and the example modules, a new
# distance table is made and edited in the editor from the script (its picture is written),
# assigned to the sample parts set and saved, and the clear distances of two sample pipes are
# printed.
set -euo pipefail
source "$(dirname "$0")/../example_setup.sh" "$1" "$2"
rm -f distTable.prd
"$build/bin/cadhost" --load Tubecore --load TubecoreExample --load Tubeplan --load DistancesExample \
  --script "$here/distances.scr" --log session.log > /dev/null
echo "Distance-table session: $out (distTable.prd, distances-editor.png, session.log)"
