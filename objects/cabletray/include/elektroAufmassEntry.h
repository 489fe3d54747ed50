// The records that carry a cable-tray part's quantities out of the module: one parts-list
// line (stuecklisteEntry) and one quantity take-off entry (elektroAufmassEntry), which holds a
// parts-list line. Plain values; callers merge equal entries with isEqual.
#pragma once

#include <string>

#include "AcDbObjectId.h"

struct stuecklisteEntry {
    double menge = 1.0;
    int zeilenArt = 0;
    double dim1 = 0.0;
    double dim2 = 0.0;  // height of port 0
    double dim3 = 0.0;  // width of port 0
    double dim4 = 0.0;
    double dim5 = 0.0;
    std::wstring abrechnungsGruppeText;
    std::wstring positionsNummer;
    std::wstring querschnittKennung;
    std::wstring einheit;
    std::wstring herstellerName;
    std::wstring herstellerKuerzel;
    std::wstring artikelNummer;
    std::wstring kurztext;
    std::wstring langtext;
    std::wstring zusatztext;

    stuecklisteEntry() = default;
    stuecklisteEntry(const stuecklisteEntry& other) = default;
    // Copies every field but the position number, which keeps the target's value.
    stuecklisteEntry& operator=(const stuecklisteEntry& other);
    // Line kind, dimensions and the eight texts from the cross-section key on are equal.
    bool isEqual(const stuecklisteEntry& other) const;
};

struct elektroAufmassEntry {
    stuecklisteEntry zeile;
    bool formteil = true;
    int bauteilTyp = -1;
    double laenge = 0.0;
    double hoehe = 0.0;
    double breite = 0.0;
    double hoehe2 = 0.0;
    double breite2 = 0.0;
    double versatz1 = 0.0;
    double versatz2 = 0.0;
    double reserve = 0.0;
    double breiteAbzweig = 0.0;
    double laengeAbzweig = 0.0;
    double abstandAbzweig = 0.0;
    double radiusA = 0.0;
    double radiusB = 0.0;
    double radiusC = 0.0;
    double radiusD = 0.0;
    double winkel = 0.0;
    double flaeche = 0.0;
    double abrechnungsFlaeche = 0.0;
    int abrechnungsGruppe = -1;
    std::wstring beschreibung;
    std::wstring freiText1;
    AcDbObjectId katalogZeileId;
    std::wstring werkstoff;
    double gewichtBasis = 0.0;
    std::wstring freiText2;
    double freiWert1 = 0.0;
    double freiWert2 = 0.0;
    double freiWert3 = 0.0;
    std::wstring freiText3;
    double freiWert4 = 0.0;
    double freiWert5 = 0.0;
    double freiWert6 = 0.0;
    double gesamtGewicht = 0.0;
    double freiWert7 = 0.0;
    double freiWert8 = 0.0;
    double freiWert9 = 0.0;
    AcDbObjectId objektIds[4];

    elektroAufmassEntry() = default;
    elektroAufmassEntry(const elektroAufmassEntry& other) = default;
    // Keeps the target's quantity, line kind, dimensions and unit (see the take-off rules).
    elektroAufmassEntry& operator=(const elektroAufmassEntry& other);
    bool isEqual(const elektroAufmassEntry& other, bool mitWerkstoff, bool mitObjektIds) const;
    // Billing group 1..5 by the largest dimension (500, 1000, 1500, 2000 mm steps), 7..11 for
    // fittings; the text "L1".."L5" or "F1".."F5".
    void setAbrechnungsGruppe();
};
