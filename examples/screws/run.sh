#!/usr/bin/env bash
# Sample data of the flange bolting: the screw blocks (screws_samplegen) and the screw
# catalogue (tools/make_sample_screws.py) must match what their generators write; then a
# session bolts the flange pair of a small run (picture bolting-iso.png).
set -euo pipefail
build="$1"
out="$2"
here="$(cd "$(dirname "$0")" && pwd)"
export NORVAK_DATA_DIR="${NORVAK_DATA_DIR:-$(cd "$here/../../data" && pwd)}"
"$build/bin/screws_samplegen" --check "$NORVAK_DATA_DIR"
/usr/bin/python3 "$here/../../tools/make_sample_screws.py" --check
mkdir -p "$out"
cd "$out"
"$build/bin/cadhost" --load Tubecore --load TubecoreExample --script "$here/bolting.scr" --log session.log > /dev/null
echo "Flange bolting: $out (bolting-iso.png, session.log)"
