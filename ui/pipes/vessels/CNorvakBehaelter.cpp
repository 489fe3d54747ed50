/*
 * Holds the state and rules of one vessel configuration: its dimensions, the catalogue tables and
 * rows chosen for pipe and heads, and the nozzles in seven lists that own them. The parts set and
 * the pressure select the tables, and the tables together with the nominal diameter select the
 * rows, so setNennweite is the step that brings the rows up to date after a change of table. The
 * geometry getters read the rows and fall back to plain values when a row cannot be opened.
 * validate decides whether the dimensions allow a drawing, and buildKurztext turns the same data
 * into the text shown for the vessel.
 */
#include "CNorvakBehaelter.h"

#include <cmath>
#include <cstring>
#include <cwchar>

#include "AcDbObjectPointer.h"
#include "CNorvakBehaelterStutzen.h"
#include "WinMessageBox.h"
#include "nvkBehaelterKataloge.h"
#include "nvkDbEndbauteilDataDict.h"
#include "nvkDbRohrDataDict.h"
#include "nvkPartsSet.h"
#include "nvkTubeplanModule.h"
#include "sformat.h"

namespace {

bool isZero(double value)
{
    return std::fabs(value) <= 1e-10;
}

// The two overloads keep the argument type in step with the conversion in the format: %.0f needs a
// double, %d an int.
std::wstring formatted(const std::wstring& format, double value)
{
    return sformat(format.c_str(), value);
}

std::wstring formatted(const std::wstring& format, int value)
{
    return sformat(format.c_str(), value);
}

// The set is opened for read only to learn whether it can be; the pointer object closes it again
// on return.
bool opens(AcDbObjectId partsSetId)
{
    AcDbObjectPointer<nvkPartsSet> set(partsSetId, AcDb::kForRead);
    return set.openStatus() == Acad::eOk;
}

double headLength(AcDbObjectId rowId)
{
    AcDbObjectPointer<nvkDbEndbauteilDataDictRecord> row(rowId, AcDb::kForRead);
    return row.openStatus() == Acad::eOk ? row->laenge : 0.0;
}

// Axial distance from the tip of the head back to its surface at the given distance from the axis.
// With a full length of 200 and a length of 150 at that distance the result is 50. A row that
// cannot be opened gives 0, as for a flat end.
double headRise(AcDbObjectId rowId, double distance)
{
    AcDbObjectPointer<nvkDbEndbauteilDataDictRecord> row(rowId, AcDb::kForRead);
    if (row.openStatus() != Acad::eOk) return 0.0;
    return row->laenge - row->getLaengeMitAusmitte(distance);
}

// The lists hold bare pointers and RemoveAll drops only those, so each nozzle is deleted first.
void freeAll(CNorvakStutzenListe& list)
{
    for (std::intptr_t i = 0; i < list.GetSize(); ++i) delete list[i];
    list.RemoveAll();
}

}  // namespace

void nvkVesselError(const std::wstring& text)
{
    MessageBoxW(nullptr, text.c_str(), nvkTubeplanText(L"Behälterkonfiguration").c_str(), MB_OK | MB_ICONERROR);
}

CNorvakBehaelter::CNorvakBehaelter() = default;

CNorvakBehaelter::~CNorvakBehaelter()
{
    clearStutzen();
}

CNorvakStutzenListe* CNorvakBehaelter::listAt(int index)
{
    // The index is the common key of the copying in operator= and of clearStutzen. A new list must
    // be entered here and counted in kListCount, or its nozzles are neither copied nor freed.
    CNorvakStutzenListe* lists[kListCount] = {&stutzenBoden,  &stutzenDeckel, &stutzenKoerper, &stutzenVorne,
                                              &stutzenLinks, &stutzenRechts, &stutzenHinten};
    return index >= 0 && index < kListCount ? lists[index] : nullptr;
}

const CNorvakStutzenListe* CNorvakBehaelter::listAt(int index) const
{
    // The cast is harmless because the other overload only picks an address and changes nothing;
    // the result becomes const again on return.
    return const_cast<CNorvakBehaelter*>(this)->listAt(index);
}

