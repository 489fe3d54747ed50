// Quantity take-off of a cable-tray part: areas, weights, billing groups, separators and the
// parts-list data. The catalogue table and row are opened once per take-off.
#include "nvkDbCableTray.h"

#include <algorithm>
#include <cmath>

#include "GeometryConstants.h"
#include "SaneCoordinates.h"
#include "nvkBauteildaten.h"
#include "nvkDbCableTrayAnschluss.h"
#include "nvkDbCableTrayAusschnitt.h"
#include "nvkDbCableTrayGeometry.h"
#include "nvkDbCabletrayDataDict.h"
#include "nvkTrayModule.h"
#include "sformat.h"

namespace {

// The position-number scheme of the last take-off; the separator take-offs use it too.
std::wstring& takeoffScheme()
{
    // One string serves all parts. getAufmassDaten sets it and the separator take-offs read it, so
    // they have to run after it; until then the scheme is empty, and a later take-off with another
    // scheme replaces it.
    static std::wstring scheme;
    return scheme;
}

// What a take-off needs of the part's catalogue table and row, read in one opening each.
struct CatalogueData {
    // The two opened flags tell a failed opening from a catalogue entry whose texts are simply
    // empty.
    bool tableOpened = false;
    std::wstring werkstoff;
    std::wstring herstellerName;
    std::wstring herstellerKuerzel;
    double gewicht = 0.0;  // the table's weight factor (0 when none)
    bool rowOpened = false;
    double gewichtBasis = 0.0;
    std::wstring kurztext;
    std::wstring artikelNummer;
};

// Copies the values out and closes each object before returning, so no caller holds a catalogue
// object open. Table and row are independent: a null id or a failed opening of one leaves its
// defaults and still lets the other be read.
CatalogueData readCatalogue(const nvkDbCableTray& part)
{
    CatalogueData data;
    nvkPartsDataDict* table = nullptr;
    if (!part.getPartDictId().isNull() && acdbOpenObject(table, part.getPartDictId(), AcDb::kForRead) == Acad::eOk) {
        data.tableOpened = true;
        data.werkstoff = table->getWerkstoff();
        data.herstellerName = table->getHerstellerName();
        if (data.herstellerName == L"USER") data.herstellerName.clear();
        data.herstellerKuerzel = table->getHerstellerKuerzel();
        // A table of another class gives a null cast, and the weight factor then stays 0.
        if (const nvkDbCabletrayDataDict* trayTable = nvkDbCabletrayDataDict::cast(table)) {
            const double factor = trayTable->gewicht();
            // Unset, or beyond any drawing (a foreign or damaged table): no weight is listed.
            data.gewicht = isSaneCoordinate(factor) ? factor : 0.0;
        }
        table->close();
    }
    nvkPartsDataDictRecord* row = nullptr;
    if (!part.getPartRecId().isNull() && acdbOpenObject(row, part.getPartRecId(), AcDb::kForRead) == Acad::eOk) {
        data.rowOpened = true;
        data.kurztext = row->getKurztext();
        data.artikelNummer = row->getArtikelNr();
        if (const nvkDbCabletrayDataDictRecord* trayRow = nvkDbCabletrayDataDictRecord::cast(row)) {
            // Comparing with half of kUnset catches an unset value without relying on exact
            // equality; the basis then stays 0 and so does the weight.
            if (trayRow->gewichtBasis < nvkDbCableTray::kUnset / 2) data.gewichtBasis = trayRow->gewichtBasis;
        }
        row->close();
    }
    return data;
}

double weightOf(const CatalogueData& data, double area)
{
    // Written as a negated comparison so that a factor that is not a number also gives 0.
    if (!(data.gewicht > 0.0)) return 0.0;
    // The two hundreds cancel, leaving basis times area times factor: 8, 1.5 and 1.2 give 0.08 *
    // 150 * 1.2 = 14.4.
    return (data.gewichtBasis / 100.0) * (area * 100.0) * data.gewicht;
}

}  // namespace

