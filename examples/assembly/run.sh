#!/usr/bin/env bash
# Assembly plans: the sample bathroom catalogue and the layout template with its label blocks are
# written by code into the example's own data folder (the installation's data linked beside
# them); the host loads Washplan and the bathroom example's view module and runs the session of
# assembly.cadhost with item-number labels in the layouts (edition 5): two framed pre-walls, a
# washbasin from the catalogue, BP_IWLayout over both walls and the plans printed to PDF, the
# west wall mirrored with its frame (the copy is wall 3), the parts, cladding and saw lists printed
# and exported and the saw labels printed, then the plans again, and again after BP_UpdatePosnr
# (they keep their item numbers and height marks). The PDF pages are read back with pdftotext:
# each shows its wall's name, dimensions, item numbers and height mark; the saw list holds the
# mirrored wall's rails with their lengths.
# Everything goes to out/assembly/.
set -euo pipefail
source "$(dirname "$0")/../example_setup.sh" "$1" "$2"
"$build/bin/bathroom_sample_catalogue" "$NORVAK_DATA_DIR" "$out/catalogue-data" > /dev/null
"$build/bin/assembly_sample_data" "$out/catalogue-data" "$out/data" > /dev/null
export NORVAK_DATA_DIR="$out/data"
export NORVAK_HM_VERSION=5
# The host undoes every command after it ran and compares the drawing: the plans, lists, saw
# labels and BP_UpdatePosnr give back exactly the drawing they were given.
export NORVAK_HOST_CHECKS=regen,undo
"$build/bin/cadhost" --load Washplan --load BathroomView --script "$here/assembly.cadhost" --log session.log > /dev/null
for wall in 1 2; do
  text="$(pdftotext "assembly-wall$wall.pdf" -)"
  for expected in "Installationswand BAD-$wall" "Montageplan" "1160" "1070" "02"; do
    if ! grep -qF -- "$expected" <<< "$text"; then
      echo "assembly-wall$wall.pdf does not show \"$expected\"" >&2
      exit 1
    fi
  done
done
for list in stueckliste.pdf stueckliste.txt stueckliste.xls stueckliste.asd beplankung.pdf beplankung.txt \
            saegeliste-sortiert.pdf saegeliste-optimiert.pdf saegeliste-optimiert.txt Etikettendruck.pdf; do
  if [ ! -s "$list" ]; then
    echo "$list was not written" >&2
    exit 1
  fi
done
# The mirrored wall's rails are in the saw list with their lengths, none negative.
if ! grep -qF "7x Pos.Nr. 03: 100 mm" saegeliste-optimiert.txt || grep -qE "Pos\.Nr\. [^:]*: -" saegeliste-optimiert.txt; then
  echo "saegeliste-optimiert.txt does not list the mirrored wall's rails with their lengths" >&2
  exit 1
fi
# The mirrored copy is a wall of its own in the lists.
if ! grep -qF "Installationswand BAD-3: Frontfläche" beplankung.txt; then
  echo "beplankung.txt does not list the copied wall BAD-3" >&2
  exit 1
fi
# The walls' own ends bound the cladding boards: no front gets a strip as narrow as a profile
# (the end verticals are no board joints).
if grep -qE "^ +[0-9]{1,2} x [0-9]+ mm - in .*Frontfläche" beplankung.txt; then
  echo "beplankung.txt cuts a front into strips as narrow as a profile" >&2
  exit 1
fi
# Printing the saw lists and labels renumbers the rails, and so does BP_UpdatePosnr; the plans keep
# showing their item numbers and their height marks ("+ 1.00 m FFB").
itemNumbers() { pdftotext "$1" - | tr -s ' \n' '\n' | grep -E '^[0-9]{2}$' | sort; }
heightMarks() { pdftotext -raw "$1" - | grep -c 'FFB' || true; }
for wall in 1 2; do
  if [ "$(heightMarks "assembly-wall$wall.pdf")" -lt 1 ]; then
    echo "assembly-wall$wall.pdf shows no height mark" >&2
    exit 1
  fi
  for after in after-lists after-update; do
    if [ "$(itemNumbers "assembly-wall$wall.pdf")" != "$(itemNumbers "assembly-wall$wall-$after.pdf")" ]; then
      echo "assembly-wall$wall-$after.pdf lost item numbers the plan showed before the saw lists" >&2
      exit 1
    fi
    if [ "$(heightMarks "assembly-wall$wall.pdf")" != "$(heightMarks "assembly-wall$wall-$after.pdf")" ]; then
      echo "assembly-wall$wall-$after.pdf does not show the height marks the plan showed before the saw lists" >&2
      exit 1
    fi
  done
done
echo "Assembly plans and lists: $out (assembly-wall1.pdf, assembly-wall2.pdf, assembly-wall1.png, assembly-plan.png, Etikettendruck.pdf, session.log)"
