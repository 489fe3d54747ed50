#!/usr/bin/env bash
# Starts the address bridge from a small caller, looks up a sample name in the sample address
# book, prints the record and stops the bridge. Usage: run.sh BUILD_DIR OUT_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
build="$(cd "${1:-$repo/build}" && pwd)"
mkdir -p "${2:-out/addressbridge}"
out="$(cd "${2:-out/addressbridge}" && pwd)"

# Objects of this run only, and message boxes into a log instead of the terminal.
export NORVAK_IPC_PREFIX="example-$$-"
export NORVAK_MSGBOX_LOG="$out/messageboxes.log"
rm -f "$NORVAK_MSGBOX_LOG"

"$build/bin/adrbridge_lookup" \
  --bridge "$build/bin/Kontakto32" \
  --sql "$repo/data/addressbook/addressbook.sql" \
  --book "$out/addressbook.db" \
  --name "Schäfer" | tee "$out/record.txt"
echo "Record written to $out/record.txt (address book $out/addressbook.db)"
