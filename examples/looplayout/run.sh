#!/usr/bin/env bash
# Lays spiral and meander loops into the sample rooms and writes one SVG picture per room
# and kind into OUT_DIR. Usage: run.sh BUILD_DIR OUT_DIR
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
mkdir -p "${2:-out/looplayout}"
out="$(cd "${2:-out/looplayout}" && pwd)"
"$build/bin/looplayout_pictures" "$out"
# Every picture must be well-formed SVG for a viewer: checked with an outside XML reader.
/usr/bin/python3 - "$out" <<'PY'
import glob, sys, xml.etree.ElementTree as ET
files = sorted(glob.glob(sys.argv[1] + "/*.svg"))
for name in files:
    root = ET.parse(name).getroot()
    assert root.tag.endswith("svg") and root.find("{http://www.w3.org/2000/svg}polyline") is not None, name
print("%d SVG pictures read back" % len(files))
PY
echo "Pictures written to $out"