// Each type supplies a perimeter and a developed length whose product is the area; tee and
// crossing compute their area directly. A given length replaces the measured one for straight
// parts only. A type without a case has area 0, yet is still billed with the minimum.
elektroAufmassEntry nvkDbCableTray::getAufmassDaten(bool, double laengeVorgabe, const std::wstring& schema) const
{
    takeoffScheme() = schema;
    const CatalogueData catalogue = readCatalogue(*this);
    elektroAufmassEntry entry;
    const double z = unitFactor();
    entry.zeile.querschnittKennung = getQuerschnittKennung();
    entry.zeile.positionsNummer = getPositionsNummerFor(schema);
    // Dividing by unitFactor turns drawing units back into the units of the parameters, so lengths
    // and port sizes can be combined below.
    const double roundedLength = nvkTrayRoundHalfUp(length() / z);
    entry.laenge = roundedLength;
    entry.werkstoff = catalogue.werkstoff;
    entry.gewichtBasis = catalogue.rowOpened ? catalogue.gewichtBasis : 0.0;
    const double h0 = getAnschlussHoehe(0), b0 = getAnschlussBreite(0);
    const double h1 = getAnschlussHoehe(1), b1 = getAnschlussBreite(1);
    const double b2 = getAnschlussBreite(2), b3 = getAnschlussBreite(3);
    const double* p = m_parameterDouble;
    double perimeter = 0.0, developed = 0.0;
    // areaDone keeps the common formula from overwriting an area already computed, and stub leaves
    // billing area and weight at the entry's defaults.
    bool areaDone = false;
    bool stub = false;
    const double separator = p[20];
    switch (m_bauteilTyp) {
    case kEtKanal:
    case kEtKanalKurz: {
        entry.beschreibung = nvkTrayTranslate(L"@Kabelkanal@K");
        entry.formteil = false;
        // The chosen length also feeds the area: 300 by 100 at a length of 2000 gives 800 * 2000 /
        // 1000000 = 1.6.
        entry.laenge = laengeVorgabe > 0.0 ? laengeVorgabe : roundedLength;
        entry.hoehe = h0;
        entry.breite = b0;
        perimeter = 2.0 * (b0 + h0);
        developed = entry.laenge;
        std::wstring text;
        for (int i = 0; i < m_ausschnittAnzahl; ++i) {
            const nvkDbCableTrayAusschnitt* cutOut = m_ausschnitte[i];
            // A cut-out marked erased is no longer drawn nor saved: it is not listed either.
            if (!cutOut || cutOut->isErased()) continue;
            if (!text.empty()) text += L"\n";
            text += sformat(nvkTrayTranslate(L"@3dElektro@1 rechteckiger Ausschnitt %.1fx%.1f mm").c_str(),
                                  cutOut->getBreite(), cutOut->getHoehe());
        }
        if (separator > 0.0) {
            if (!text.empty()) text += L"\n";
            text += nvkTrayTranslate(L"@3dElektro@hat Trennsteg");
        }
        entry.zeile.zusatztext = text;
        break;
    }
    case kEtStutzen:
        stub = true;
        entry.hoehe = h0;
        entry.breite = b0;
        entry.breite2 = b1;
        perimeter = 2.0 * (h0 + b0);
        // The developed length follows the slope of the full width difference: length 400 with
        // widths 500 and 200 gives 500.
        developed = std::sqrt(roundedLength * roundedLength + (b0 - b1) * (b0 - b1));
        break;
    case kEtBogen:
    case kEtWinkel:
        entry.beschreibung =
            nvkTrayTranslate(m_bauteilTyp == kEtBogen ? L"@Bogen symmetrisch@BS" : L"@Winkel symmetrisch@WS");
        entry.hoehe = h0;
        entry.breite = b0;
        entry.radiusA = p[11];
        entry.winkel = p[15];
        perimeter = 2.0 * (b0 + h0);
        // The bend is measured along its outer edge, whose radius is the inner radius plus the
        // width: 100 and 200 over 90 degrees give about 471 before the offsets. The angle counts
        // two outer legs of one width each.
        developed = m_bauteilTyp == kEtBogen ? (b0 + p[11]) * p[15] * kPi / 180.0 + entry.versatz1 + entry.versatz2
                                             : 2.0 * b0 + entry.versatz1 + entry.versatz2;
        if (separator > 0.0) entry.zeile.zusatztext = L"\n" + nvkTrayTranslate(L"@3dElektro@hat Trennsteg(e)");
        break;
    case kEtUebergangSym:
    case kEtUebergangAsym: {
        const bool symmetric = m_bauteilTyp == kEtUebergangSym;
        entry.beschreibung =
            nvkTrayTranslate(symmetric ? L"@Übergang symmetrisch@US" : L"@Übergang asymmetrisch@UA");
        entry.hoehe = h0;
        entry.breite = b0;
        entry.hoehe2 = h1;
        entry.breite2 = b1;
        // The larger end section is taken for the whole length, so the area does not fall short at
        // the smaller end.
        perimeter = 2.0 * std::max(h0 + b0, h1 + b1);
        if (symmetric) {
            // A centred reduction slopes by half the difference on each side: from 300 to 200 at
            // equal heights over a length of 500, s is 50 and the developed length about 502.5.
            const double s = std::max((b0 - b1) / 2.0, (h0 - h1) / 2.0);
            developed = std::sqrt(roundedLength * roundedLength + s * s);
        } else {
            entry.versatz1 = p[5];
            entry.versatz2 = p[6];
            // The two side walls step by different amounts, and the larger value counts: from 300
            // to 200 with an offset of 20 they are 120 and 20.
            const double w = std::max(b0 - b1 + p[5], p[5]);
            developed = std::sqrt(roundedLength * roundedLength + w * w);
            const double v = h0 - h1 + p[6];
            // The condition amounts to h0 >= h1, so the height step can lengthen the development
            // only where the part does not grow in height.
            if (v >= p[6]) developed = std::max(developed, std::sqrt(roundedLength * roundedLength + v * v));
        }
        break;
    }
    case kEtEtage:
        entry.beschreibung = nvkTrayTranslate(L"@Etage@ES");
        entry.hoehe = h0;
        entry.breite = b0;
        // The offset is listed without its sign; in the developed length squaring removes it
        // anyway.
        entry.versatz1 = std::fabs(p[5]);
        perimeter = 2.0 * (b0 + h0);
        developed = std::sqrt(roundedLength * roundedLength + p[5] * p[5]);
        break;
    case kEtTStueck:
    case kEtKreuzung: {
        const bool tee = m_bauteilTyp == kEtTStueck;
        entry.beschreibung = nvkTrayTranslate(tee ? L"@T-Stück@TG" : L"@Doppelabzweig@DT");
        entry.hoehe = h0;
        entry.breite = b0;
        entry.breite2 = b1;
        entry.breiteAbzweig = b2;
        entry.versatz1 = p[5];
        entry.laengeAbzweig = p[9];
        entry.abstandAbzweig = p[10];
        entry.radiusA = p[11];
        entry.radiusB = p[12];
        entry.radiusC = p[13];
        entry.radiusD = p[14];
        // For a crossing this field carries the width of the second branch rather than an offset.
        if (!tee) entry.versatz2 = b3;
        // The height h0 serves both ends because the placement of these two types gives all their
        // ports the same height.
        const double m = 2.0 * std::max(h0 + b0, h0 + b1);
        if (tee) {
            // If port 1 is wider than port 0, the branch surface is counted longer by the
            // difference: widths of 300 and 400 with parameter 9 at 100 give 200, while the
            // reverse stays at 100.
            const double a = std::max(p[9] + b1 - b0, p[9]);
            // Main run plus branch: height 100, main widths 300, branch width 200, length 500 and
            // a = 100 give (800 * 500 + 600 * 100) / 1000000 = 0.46.
            entry.flaeche = (m * roundedLength + 2.0 * (h0 + b2) * a) / 1000000.0;
        } else {
            entry.flaeche = (m * roundedLength + 2.0 * (h0 + b2) * p[9] + 2.0 * (h0 + b3) * p[9]) / 1000000.0;
        }
        areaDone = true;
        if (separator > 0.0) entry.zeile.zusatztext = nvkTrayTranslate(L"@3dElektro@hat Trennsteg(e)");
        break;
    }
    default: break;
    }
    if (!areaDone) entry.flaeche = perimeter * developed / 1000000.0;
    if (!stub) {
        // At least 1 is billed for a part, so an area of 0.46 counts as 1 while the listed area
        // stays 0.46.
        entry.abrechnungsFlaeche = entry.flaeche > 1.0 ? entry.flaeche : 1.0;
        double weighedArea = entry.flaeche;
        if (m_bauteilTyp == kEtKanal || m_bauteilTyp == kEtKanalKurz) {
            for (int i = 0; i < m_ausschnittAnzahl; ++i) {
                // Cut-outs lighten the part but do not reduce the listed or billed area. Their
                // area has to be in the same unit as entry.flaeche, that is after the division by
                // a million.
                if (m_ausschnitte[i] && !m_ausschnitte[i]->isErased()) weighedArea -= m_ausschnitte[i]->getFlaeche();
            }
        }
        entry.gesamtGewicht = weightOf(catalogue, weighedArea);
    }
    entry.zeile.menge = 1.0;
    entry.bauteilTyp = m_bauteilTyp;
    if (catalogue.tableOpened) {
        entry.zeile.herstellerKuerzel = catalogue.herstellerKuerzel;
        entry.zeile.herstellerName = catalogue.herstellerName;
    }
    if (catalogue.rowOpened) {
        entry.zeile.kurztext = catalogue.kurztext;
        entry.zeile.artikelNummer = catalogue.artikelNummer;
    }
    entry.katalogZeileId = getPartRecId();
    return entry;
}

