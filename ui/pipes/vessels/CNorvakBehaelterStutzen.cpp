/*
 * Gives a nozzle its catalogue tables and rows, its place in polar and Cartesian form, and its
 * lines of the short text. Pipe tables are sought by the vessel's pressure, flange tables by the
 * nozzle's own. The rows depend on table and DN, so choosing a table by its text ends in
 * setNennweite, which looks both rows up again. A null flange table is a normal state and means
 * "kein Flansch".
 */
#include "CNorvakBehaelterStutzen.h"

#include <cmath>
#include <cwchar>
#include <memory>

#include "AcDbObjectPointer.h"
#include "CNorvakBehaelter.h"
#include "nvkBauteildaten.h"
#include "nvkBehaelterKataloge.h"
#include "nvkDbFlansch.h"
#include "nvkPartsSet.h"
#include "nvkTubeplanModule.h"
#include "sformat.h"

namespace {

// The pointer closes the parts set again at the end of the function, so the test leaves nothing
// open.
bool opens(AcDbObjectId partsSetId)
{
    AcDbObjectPointer<nvkPartsSet> set(partsSetId, AcDb::kForRead);
    return set.openStatus() == Acad::eOk;
}

// A nozzle without a vessel counts as pressure 0.
double vesselPressure(const CNorvakBehaelter* vessel)
{
    return vessel ? vessel->druck : 0.0;
}

}  // namespace

CNorvakBehaelterStutzen::CNorvakBehaelterStutzen(CNorvakBehaelter* vessel) : behaelter(vessel)
{
    if (vessel) setTeileSatz(vessel->stutzenTeileSatz);
}

// Ids are copied as they stand, without a new lookup, and the copy points at the same vessel as
// its source.
CNorvakBehaelterStutzen& CNorvakBehaelterStutzen::operator=(const CNorvakBehaelterStutzen& other)
{
    if (this == &other) return *this;
    behaelter = other.behaelter;
    name = other.name;
    beschreibung = other.beschreibung;
    nennweite = other.nennweite;
    druck = other.druck;
    winkel = other.winkel;
    abstand = other.abstand;
    auskragung = other.auskragung;
    ausrichtung = other.ausrichtung;
    axialeAbweichung = other.axialeAbweichung;
    radial = other.radial;
    teileSatz = other.teileSatz;
    rohrKatalog = other.rohrKatalog;
    rohrSatz = other.rohrSatz;
    flanschKatalog = other.flanschKatalog;
    flanschSatz = other.flanschSatz;
    return *this;
}

void CNorvakBehaelterStutzen::setTeileSatz(AcDbObjectId partsSetId)
{
    teileSatz = partsSetId;
    // Set before the flange lookup below, which reads it.
    druck = vesselPressure(behaelter);
    if (!opens(partsSetId)) return;
    rohrKatalog = vesselcatalogue::tableFor(partsSetId, L"Rohre", vesselPressure(behaelter), L"STD");
    flanschKatalog = vesselcatalogue::tableFor(partsSetId, L"Flansche", druck, L"");
}

// The tables must be set first, which is why fromNode calls this last.
void CNorvakBehaelterStutzen::setNennweite(double dn)
{
    nennweite = dn;
    rohrSatz = vesselcatalogue::rowFor(rohrKatalog, dn);
    flanschSatz = vesselcatalogue::rowFor(flanschKatalog, dn);
}

std::wstring CNorvakBehaelterStutzen::getRohrKatalogText() const
{
    return vesselcatalogue::displayText(rohrKatalog);
}

std::wstring CNorvakBehaelterStutzen::getFlanschKatalogText() const
{
    const std::wstring text = vesselcatalogue::displayText(flanschKatalog);
    return text.empty() ? nvkTubeplanText(L"kein Flansch") : text;
}

void CNorvakBehaelterStutzen::setRohrKatalogByText(const std::wstring& text)
{
    if (!opens(teileSatz)) return;
    rohrKatalog = vesselcatalogue::tableByText(teileSatz, L"Rohre", vesselPressure(behaelter), text);
    // Same DN, but the old rows belong to the previous table.
    setNennweite(nennweite);
}

void CNorvakBehaelterStutzen::setFlanschKatalogByText(const std::wstring& text)
{
    if (!opens(teileSatz)) return;
    flanschKatalog = vesselcatalogue::tableByText(teileSatz, L"Flansche", druck, text);
    setNennweite(nennweite);
}

void CNorvakBehaelterStutzen::getRohrKatalogListe(std::vector<std::wstring>& texts) const
{
    std::vector<AcDbObjectId> ids;
    vesselcatalogue::tablesOf(teileSatz, L"Rohre", vesselPressure(behaelter), ids);
    for (const AcDbObjectId& id : ids) texts.push_back(vesselcatalogue::displayText(id));
}

void CNorvakBehaelterStutzen::getFlanschKatalogListe(std::vector<std::wstring>& texts) const
{
    texts.push_back(nvkTubeplanText(L"kein Flansch"));
    std::vector<AcDbObjectId> ids;
    vesselcatalogue::tablesOf(teileSatz, L"Flansche", druck, ids);
    for (const AcDbObjectId& id : ids) texts.push_back(vesselcatalogue::displayText(id));
}

// With a flange table only DNs found in both tables are offered: pipes 50, 80, 100 and flanges 50,
// 100 give 50 and 100.
void CNorvakBehaelterStutzen::getNennweitenListe(std::vector<std::wstring>& texts) const
{
    for (double dn : vesselcatalogue::dnsOf(rohrKatalog)) {
        if (!flanschKatalog.isNull() && vesselcatalogue::rowFor(flanschKatalog, dn).isNull()) continue;
        texts.push_back(vesselcatalogue::dnText(dn));
    }
}

double CNorvakBehaelterStutzen::getX() const
{
    return std::cos(winkel) * abstand;
}

double CNorvakBehaelterStutzen::getY() const
{
    return std::sin(winkel) * abstand;
}

// The distance is the length of (x, y): a nozzle on the Y axis keeps its place instead of
// dividing by a cosine of 0.
void CNorvakBehaelterStutzen::setX(double x)
{
    // Read before `winkel` and `abstand` change, as getY uses both. With y = 4, setX(3) gives a
    // distance of 5 and an angle of about 0.927.
    const double y = getY();
    winkel = std::atan2(y, x);
    abstand = std::hypot(x, y);
}

void CNorvakBehaelterStutzen::setY(double y)
{
    const double x = getX();
    winkel = std::atan2(y, x);
    abstand = std::hypot(x, y);
}

bool CNorvakBehaelterStutzen::isValid() const
{
    // Only values near 0 count as not given; a negative one passes.
    return std::fabs(nennweite) > 1e-10 && std::fabs(druck) > 1e-10 && std::fabs(auskragung) > 1e-10;
}

// Appends to the text. Without a flange row the plain DN stands in, such as "DN 50"; a flange
// without text data leaves just the name.
void CNorvakBehaelterStutzen::buildKurztext(std::wstring& text) const
{
    text += L"\n- " + name;
    if (flanschSatz.isNull()) {
        std::wstring buffer = sformat(L"\n  DN %.0f", nennweite);
        text += buffer;
        return;
    }
    nvkDbFlansch flange;
    flange.setDataWithStartPoint(flanschSatz, AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis);
    std::unique_ptr<nvkBauteildaten> data(flange.getBauteilDaten(nvkBauteildaten::kTextData));
    if (!data) return;
    text += L"\n  " + nvkTubeplanText(L"Flansch") + L" " + data->getDimText();
}
