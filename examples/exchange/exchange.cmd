; Exchange: "caif" measures the fitting index of every piping catalogue from the products'
; drawings; then the heating run of the editing session (DN 80 run east and north, a tee with a
; DN 50 branch, DN 65 behind the tee through a reducer, a flange, a cap on the branch) gets a
; butterfly valve between its flanges and is written to a PCF file with two attributes.
NEW
ARXLOAD Tubeplan
@expect Module "Tubeplan" loaded.
caif
Alle
; Start data: the steel set at 16 bar, DN 80.
@dialog 27257 select 3002 "Rohrwerk Beispielstadt"
@dialog 27257 select 3001 "16.0 bar"
@dialog 27257 select 3020 "Rohr EN"
@dialog 27257 select 3004 "Bogen 90"
@dialog 27257 select 3021 "DN 80"
@dialog 27259 click IDOK
@dialog 27263 select 3030 "DN 50"
@dialog 27260 click IDOK
@dialog 27265 select 3028 "DN 65"
@dialog 27260 click IDOK
@dialog 27273 select 3002 "Rohrkappe EN 10253"
@dialog 27260 click IDOK
startPiping
0,0,0
Achse
6000,0,0
6000,1000,0
6000,2500,0
TSTUECK
7000,2500,0
PROPERTIES
6000,5000,0
5000,5000,0
3000,5000,0
FLANSCH
1500,5000,0
Ende
startPiping
6080,2500,0
7500,2500,0
7500,1500,0
7500,800,0
KAPPE
; The butterfly valve DN 80 set into the first run pipe north of the bend.
@dialog 30044 select 1065 "Absperrklappe"
@dialog 30044 select 3021 "DN 80"
@dialog 30044 select 2056 "Absperrklappe PN16 DN 80"
@dialog 30044 click IDOK
startArmaturAuswahl
6000,1800,0
6000,1800,0
PNGOUT exchange-run.png Iso
; PCF export of every run with the attributes "KURZTEXT" and "ARTIKELNUMMER" chosen on the
; tab "Norvak Common".
@dialog 30060 check 3002 1
@dialog 30060 click 3005
@dialog 30061 select 3011 "KURZTEXT"
@dialog 30061 check 3011 1
@dialog 30061 select 3011 "ARTIKELNUMMER"
@dialog 30061 check 3011 1
@dialog 30061 click IDOK
@dialog 30060 click IDOK
@dialog FILE select exchange.pcf
PCFExport
ANLAGE-1
QUIT