CNorvakBehaelter& CNorvakBehaelter::operator=(const CNorvakBehaelter& other)
{
    // Without this test a self-assignment would delete the nozzles in clearStutzen before they
    // could be copied.
    if (this == &other) return *this;
    beschreibung = other.beschreibung;
    form = other.form;
    hoehe = other.hoehe;
    hoeheUeberBoden = other.hoeheUeberBoden;
    fussForm = other.fussForm;
    fussBreite = other.fussBreite;
    fussTiefe = other.fussTiefe;
    fussAbstandX = other.fussAbstandX;
    fussAbstandY = other.fussAbstandY;
    teileSatz = other.teileSatz;
    stutzenTeileSatz = other.stutzenTeileSatz;
    rohrKatalog = other.rohrKatalog;
    deckelKatalog = other.deckelKatalog;
    bodenKatalog = other.bodenKatalog;
    nennweite = other.nennweite;
    fussAnzahl = other.fussAnzahl;
    breite = other.breite;
    tiefe = other.tiefe;
    fussAnzahlX = other.fussAnzahlX;
    fussAnzahlY = other.fussAnzahlY;
    fussRaster = other.fussRaster;
    clearStutzen();
    for (int i = 0; i < kListCount; ++i) {
        const CNorvakStutzenListe& from = *other.listAt(i);
        CNorvakStutzenListe& to = *listAt(i);
        for (std::intptr_t n = 0; n < from.GetSize(); ++n) {
            auto* copy = new CNorvakBehaelterStutzen(nullptr);
            *copy = *from[n];
            // Set after the assignment, so the copy refers to this vessel whatever the assignment
            // left in the pointer.
            copy->behaelter = this;
            to.Add(copy);
        }
    }
    return *this;
}

int CNorvakBehaelter::setForm(int value)
{
    form = value;
    return 1;
}

int CNorvakBehaelter::setLage(int value)
{
    lage = value;
    return 1;
}

int CNorvakBehaelter::setTeileSaetze(AcDbObjectId vesselSet, AcDbObjectId nozzleSet)
{
    teileSatz = vesselSet;
    stutzenTeileSatz = nozzleSet;
    AcDbObjectPointer<nvkPartsSet> set(vesselSet, AcDb::kForRead);
    // Here 0 means success and anything else is the open status, unlike the other setters, which
    // return 1 when done.
    if (set.openStatus() != Acad::eOk) return static_cast<int>(set.openStatus());
    set.close();
    // The defaults are chosen for the current druck, so a new pressure has to be set before this
    // call to count. Only the tables change here; the rows wait for setNennweite.
    rohrKatalog = vesselcatalogue::tableFor(vesselSet, L"Rohre", druck, L"BEH");
    deckelKatalog = vesselcatalogue::tableFor(vesselSet, L"Boeden", druck, L"KL");
    bodenKatalog = vesselcatalogue::tableFor(vesselSet, L"Boeden", druck, L"KL");
    return 0;
}

int CNorvakBehaelter::setDruck(double value)
{
    druck = value;
    // Binds each table to its row by reference, so the loop clears the members themselves and
    // always both of a pair.
    struct Catalogue {
        AcDbObjectId& table;
        AcDbObjectId& row;
    } catalogues[] = {{rohrKatalog, rohrSatz}, {deckelKatalog, deckelSatz}, {bodenKatalog, bodenSatz}};
    for (Catalogue& c : catalogues) {
        // A table that still covers the new pressure stays. One that does not is dropped without a
        // substitute: a head without a row is then treated as a flat end, and the body radius
        // falls back to half of nennweite.
        if (!vesselcatalogue::exceedsMaximum(c.table, druck)) continue;
        c.table = AcDbObjectId();
        c.row = AcDbObjectId();
    }
    return 1;
}

// Looks up all three rows anew even when the value is unchanged; the catalogue setters pass the
// current nennweite for just that effect.
int CNorvakBehaelter::setNennweite(double value)
{
    nennweite = value;
    rohrSatz = vesselcatalogue::rowFor(rohrKatalog, value);
    deckelSatz = vesselcatalogue::rowFor(deckelKatalog, value);
    bodenSatz = vesselcatalogue::rowFor(bodenKatalog, value);
    return 1;
}

int CNorvakBehaelter::setRohrKatalogByText(const std::wstring& text)
{
    if (!opens(teileSatz)) return 0;
    rohrKatalog = vesselcatalogue::tableByText(teileSatz, L"Rohre", druck, text);
    setNennweite(nennweite);
    return 1;
}

int CNorvakBehaelter::setBodenKatalogByText(bool oben, const std::wstring& text)
{
    if (!opens(teileSatz)) return 0;
    AcDbObjectId& table = oben ? deckelKatalog : bodenKatalog;
    AcDbObjectId& row = oben ? deckelSatz : bodenSatz;
    // A flat end is no catalogue entry but a null table with a null row. The comparison uses the
    // translated word, the same one getBodenKatalogText returns, so a displayed text can be passed
    // back in.
    if (text == nvkTubeplanText(L"Flachboden")) {
        table = AcDbObjectId();
        row = AcDbObjectId();
    } else {
        table = vesselcatalogue::tableByText(teileSatz, L"Boeden", druck, text);
        if (table.isNull()) row = AcDbObjectId();
    }
    // Finds the row of the newly chosen table for the present diameter.
    setNennweite(nennweite);
    return 1;
}

