#!/usr/bin/env bash
# Tubeplan session: the host loads the pipe object module Tubecore, then the pipe UI module
# Tubeplan, runs one of its commands whose work is not in the module yet (it says so and
# changes nothing), unloads Tubeplan and loads it again.
set -euo pipefail
source "$(dirname "$0")/../example_setup.sh" "$1" "$2"
"$build/bin/cadhost" --load Tubecore --script "$here/tubeplan.scr" --log session.log > /dev/null
echo "Tubeplan session: $out (session.log)"
# The side panel with Tubeplan's entries, as pictures (tubeplan-panel.png, tubeplan-panel-slope.png).
"$build/bin/cadhost" --load Tubecore --load TubeplanPanelView --script "$here/tubeplan-panel.scr" --log panel-session.log > /dev/null
echo "Tubeplan side panel: $out (tubeplan-panel.png, tubeplan-panel-slope.png, panel-session.log)"
