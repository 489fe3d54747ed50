#!/usr/bin/env bash
# Small commands of the pipe module: a test flexible pipe, a 3D polyline turned into a flexible
# pipe and a plain line that stays; three parallel pipes led around a duct by the pipe offset;
# weld points on a welded run. The sample weld blocks and article lists are checked against
# what smallcommands_samplegen writes. Pictures of each step.
set -euo pipefail
build="$1"
out="$2"
here="$(cd "$(dirname "$0")" && pwd)"
export NORVAK_DATA_DIR="${NORVAK_DATA_DIR:-$(cd "$here/../../data" && pwd)}"
"$build/bin/smallcommands_samplegen" --check "$NORVAK_DATA_DIR"
mkdir -p "$out"
cd "$out"
"$build/bin/cadhost" --load Tubecore --script "$here/smallcommands.scr" --log session.log > /dev/null
"$build/bin/cadhost" --load Tubecore --load TubecoreExample --load SmallCommandsExample \
  --script "$here/offset.scr" --log offset.log > /dev/null
echo "Small-commands sessions: $out (smallcommands-plan.png, offset-before.png, offset-plan.png, offset-iso.png, welds-iso.png, session.log, offset.log)"
