#!/usr/bin/env bash
# Lays spiral and meander loops into the sample rooms and writes one SVG picture per room
# and kind into OUT_DIR. Usage: run.sh BUILD_DIR OUT_DIR
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
mkdir -p "${2:-out/looplayout}"
out="$(cd "${2:-out/looplayout}" && pwd)"
"$build/bin/looplayout_pictures" "$out"
echo "Pictures written to $out"
