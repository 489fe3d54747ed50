#!/usr/bin/env bash
# Bathroom components: the sample bathroom catalogue is written by code into the example's own
# data folder (the installation's data linked beside it), then the host loads Washplan and the
# bathroom example's view module and runs the session of components.cadhost: a WC element
# chosen in the catalogue dialog and inserted on a pre-wall with its second insertion point and
# the second of two module variants, a washbasin placed by a point and labelled. Plan and iso
# PNG, the DXF, the dialog pictures and the log go to out/bathroom-components/.
set -euo pipefail
source "$(dirname "$0")/../example_setup.sh" "$1" "$2"
"$build/bin/bathroom_sample_catalogue" "$NORVAK_DATA_DIR" "$out/data" > /dev/null
export NORVAK_DATA_DIR="$out/data"
"$build/bin/cadhost" --load Washplan --load BathroomView --script "$here/components.cadhost" --log session.log > /dev/null
echo "Bathroom components: $out (components-plan.png, components-iso.png, components.dxf, catalogue-*.png, variants.png, session.log)"
