#!/bin/sh
# Runs one test process with a settings home of its own, so that tests running side by side
# never read or overwrite each other's stored settings. The home is removed afterwards.
home=$(mktemp -d "${TMPDIR:-/tmp}/norvak-test-home.XXXXXX") || exit 1
XDG_CONFIG_HOME="$home" "$@"
rc=$?
rm -rf "$home"
exit $rc
