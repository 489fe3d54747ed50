# Sourced by an example's run.sh, which gets the build folder and the output folder as $1 and
# $2: sets build, out and here (the example's own folder), points the installation at the
# repository's sample data unless NORVAK_DATA_DIR names another, and enters the output folder.
build="$1"
out="$2"
here="$(cd "$(dirname "${BASH_SOURCE[1]}")" && pwd)"
# The host's checks after each command (kept graphics against a fresh draw) are on in example
# sessions; timing runs leave them off.
export NORVAK_HOST_CHECKS="${NORVAK_HOST_CHECKS:-regen}"
export NORVAK_DATA_DIR="${NORVAK_DATA_DIR:-$(cd "$here/../../data" && pwd)}"
mkdir -p "$out"
cd "$out"