// Lists the separator as an item of its own, with parameter 20 as its width and one face as its
// area: 60 by 2000 gives 0.12, billed as 1. A given length takes precedence over the part's own.
elektroAufmassEntry nvkDbCableTray::getTrennblechMassen(bool, double laengeVorgabe) const
{
    const CatalogueData catalogue = readCatalogue(*this);
    elektroAufmassEntry entry;
    entry.formteil = true;
    entry.zeile.positionsNummer = getPositionsNummerFor(takeoffScheme());
    entry.breite = m_parameterDouble[20];
    entry.laenge = laengeVorgabe > 0.0 ? laengeVorgabe : nvkTrayRoundHalfUp(length() / unitFactor());
    entry.beschreibung = nvkTrayTranslate(L"@Trennblech@TR");
    entry.werkstoff = catalogue.werkstoff;
    entry.gewichtBasis = catalogue.gewichtBasis;
    entry.flaeche = entry.breite * entry.laenge / 1000000.0;
    entry.abrechnungsFlaeche = entry.flaeche > 1.0 ? entry.flaeche : 1.0;
    entry.gesamtGewicht = weightOf(catalogue, entry.flaeche);
    // The reference to the parent position is written only when there is a number, which depends
    // on the scheme left by the last getAufmassDaten.
    if (!entry.zeile.positionsNummer.empty()) {
        entry.zeile.zusatztext = sformat(nvkTrayTranslate(L"@3dElektro@zu Pos. %s").c_str(),
                                               entry.zeile.positionsNummer.c_str());
    }
    return entry;
}

