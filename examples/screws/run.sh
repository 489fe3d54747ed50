#!/usr/bin/env bash
# Sample data of the flange bolting: the screw blocks (screws_samplegen) and the screw
# catalogue (tools/make_sample_screws.py) must match what their generators write.
set -euo pipefail
build="$1"
here="$(cd "$(dirname "$0")" && pwd)"
data="${NORVAK_DATA_DIR:-$(cd "$here/../../data" && pwd)}"
"$build/bin/screws_samplegen" --check "$data"
/usr/bin/python3 "$here/../../tools/make_sample_screws.py" --check
echo "Screw sample data up to date: $data/Tubeplan18/blocks/Screws, $data/catalogues/SCHRAUBEN_MUSTER"
