#!/usr/bin/env bash
# Parts list and item list: a small DN 80 heating run with a valve is numbered for item list 1
# and labelled automatically, the parts list and item list 1 are printed to PDF and exported as
# TXT, XLS, CSV and ASD; the PDF pages are turned into pictures and their text is extracted for
# reading. Last, a label is refreshed after its part was numbered (P3dAktualisieren).
set -euo pipefail
source "$(dirname "$0")/../example_setup.sh" "$1" "$2"
"$build/bin/cadhost" --load Tubecore --script "$here/lists.scr" --log session.log > /dev/null
for pdf in stueckliste positionsliste; do
  pdftoppm -png -r 60 "$pdf.pdf" "$pdf-page"
  pdftotext -layout "$pdf.pdf" "$pdf-pdf.txt"
done
echo "Lists: $out (stueckliste.pdf, positionsliste.pdf and their page pictures, *.txt, *.xls, *.csv, stueckliste.asd, lists-plan.png, session.log)"