std::wstring CNorvakBehaelter::getRohrKatalogText() const
{
    return vesselcatalogue::displayText(rohrKatalog);
}

std::wstring CNorvakBehaelter::getBodenKatalogText(bool oben) const
{
    const std::wstring text = vesselcatalogue::displayText(oben ? deckelKatalog : bodenKatalog);
    return text.empty() ? nvkTubeplanText(L"Flachboden") : text;
}

void CNorvakBehaelter::getRohrKatalogListe(std::vector<std::wstring>& texts) const
{
    // The texts are appended; whatever the caller's vector already holds stays in front.
    std::vector<AcDbObjectId> ids;
    vesselcatalogue::tablesOf(teileSatz, L"Rohre", druck, ids);
    for (const AcDbObjectId& id : ids) texts.push_back(vesselcatalogue::displayText(id));
}

void CNorvakBehaelter::getBodenKatalogListe(std::vector<std::wstring>& texts) const
{
    std::vector<AcDbObjectId> ids;
    vesselcatalogue::tablesOf(teileSatz, L"Boeden", druck, ids);
    for (const AcDbObjectId& id : ids) texts.push_back(vesselcatalogue::displayText(id));
}

void CNorvakBehaelter::getNennweitenListe(std::vector<std::wstring>& texts) const
{
    // A diameter is offered only if each chosen head catalogue has a row for it, while a flat end
    // restricts nothing. With pipes of 100, 150 and 200, a bottom catalogue of 100 and 200 and a
    // flat top, the result is 100 and 200.
    for (double dn : vesselcatalogue::dnsOf(rohrKatalog)) {
        if (!deckelKatalog.isNull() && vesselcatalogue::rowFor(deckelKatalog, dn).isNull()) continue;
        if (!bodenKatalog.isNull() && vesselcatalogue::rowFor(bodenKatalog, dn).isNull()) continue;
        texts.push_back(vesselcatalogue::dnText(dn));
    }
}

double CNorvakBehaelter::getKoerperRadius() const
{
    AcDbObjectPointer<nvkDbRohrDataDictRecord> row(rohrSatz, AcDb::kForRead);
    // The catalogue diameter differs from the nominal one: a row with 219.1 gives 109.55, while
    // nennweite 200 without a row gives 100. drawNozzles starts the body nozzles at this radius.
    if (row.openStatus() != Acad::eOk) return nennweite / 2.0;
    return row->durchmesser / 2.0;
}

double CNorvakBehaelter::getBodenLaenge() const
{
    return headLength(bodenSatz);
}

double CNorvakBehaelter::getDeckelLaenge() const
{
    return headLength(deckelSatz);
}

double CNorvakBehaelter::getBodenWoelbung(double distance) const
{
    return headRise(bodenSatz, distance);
}

int CNorvakBehaelter::getFussAnzahlGesamt() const
{
    if (form != 1) return fussAnzahl;
    const int a = fussAnzahlX;
    const int b = fussAnzahlY;
    // Below 9 feet one side of the grid has at most two, so there is no inner foot to leave out
    // and the plain product holds.
    if (a * b < 9 || fussRaster) return a * b;
    // Feet on the border only, the four corners being counted once: 4 by 3 gives 2 * 7 - 4 = 10
    // and omits the 2 inside.
    return 2 * (a + b) - 4;
}

void CNorvakBehaelter::clearStutzen()
{
    for (int i = 0; i < kListCount; ++i) freeAll(*listAt(i));
}

