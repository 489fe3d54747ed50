#!/usr/bin/env bash
# Runs every example session: each examples/<name>/run.sh gets the build folder and the
# output folder, writes its results below the output folder and prints where they are.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-build}" && pwd)"
mkdir -p "${2:-out}"
out="$(cd "${2:-out}" && pwd)"
status=0
# The pipe construction is the main session and runs first.
for script in "$here"/construction/run.sh "$here"/*/run.sh; do
  [ -e "$script" ] || continue
  name="$(basename "$(dirname "$script")")"
  if [ "$name" = construction ]; then
    if [ "${ran_construction:-}" = 1 ]; then continue; fi
    ran_construction=1
  fi
  echo "== example: $name"
  # Each session starts from the installation's settings, in a settings home of its own, so
  # neither what the user stored nor what an earlier session changed alters what it draws.
  settings="$(mktemp -d)"
  if ! XDG_CONFIG_HOME="$settings" bash "$script" "$build" "$out/$name"; then
    echo "example $name failed" >&2
    status=1
  fi
  rm -rf "$settings"
done
echo "Outputs are in $out"
exit $status
