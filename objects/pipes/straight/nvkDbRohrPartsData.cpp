// What the straight pipe tells others: its information node and parts-list data (built on
// demand from its geometry, its catalogue row, table and parts set and the drawing's weld
// gap), its PCF text and its solid.
#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cwchar>

#include "AcDb3dSolid.h"
#include "AcDbExtents.h"
#include "AcGeMatrix3d.h"
#include "CNode.h"
#include "Catabase.h"
#include "NORVAKVARS.h"
#include "nvkAttrHelper.h"
#include "nvkBauteildaten.h"
#include "nvkDbPipeBaseDataDict.h"
#include "nvkFittingPartsList.h"
#include "nvkDbRohr.h"
#include "nvkDbRohrDataDict.h"
#include "nvkGeschossManager.h"
#include "nvkIsoDictRec.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"
#include "nvkPipePcf.h"
#include "nvkPipesModule.h"
#include "nvkStrUtil.h"
#include "sformat.h"

namespace {

// Unit codes and height references of the attribute and storey services.
constexpr int kUnitNominalSize = 1000003;
constexpr int kUnitMillimetre = 1004;
constexpr int kUnitMetre = 1001;
constexpr int kHeightAbsolute = -1;
constexpr int kHeightFinishedFloor = 0;
constexpr int kHeightCeiling = 3;
constexpr int kHeightFormat = 2;

// The value is in millimetres, as drawing coordinates are once divided by the unit factor. Only
// the reference differs from call to call; the text format stays fixed.
std::wstring heightText(double value, int reference)
{
    return nvkGeschossManager::instance()->getHoehenString(value, kHeightFormat, reference);
}

// Rounds to hundredths of a metre with halves going up, also below zero: 125 becomes 0.13 and -125
// becomes -0.12.
double roundedMetres(double millimetres) { return std::floor(millimetres / 1000.0 * 100.0 + 0.5) / 100.0; }

// A catalogue value that is set and positive (unset values hold the largest double).
bool isPositive(double value) { return value > 0.0 && value < DBL_MAX; }

// The module's own store comes first and the global one is the fallback. The caller still tests
// the result for null.
NORVAKVARS* vars() { return nvkPipesVars() ? nvkPipesVars() : GetNorvakVarsPtr(); }

// Relative heights (three references) and the absolute height of two values, one shown when
// single is set.
void appendHeights(CNode* root, const wchar_t* const keys[4], double first, double second, bool single)
{
    // The order pairs with keys[0] to keys[2], so a change here must be made in the three key
    // tables of getInfoNode too. The fourth key is filled separately below.
    const int references[3] = {kHeightAbsolute, kHeightFinishedFloor, kHeightCeiling};
    for (int i = 0; i < 3; ++i) {
        const std::wstring text = single ? heightText(first, references[i])
                                         : heightText(first, references[i]) + L"/" + heightText(second, references[i]);
        root->AddChild(nvkAttrHelper::createNode(keys[i], text, -1));
    }
    // One height is handed over as a number with its unit and two decimals. Two heights do not fit
    // in a number, so they become one text such as "3.40/3.00", each half rounded before it is
    // printed.
    if (single) {
        root->AddChild(nvkAttrHelper::createNode(keys[3], first / 1000.0, kUnitMetre, 2, -1));
    } else {
        root->AddChild(
            nvkAttrHelper::createNode(keys[3], sformat(L"%.2f/%.2f", roundedMetres(first), roundedMetres(second)), -1));
    }
}

}  // namespace

