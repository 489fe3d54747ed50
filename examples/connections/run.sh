#!/usr/bin/env bash
# The connection-definition editor: three connection points placed in a new block drawing,
# two defined in the connection dialog (a DN 50 PN 16 internal thread for sanitary use and a
# special connection with two partners), their display switched, the drawing saved; then
# "neuesPN" and "cdm" over three generated drawings chosen in the file dialog. Outputs: the
# dialog picture, the plan, the saved drawing and the log with the per-file lines.
set -euo pipefail
build="$1"
out="$2"
here="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$out"
cd "$out"
rm -rf drawings
"$build/bin/connections_samplegen" drawings
"$build/bin/cadhost" --load Portsmith --script "$here/scripts/connections.scr" --log session.log > /dev/null
echo "Connection editor session: $out (connections-dialog.png, connections-plan.png, connections-block.dwg, drawings/, session.log)"
