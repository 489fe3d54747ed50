#!/usr/bin/env bash
# Sample data of the fixture connection: the wall-disc drawings (walldiscs_samplegen) and the
# pictures of the connection dialogs (tools/make_tubeplan_icons.py) must match what their
# generators write.
set -euo pipefail
build="$1"
out="$2"
here="$(cd "$(dirname "$0")" && pwd)"
export NORVAK_DATA_DIR="${NORVAK_DATA_DIR:-$(cd "$here/../../data" && pwd)}"
"$build/bin/walldiscs_samplegen" --check "$NORVAK_DATA_DIR"
(cd "$here/../.." && /usr/bin/python3 tools/make_tubeplan_icons.py --check)
mkdir -p "$out"
echo "Wall discs: $NORVAK_DATA_DIR/Tubeplan18/blocks/Wandscheiben (checked)"