// Main dimensions are checked first and the first failure ends the check with false. Faulty
// nozzles only produce messages and leave the result true; drawNozzles skips them. With silent
// set, the result is the same but no box appears.
bool CNorvakBehaelter::validate(bool silent) const
{
    auto say = [silent](const std::wstring& text) {
        if (!silent) nvkVesselError(text);
    };
    if (form == 1) {
        const wchar_t* missing = nullptr;
        if (isZero(breite)) missing = L"Die Angabe der Behälterbreite fehlt.";
        else if (isZero(tiefe)) missing = L"Die Angabe der Behältertiefe fehlt.";
        else if (isZero(hoehe)) missing = L"Die Angabe der Behälterhöhe fehlt.";
        if (missing) {
            say(nvkTubeplanText(missing));
            return false;
        }
    } else {
        if (isZero(nennweite)) {
            say(nvkTubeplanText(L"Die Angabe der Nennweite fehlt."));
            return false;
        }
        if (isZero(hoehe)) {
            say(nvkTubeplanText(lage == 1 ? L"Die Angabe der Behälterlänge fehlt." : L"Die Angabe der Behälterhöhe fehlt."));
            return false;
        }
        // The height runs from head tip to head tip: heads that take all of it leave no body
        // between them, and the body pipe would run backwards through both.
        if (hoehe - headLength(bodenSatz) - headLength(deckelSatz) <= 1e-6) {
            // Two heads of 250 in a height of 500 leave 0 and are refused; a height of 600 leaves
            // 100 for the pipe. A flat end counts as 0.
            say(nvkTubeplanText(lage == 1 ? L"Der Behälter ist nicht länger als seine beiden Böden."
                                          : L"Der Behälter ist nicht höher als seine beiden Böden."));
            return false;
        }
    }
    const bool lying = isLying();
    // A lying vessel has its bottom head on the left and its top head on the right, so only the
    // wording of those two lists changes.
    const struct {
        const CNorvakStutzenListe& list;
        const wchar_t* message;
    } lists[] = {
        {stutzenKoerper, L"der %d. Stutzen am Behälterkörper ist fehlerhaft."},
        {stutzenBoden, lying ? L"der %d. Stutzen links ist fehlerhaft." : L"der %d. Stutzen am Behälterboden ist fehlerhaft."},
        {stutzenDeckel, lying ? L"der %d. Stutzen rechts ist fehlerhaft." : L"der %d. Stutzen am Behälterdeckel ist fehlerhaft."},
        {stutzenVorne, L"der %d. Stutzen an der Vorderseite ist fehlerhaft."},
        {stutzenLinks, L"der %d. Stutzen auf der linken Seite ist fehlerhaft."},
        {stutzenRechts, L"der %d. Stutzen auf der rechten Seite ist fehlerhaft."},
        {stutzenHinten, L"der %d. Stutzen an der Rückseite ist fehlerhaft."},
    };
    for (const auto& entry : lists) {
        for (std::intptr_t i = 0; i < entry.list.GetSize(); ++i) {
            if (entry.list[i]->isValid()) continue;
            // Nozzles are numbered from 1 for the user, and the cast matches the %d in the
            // message.
            say(formatted(nvkTubeplanText(entry.message), static_cast<int>(i + 1)));
        }
    }
    return true;
}

// Appends to the given text. The user's own description replaces the generated type name, and a
// round vessel whose lage is neither 1 nor 2 gets no heading.
void CNorvakBehaelter::buildKurztext(std::wstring& text) const
{
    auto t = [](const wchar_t* key) { return nvkTubeplanText(key); };
    const bool lying = isLying();
    if (!beschreibung.empty()) {
        text += beschreibung + L"\n";
    } else if (form == 1) {
        text += t(L"Rechteckbehälter") + L"\n";
    } else if (lage == 1) {
        text += t(L"Rundbehälter liegend") + L"\n";
    } else if (lage == 2) {
        text += t(L"Rundbehälter stehend") + L"\n";
    }
    if (form == 1) {
        // The values must follow the order of the label, width, height, depth, which is not the
        // order of the members.
        std::wstring buffer = sformat(t(L"\nMasse (BxHxT): %.0fx%.0fx%.0f mm. ").c_str(), breite, hoehe, tiefe);
        text += buffer;
        text += formatted(t(L"\nHöhe über Boden: %.0f mm. "), hoeheUeberBoden);
        text += formatted(t(L"\nAnzahl Stellfüße in der Länge:%d "), fussAnzahlX);
        text += formatted(t(L"\nAnzahl Stellfüße in der Tiefe:%d "), fussAnzahlY);
    } else {
        text += formatted(t(L"\nDurchmesser: %.0f mm. "), nennweite);
        text += formatted(t(L"\nHöhe über Boden: %.0f mm. "), hoeheUeberBoden);
        text += formatted(t(L"\nBehälterlänge: %.0f mm. "), hoehe);
        text += formatted(t(L"\nAnzahl Stellfüße: %d "), fussAnzahl);
    }
    const struct {
        const CNorvakStutzenListe& list;
        const wchar_t* caption;
    } lists[] = {
        {stutzenKoerper, L"\n\nStutzen am Behälterkörper:"},
        {stutzenBoden, lying ? L"\n\nStutzen links:" : L"\n\nStutzen am Behälterboden:"},
        {stutzenDeckel, lying ? L"\n\nStutzen rechts:" : L"\n\nStutzen am Behälterdeckel:"},
        {stutzenVorne, L"\n\nStutzen Vorderseite:"},
        {stutzenLinks, L"\n\nStutzen links:"},
        {stutzenRechts, L"\n\nStutzen rechts:"},
        {stutzenHinten, L"\n\nStutzen Rückseite:"},
    };
    for (const auto& entry : lists) {
        // Empty lists are passed over so that no caption stands without nozzles below it.
        if (entry.list.IsEmpty()) continue;
        text += t(entry.caption);
        for (std::intptr_t i = 0; i < entry.list.GetSize(); ++i) entry.list[i]->buildKurztext(text);
    }
}
