#!/usr/bin/env bash
# Builds a line chart and a pie chart of floor-heating sample data and exports them as bitmaps.
# Usage: run.sh BUILD_DIR OUT_DIR
set -euo pipefail
build="${1:?build folder}"
out="${2:?output folder}"
mkdir -p "$out"
"$build/bin/chart_example" "$out"