// Differs from the other separator item in listing parameter 20 as a height and in using the
// part's own rounded length, with no override.
elektroAufmassEntry nvkDbCableTray::getLeitblechMassen() const
{
    const CatalogueData catalogue = readCatalogue(*this);
    elektroAufmassEntry entry;
    entry.formteil = true;
    entry.zeile.positionsNummer = getPositionsNummerFor(takeoffScheme());
    entry.hoehe = m_parameterDouble[20];
    entry.laenge = nvkTrayRoundHalfUp(length() / unitFactor());
    entry.beschreibung = nvkTrayTranslate(L"@Trennsteg@TS");
    entry.werkstoff = catalogue.werkstoff;
    entry.gewichtBasis = catalogue.gewichtBasis;
    entry.flaeche = entry.hoehe * entry.laenge / 1000000.0;
    entry.abrechnungsFlaeche = entry.flaeche > 1.0 ? entry.flaeche : 1.0;
    entry.gesamtGewicht = weightOf(catalogue, entry.flaeche);
    if (!entry.zeile.positionsNummer.empty()) {
        entry.zeile.zusatztext = sformat(nvkTrayTranslate(L"@3dElektro@zu Pos. %s").c_str(),
                                               entry.zeile.positionsNummer.c_str());
    }
    return entry;
}

nvkBauteildaten* nvkDbCableTray::getBauteilDaten(int requestBits) const
{
    // The object is handed over as a raw pointer, so the caller has to delete it. It is returned
    // unfilled, without opening the catalogue, unless main or text data is asked for.
    auto* data = new nvkBauteildaten();
    if (!(requestBits & kBtMainData) && !(requestBits & kBtTextData)) return data;
    const CatalogueData catalogue = readCatalogue(*this);
    stuecklisteEntry line;
    line.einheit = nvkTrayTranslate(L"@Einheit Stück@St.");
    line.querschnittKennung = getQuerschnittKennung();
    line.menge = 1.0;
    line.dim2 = getAnschlussHoehe(0);
    line.dim3 = getAnschlussBreite(0);
    if (catalogue.tableOpened) {
        line.herstellerKuerzel = catalogue.herstellerKuerzel;
        line.herstellerName = catalogue.herstellerName;
    }
    // The type's name stands in as short text only for a part with no catalogue row assigned. If a
    // row is assigned but cannot be opened, the text stays empty, so the list does not pass the
    // part off as one without an article.
    if (!getPartRecId().isNull()) {
        if (catalogue.rowOpened) {
            line.kurztext = catalogue.kurztext;
            line.artikelNummer = catalogue.artikelNummer;
        }
    } else {
        line.kurztext = bauteilTypString(m_bauteilTyp);
    }
    // Head data comes after the catalogue is read because it includes the manufacturer's name,
    // which is empty if the table could not be opened.
    if (requestBits & kBtHeadData) data->setHeadData(7, m_bauteilGruppe, m_bauteilTyp, line.herstellerName);
    if (requestBits & kBtMainData) {
        data->setMainData(line.herstellerKuerzel, line.artikelNummer, line.menge, line.einheit, line.menge,
                          line.einheit, line.menge);
    }
    if (requestBits & kBtTextData) data->setTextData(line.kurztext, line.langtext, line.kurztext, line.querschnittKennung);
    return data;
}
