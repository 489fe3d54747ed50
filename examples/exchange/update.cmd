; Pipe update and assembly plan: the sizing program's result for the shipped heating run
; (update-run.dwg) widens the tee's branch to DN 65 and insulates the run with 30 mm mineral
; wool; "ERGEBNISUEBERNAHME" of the example module SizingResult plays that program and hands the
; tree to the pipe module's export updatePipes. Then "cml" lays out an assembly plan of the run.
OPEN update-run.dwg
ARXLOAD Tubeplan
@expect Module "Tubeplan" loaded.
PNGOUT update-before.png Iso
; The shipped drawing's catalogue rows name their block drawings where the drawing was made; a
; bend that takes a new row loads that row's block from this installation's catalogue folder.
ERGEBNISUEBERNAHME
update-result.prd
""
@expect Ergebnis übernommen.
PNGOUT update-after.png Iso
cml
ALL
""
""
@expect Montageplan "Montageplan 1": 13 Objekte in 3 Ansichten.
PNGOUT montageplan.png Layout "Montageplan 1"
SAVEAS update-after.dwg
QUIT
