#!/usr/bin/env bash
# Exchange: the fitting index of every piping catalogue rebuilt with "caif" ("Alle"), then a
# heating run with a tee, a reducer, a flange pair and a valve exported to PCF ("PCFExport",
# all runs, two attributes). A second session gives a sizing program's result tree to the pipe
# module's export updatePipes (pictures before and after) and lays out an assembly plan ("cml").
# The sessions work on a copy of the sample installation, because caif writes the catalogues'
# index files.
set -euo pipefail
build="$1"
out="$2"
here="$(cd "$(dirname "$0")" && pwd)"
source_data="${NORVAK_DATA_DIR:-$(cd "$here/../../data" && pwd)}"
mkdir -p "$out"
rm -rf "$out/data"
cp -r "$source_data" "$out/data"
export NORVAK_DATA_DIR="$out/data"
cd "$out"
rm -f exchange.pcf
"$build/bin/cadhost" --load Tubecore --script "$here/exchange.cmd" --log session.log > /dev/null
cp data/catalogues/ARM_NORD/ARM_NORD.aif data/catalogues/PUMPEN_SUED/PUMPEN_SUED.aif .
# The sizing program's result given back to the shipped run, then its assembly plan.
cp "$here/update-run.dwg" "$here/update-result.prd" .
rm -f update-before.png update-after.png montageplan.png update-after.dwg
"$build/bin/cadhost" --load Tubecore --load SizingResult --script "$here/update.cmd" --log update.log > /dev/null
rm -rf "$out/data"
echo "Exchange: $out (exchange.pcf, ARM_NORD.aif, PUMPEN_SUED.aif, exchange-run.png, session.log;" \
  "update-before.png, update-after.png, montageplan.png, update-after.dwg, update.log)"
