#!/usr/bin/env bash
# Adapter-chain session: the host loads Tubecore and the example module, which joins a DN 50
# welded pipe to a DN 80 flanged pipe with the chain search and writes the run as pictures.
set -euo pipefail
source "$(dirname "$0")/../example_setup.sh" "$1" "$2"
"$build/bin/cadhost" --load Tubecore --load TubeplanChainExample --script "$here/chain.scr" --log session.log > /dev/null
echo "Chain session: $out (chain-plan.png, chain-iso.png, chain-iso.svg, session.log)"