// Adds the straight pipe's attributes to the base's node, or to a new one where the base gives
// none. The caller deletes the tree. Accessors such as length() and isostaerke() already give
// millimetres, while points and extents are in drawing units and must be divided by z first.
CNode* nvkDbRohr::getInfoNode() const
{
    assertReadEnabled();
    CNode* root = nvkDbPipeBaseObject::getInfoNode();
    if (!root) root = new CNode(L"Attributes");
    // A unit factor of 0 or below counts as 1, because it is the divisor of all coordinates below.
    const double z = objZeinh() > 0.0 ? objZeinh() : 1.0;
    root->AddChild(nvkAttrHelper::createNode(L"IFC_ELEMENT_TYPE", std::wstring(L"IFC_FLOW_SEGMENT"), -1));
    root->AddChild(nvkAttrHelper::createNode(L"TYP", nvkPipesTranslate(L"Rohr"), -1));
    root->AddChild(nvkAttrHelper::createNode(L"NVK_3D_NOMINAL_DIAMETER:DN", dn(), kUnitNominalSize, 0, -1));
    root->AddChild(nvkAttrHelper::createNode(L"NVK_3D_DIAMETER:D", durchmesser(), kUnitMillimetre, 1, -1));
    root->AddChild(nvkAttrHelper::createNode(L"NVK_3D_WALL_THICKNESS:T", wandstaerke(), kUnitMillimetre, 2, -1));
    const double thickness = isostaerke();
    root->AddChild(nvkAttrHelper::createNode(L"NVK_3D_INSULATION_THICKNESS:INS_T", thickness, kUnitMillimetre, 0, -1));
    // A bare pipe gets no material node at all. An insulated pipe whose record cannot be opened
    // still gets one, with an empty text.
    if (thickness > 0.0) {
        std::wstring description;
        nvkIsoDictRec* record = nullptr;
        if (!getIsoDictRecId().isNull() && acdbOpenObject(record, getIsoDictRecId(), AcDb::kForRead) == Acad::eOk) {
            std::wstring text = record->bezeichnung();
            // The description is preferred and the short name stands in when it is empty. The text
            // is a copy, so the record can be closed before it is formatted.
            if (text.empty()) text = record->name();
            record->close();
            // The translated pattern names texts with %s; this printf wants %ls for wide texts.
            std::wstring pattern = nvkPipesTranslate(L"@Isolierdicke@%s d=%.0f");
            nvkStrUtil::FindAndReplace(pattern, L"%s", L"%ls");
            description = sformat(pattern.c_str(), text.c_str(), thickness);
        }
        root->AddChild(nvkAttrHelper::createNode(L"NVK_3D_INSULATION_MATERIAL:INS-DESCR", description, -1));
    }
    const double len = length();
    root->AddChild(nvkAttrHelper::createNode(L"NVK_3D_LENGTH:L", len, kUnitMillimetre, 0, -1));
    root->AddChild(nvkAttrHelper::createNode(L"NVK_IN_LENGTH:L [m]", len / 1000.0, kUnitMetre, 2, -1));
    // Measured between the axis points that belong to the two ports, not taken from length(), so
    // the two attributes are worked out independently.
    const double axisLength = nextAxisPointToAnschluss(0).distanceTo(nextAxisPointToAnschluss(1)) / z;
    root->AddChild(nvkAttrHelper::createNode(L"NVK_3D_AXIS_LENGTH:LAXIS", axisLength, kUnitMillimetre, 0, -1));

    const double zs = startPoint().z / z, ze = endPoint().z / z;
    const double hi = std::fmax(zs, ze), lo = std::fmin(zs, ze);
    const double s = hi - lo;
    static const wchar_t* const axisKeys[4] = {L"NVK_3D_HEIGHT_AXIS_RELATIVE:MI_REL", L"NVK_3D_HEIGHT_AXIS_TO_UEFF:MI_OKFB",
                                               L"NVK_3D_HEIGHT_AXIS_TO_BEC:MI_UKD", L"NVK_3D_HEIGHT_AXIS_ABSOLUT:MI_ABS"};
    // The higher end is named first, whichever port it is. Ends up to 1 mm apart count as one
    // height: 3000 and 3000.5 give "+3.00 m", 3000 and 3400 give "+3.40 m/+3.00 m".
    appendHeights(root, axisKeys, hi, lo, std::fabs(hi - lo) <= 1.0);

    AcDbExtents extents;
    getGeomExtents(extents);
    const double b = extents.minPoint().z / z, t = extents.maxPoint().z / z;
    // Much tighter than the 1 mm of the axis heights: a slope of half a millimetre shows one axis
    // height but two edge heights.
    const bool level = std::fabs(s) <= 1e-10;
    static const wchar_t* const bottomKeys[4] = {
        L"NVK_3D_HEIGHT_BOTTOM_EDGE_RELATIVE:UK_REL", L"NVK_3D_HEIGHT_BOTTOM_EDGE_TO_UEFF:UK_OKFB",
        L"NVK_3D_HEIGHT_BOTTOM_EDGE_TO_BEC:UK_UKD", L"NVK_3D_HEIGHT_BOTTOM_EDGE_ABSOLUT:UK_ABS"};
    // The extents give only the lowest bottom edge, which lies at the lower end. Adding the rise s
    // gives the bottom edge at the higher end: b = 2953 and s = 0.5 give the pair 2953.5 and 2953.
    appendHeights(root, bottomKeys, b + s, b, level);
    static const wchar_t* const upperKeys[4] = {
        L"NVK_3D_HEIGHT_UPPER_EDGE_RELATIVE:OK_REL", L"NVK_3D_HEIGHT_UPPER_EDGE_TO_UEFF:OK_OKFB",
        L"NVK_3D_HEIGHT_UPPER_EDGE_TO_BEC:OK_UKD", L"NVK_3D_HEIGHT_UPPER_EDGE_ABSOLUT:OK_ABS"};
    // Here the extents give the top at the higher end, so the rise is taken off for the lower one:
    // 3047.5 and 3047.
    appendHeights(root, upperKeys, t, t - s, level);
    return root;
}

