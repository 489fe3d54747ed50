#!/usr/bin/env bash
# Side-panel session: an example module fills the side panel on load; the panel is shown in the
# complex and the simple design and written as pictures, a button click pastes its command into
# the command line, and unloading the module takes its entries out of the panel again.
set -euo pipefail
build="$1"
out="$2"
here="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$out"
cd "$out"
"$build/bin/cadhost" --load SidepanelExample --script "$here/sidepanel.scr" --log session.log > /dev/null
echo "Side-panel session: $out (sidepanel-complex.png, sidepanel-simple.png, sidepanel-unloaded.png, session.log)"
