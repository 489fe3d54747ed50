/*
 * Copies and compares the entries of a parts list and of a measured quantity list, and sorts a
 * measured entry into a billing group by its size. A measured entry carries a list line in zeile,
 * so its comparison first asks the line's own comparison and then looks at the geometry. The two
 * assignments treat the position number differently: the list line keeps its own, the measured
 * entry takes over the other one's. The billing group is worked out from the stored dimensions, so
 * these have to be set before setAbrechnungsGruppe runs.
 */
#include "elektroAufmassEntry.h"

#include <algorithm>

#include "nvkTrayModule.h"
#include "sformat.h"

stuecklisteEntry& stuecklisteEntry::operator=(const stuecklisteEntry& other)
{
    if (this == &other) return *this;
    const std::wstring keptNumber = positionsNummer;
    menge = other.menge;
    zeilenArt = other.zeilenArt;
    dim1 = other.dim1;
    dim2 = other.dim2;
    dim3 = other.dim3;
    dim4 = other.dim4;
    dim5 = other.dim5;
    abrechnungsGruppeText = other.abrechnungsGruppeText;
    querschnittKennung = other.querschnittKennung;
    einheit = other.einheit;
    herstellerName = other.herstellerName;
    herstellerKuerzel = other.herstellerKuerzel;
    artikelNummer = other.artikelNummer;
    kurztext = other.kurztext;
    langtext = other.langtext;
    zusatztext = other.zusatztext;
    positionsNummer = keptNumber;
    return *this;
}

// The amount, the position number and the billing group text are left out. Two lines for the same
// article with amounts 3 and 5 are therefore equal.
bool stuecklisteEntry::isEqual(const stuecklisteEntry& other) const
{
    return zeilenArt == other.zeilenArt && dim1 == other.dim1 && dim2 == other.dim2 && dim3 == other.dim3 &&
           dim4 == other.dim4 && dim5 == other.dim5 && querschnittKennung == other.querschnittKennung &&
           einheit == other.einheit && herstellerName == other.herstellerName &&
           herstellerKuerzel == other.herstellerKuerzel && artikelNummer == other.artikelNummer &&
           kurztext == other.kurztext && langtext == other.langtext && zusatztext == other.zusatztext;
}

elektroAufmassEntry& elektroAufmassEntry::operator=(const elektroAufmassEntry& other)
{
    if (this == &other) return *this;
    formteil = other.formteil;
    bauteilTyp = other.bauteilTyp;
    laenge = other.laenge;
    hoehe = other.hoehe;
    breite = other.breite;
    hoehe2 = other.hoehe2;
    breite2 = other.breite2;
    versatz1 = other.versatz1;
    versatz2 = other.versatz2;
    breiteAbzweig = other.breiteAbzweig;
    laengeAbzweig = other.laengeAbzweig;
    abstandAbzweig = other.abstandAbzweig;
    radiusA = other.radiusA;
    radiusB = other.radiusB;
    radiusC = other.radiusC;
    radiusD = other.radiusD;
    winkel = other.winkel;
    flaeche = other.flaeche;
    abrechnungsFlaeche = other.abrechnungsFlaeche;
    abrechnungsGruppe = other.abrechnungsGruppe;
    beschreibung = other.beschreibung;
    freiText1 = other.freiText1;
    katalogZeileId = other.katalogZeileId;
    werkstoff = other.werkstoff;
    gewichtBasis = other.gewichtBasis;
    freiText2 = other.freiText2;
    freiWert1 = other.freiWert1;
    freiWert2 = other.freiWert2;
    freiWert3 = other.freiWert3;
    freiText3 = other.freiText3;
    freiWert4 = other.freiWert4;
    freiWert5 = other.freiWert5;
    freiWert6 = other.freiWert6;
    gesamtGewicht = other.gesamtGewicht;
    freiWert7 = other.freiWert7;
    freiWert8 = other.freiWert8;
    freiWert9 = other.freiWert9;
    for (int i = 0; i < 4; ++i) objektIds[i] = other.objektIds[i];
    // The texts are copied one by one because the assignment of stuecklisteEntry would keep the
    // old positionsNummer, while here the number has to come along.
    zeile.abrechnungsGruppeText = other.zeile.abrechnungsGruppeText;
    zeile.positionsNummer = other.zeile.positionsNummer;
    zeile.querschnittKennung = other.zeile.querschnittKennung;
    zeile.herstellerName = other.zeile.herstellerName;
    zeile.herstellerKuerzel = other.zeile.herstellerKuerzel;
    zeile.artikelNummer = other.zeile.artikelNummer;
    zeile.kurztext = other.zeile.kurztext;
    zeile.langtext = other.zeile.langtext;
    zeile.zusatztext = other.zeile.zusatztext;
    return *this;
}