// Copies what it needs out of the parts set, the table and the row, closes them, and then fills
// only the blocks named in requestBits. The result is never null and belongs to the caller; when
// one of the three objects is missing or cannot be opened, it is returned unfilled.
nvkBauteildaten* nvkDbRohr::getBauteilDaten(int requestBits) const
{
    assertReadEnabled();
    auto* data = new nvkBauteildaten();
    nvkPartsSet* set = nullptr;
    // The null test comes first, so a pipe without a parts set does not try to open anything.
    if (getPartsSetId().isNull() || acdbOpenObject(set, getPartsSetId(), AcDb::kForRead) != Acad::eOk) return data;
    const std::wstring selection = set->getComboSelText();
    set->close();
    nvkDbPipeBaseDataDict* table = nullptr;
    if (getPartDictId().isNull() || acdbOpenObject(table, getPartDictId(), AcDb::kForRead) != Acad::eOk) return data;
    nvkDbRohrDataDictRecord* row = nullptr;
    if (getPartRecId().isNull() || acdbOpenObject(row, getPartRecId(), AcDb::kForRead) != Acad::eOk) {
        // The table is still open for reading here and must be closed on this way out too, or it
        // could not be opened for writing afterwards.
        table->close();
        return data;
    }
    nvkPartsSetsManager::instance()->ensureKdxFileLoaded(getPartDictId());

    const std::wstring maker = table->getHerstellerName();
    const std::wstring makerCode = table->getHerstellerKuerzel();
    const std::wstring formats[4] = {table->getKtextFormat(), table->getLtextFormat(), table->getPlFormat(),
                                     table->getDimtextFormat()};
    table->close();
    const std::wstring articleNumber = row->getArtikelNr();
    const double rowDn = row->getDimValue1();
    const double diameter = row->durchmesser;
    const double wall = row->getWandstaerke();
    const double weightPerMetre = row->getGewicht();
    const double fixedLength = row->zusatzwert2;
    const double barLength = row->stangenLaenge;
    const std::wstring desc0 = row->getAnsDesc(0), desc1 = row->getAnsDesc(1);
    double L = length();
    // The row counts as socketed when its socket diameter equals the pipe diameter exactly. Both
    // depths must be set, otherwise neither is added: 1000 with depths 50 and 60 lists as 1110,
    // while an unset first depth leaves 1000.
    if (diameter == row->muffenDurchmesserA && isPositive(row->muffenTiefeA) && isPositive(row->muffenTiefeE)) {
        L += row->muffenTiefeA + row->muffenTiefeE;
    }
    row->close();
    // The same length in metres. Whatever shortens L below must shorten Lm as well, since
    // quantities use both and the weight and texts use Lm.
    double Lm = L / 1000.0;

    if (requestBits & nvkBauteildaten::kHeadData) data->setHeadData(3, 1010, 0, maker);

    // Only these two blocks show a length or weight, so the partner objects are not opened for
    // head data alone.
    if (requestBits & (nvkBauteildaten::kMainData | nvkBauteildaten::kTextData)) {
        double gap = 0.0;
        if (NORVAKVARS* store = vars()) {
            // A variable that cannot be read counts as no gap.
            if (!store->get(L"3DT_SCHWEISSSPALT", gap, 0)) gap = 0.0;
        }
        // Only a gap that is a real width is taken off; a joint never takes the listed length
        // below nothing (a short welded pipe would count negative metres and weight).
        if (std::isfinite(gap) && gap > 1e-10) {
            // Each connected welded end takes off one gap: 1234 with a gap of 2 at both ends lists
            // as 1230, with one end open as 1232.
            for (const NvkAnschluss* port : {&m_port0, &m_port1}) {
                if (!port->isConnected()) continue;
                bool welded = port->getVerbindungsTyp() == 1;
                // A port of type 23 does not settle the question itself; the port it is connected
                // to decides. If the partner cannot be opened, the end counts as not welded.
                if (!welded && port->getVerbindungsTyp() == 23) {
                    nvkDbConnectedObject* partner = nullptr;
                    if (acdbOpenObject(partner, port->getConBauteilId(), AcDb::kForRead) == Acad::eOk) {
                        const NvkAnschluss* back = partner->getAnschluss(port->getConAnsNr());
                        // The port is looked at through the partner, so it has to be read before
                        // the partner is closed.
                        welded = back && back->getVerbindungsTyp() == 1;
                        partner->close();
                    }
                }
                // Once the length is 0 it stays 0 for the second port. With length 20 and gap 12
                // the first end leaves 8, and the second would leave -4 and so gives 0.
                if (welded && L - gap <= 0.0) {
                    L = 0.0;
                    Lm = 0.0;
                } else if (welded) {
                    L -= gap;
                    Lm -= gap / 1000.0;
                }
            }
        }
    }

    if (requestBits & nvkBauteildaten::kMainData) {
        // Weight follows the metres even when the pipe is listed in pieces below.
        const double weight = weightPerMetre * Lm;
        // 0 stands for "listed by length". A fixed length wins over the bar length and makes one
        // piece however long the pipe is.
        double pieces = 0.0;
        if (isPositive(fixedLength)) {
            pieces = 1.0;
        } else if (isPositive(barLength) && m_port0.getVerbindungsTyp() != m_port1.getVerbindungsTyp()) {
            // Begun bars count as whole ones, with one as the least: 13000 from bars of 6000 gives
            // 3, 2000 gives 1. L already contains socket depths and weld gaps.
            pieces = std::ceil(std::fmax(1.0, L / barLength));
        }
        if (pieces > 0.0) {
            const std::wstring unit = nvkPipesTranslate(L"St.");
            data->setMainData(makerCode, articleNumber, pieces, unit, pieces, unit, weight);
        } else {
            // By length the two quantities differ in unit: the first is in metres, the second in
            // millimetres.
            data->setMainData(makerCode, articleNumber, Lm, nvkPipesTranslate(L"m"), L, nvkPipesTranslate(L"mm"),
                              weight);
        }
        long long sort = nvkSortKeyNumber(rowDn);
        // The selection text weighs in with 100 times the sum of its character codes. For DN 15
        // and a selection "AB" (65 + 66) the key is 15 + 13100 = 13115.
        for (wchar_t c : selection) sort += 100LL * static_cast<long long>(c);
        data->setBtSort(sort);
    }

    if (requestBits & nvkBauteildaten::kTextData) {
        std::wstring texts[4];
        // The order is short text, long text, PL text and dimension text, as in formats and in the
        // call of setTextData.
        for (int i = 0; i < 4; ++i) {
            std::wstring text = formats[i];
            // A format lacking either bracket has no complete placeholder and is passed on
            // unchanged.
            if (text.find(L'<') != std::wstring::npos && text.find(L'>') != std::wstring::npos) {
                if (text.find(L"<ARTICLE>") != std::wstring::npos) {
                    // The catalogue key is maker code, backslash, article number, such as
                    // KPM\CU-R-15x1. An id of 0 means no entry, and the placeholder is then
                    // replaced by nothing.
                    const std::wstring key = makerCode + L"\\" + articleNumber;
                    const unsigned long id = matIdOfKey(key.c_str());
                    std::wstring article;
                    if (id != 0) {
                        if (i == 1) {
                            matLongText(article, id);
                        } else {
                            matShortText(article, id);
                        }
                    }
                    // Replaced before the others, so placeholders inside the catalogue's own text
                    // are filled in by the lines that follow.
                    nvkStrUtil::FindAndReplace(text, L"<ARTICLE>", article);
                }
                nvkStrUtil::FindAndReplace(text, L"<MANU>", maker);
                nvkStrUtil::FindAndReplace(text, L"<ARTNR>", articleNumber);
                nvkStrUtil::FindAndReplace(text, L"<DN>", sformat(L"%.0f", rowDn));
                nvkStrUtil::FindAndReplace(text, L"<D>", sformat(L"%.1f", diameter));
                nvkStrUtil::FindAndReplace(text, L"<T>", sformat(L"%.2f", wall));
                // Length and weight use the metres after sockets and weld gaps, so they agree with
                // the main data.
                nvkStrUtil::FindAndReplace(text, L"<L>", sformat(L"%.3f", Lm));
                nvkStrUtil::FindAndReplace(text, L"<KG>", sformat(L"%.3f", weightPerMetre * Lm));
                nvkStrUtil::FindAndReplace(text, L"<1-DESC>", desc0);
                nvkStrUtil::FindAndReplace(text, L"<2-DESC>", desc1);
            }
            texts[i] = text;
        }
        data->setTextData(texts[0], texts[1], texts[2], texts[3]);
    }
    return data;
}

