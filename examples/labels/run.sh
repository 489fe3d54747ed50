#!/usr/bin/env bash
# Prints the saw labels of a small pre-wall through the label printing library.
# Usage: run.sh BUILD_DIR OUT_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:?build folder}"
out="${2:?output folder}"
mkdir -p "$out"
"$build/bin/labels_example" "$out" "$here/../../data/labels"