// The two switches only make the comparison stricter: mitWerkstoff adds material and weight basis,
// mitObjektIds adds the four object ids in their order. Areas, total weight and the free fields
// never make a difference.
bool elektroAufmassEntry::isEqual(const elektroAufmassEntry& other, bool mitWerkstoff, bool mitObjektIds) const
{
    if (!zeile.isEqual(other.zeile) || formteil != other.formteil) return false;
    // Both arrays must list the same fields in the same order, since they are compared by index
    // and the loop takes its length from the first. The comparison is exact, without tolerance:
    // 100.0 and 100.0001 differ.
    const double mine[] = {laenge,        hoehe,          breite,  hoehe2,  breite2, versatz1, versatz2, breiteAbzweig,
                           laengeAbzweig, abstandAbzweig, radiusA, radiusB, radiusC, radiusD,  winkel};
    const double theirs[] = {other.laenge,        other.hoehe,          other.breite,  other.hoehe2,
                             other.breite2,       other.versatz1,       other.versatz2, other.breiteAbzweig,
                             other.laengeAbzweig, other.abstandAbzweig, other.radiusA, other.radiusB,
                             other.radiusC,       other.radiusD,        other.winkel};
    for (std::size_t i = 0; i < sizeof(mine) / sizeof(mine[0]); ++i) {
        if (mine[i] != theirs[i]) return false;
    }
    if (beschreibung != other.beschreibung || zeile.kurztext != other.zeile.kurztext ||
        zeile.querschnittKennung != other.zeile.querschnittKennung || zeile.zusatztext != other.zeile.zusatztext) {
        return false;
    }
    if (mitWerkstoff && (werkstoff != other.werkstoff || gewichtBasis != other.gewichtBasis)) return false;
    if (mitObjektIds) {
        for (int i = 0; i < 4; ++i) {
            if (objektIds[i] != other.objektIds[i]) return false;
        }
    }
    return true;
}

void elektroAufmassEntry::setAbrechnungsGruppe()
{
    // The 0.0 in the list keeps the result from falling below zero, so an entry without any
    // dimension lands in group 1. The lengths do not count.
    const double largest = std::max({0.0, hoehe, breite, hoehe2, breite2, versatz1, versatz2, breiteAbzweig});
    int group = 5;
    // Each upper limit belongs to its group: 500 is still group 1, 500.1 is group 2, and whatever
    // exceeds 2000 stays in group 5.
    if (largest <= 500.0) group = 1;
    else if (largest <= 1000.0) group = 2;
    else if (largest <= 1500.0) group = 3;
    else if (largest <= 2000.0) group = 4;
    // Fittings use the numbers 7 to 11 and other parts 1 to 5, so the number alone tells them
    // apart. With a height of 600 and a width of 1200 the group is 3: a fitting gets 9 and "F3",
    // another part 3 and "L3".
    if (formteil) {
        abrechnungsGruppe = group + 6;
        zeile.abrechnungsGruppeText = sformat(L"F%d", group);
    } else {
        abrechnungsGruppe = group;
        zeile.abrechnungsGruppeText = sformat(L"L%d", group);
    }
}