// Passes the end points in drawing units, without dividing by the unit factor; the shared writer
// builds the text.
std::wstring nvkDbRohr::getPcfText() const
{
    assertReadEnabled();
    return nvkPipePcfText(startPoint(), endPoint(), m_port0, m_port1, dn());
}

// A full cylinder of the outer diameter, without a bore, in drawing units. The caller owns the
// solid; null means it could not be built.
AcDb3dSolid* nvkDbRohr::create3dSolid() const
{
    const double z = objZeinh();
    const double height = length() * z;
    const double radius = durchmesser() * 0.5 * z;
    auto* solid = new AcDb3dSolid();
    if (solid->createFrustum(height, radius, radius, radius) != Acad::eOk) {
        delete solid;
        return nullptr;
    }
    // The frustum is created centred on the origin with its height along Z, so it has to be moved
    // to the middle of the pipe, half the height from the start point.
    const AcGePoint3d origin = startPoint() + m_richtVec * (height * 0.5);
    const AcGeVector3d x = m_port0.getXVec();
    const AcGeVector3d y = -m_port0.getYVec();
    // The third axis is the cross product of the other two, which keeps the frame right-handed, so
    // the solid is turned and moved but not mirrored.
    solid->transformBy(AcGeMatrix3d::alignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                                   AcGeVector3d::kZAxis, origin, x, y, x.crossProduct(y)));
    solid->setPropertiesFrom(this);
    return solid;
}
