// What the hose tells about itself: parts-list data, the information node, the PCF text and its
// 3D solid.
#include <cfloat>
#include <cmath>
#include <cwchar>

#include "AcDb3dSolid.h"
#include "AcDbExtents.h"
#include "AcDbObjectPointer.h"
#include "AcGeMatrix3d.h"
#include "CNode.h"
#include "Catabase.h"
#include "NORVAKVARS.h"
#include "nvkAttrHelper.h"
#include "nvkBauteildaten.h"
#include "nvkDbFlexRohr.h"
#include "nvkDbRohrDataDict.h"
#include "nvkGeschossManager.h"
#include "nvkIsoDictRec.h"
#include "nvkFittingPartsList.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"
#include "nvkPipePcf.h"
#include "nvkPipesModule.h"
#include "sformat.h"

namespace {

// A joint gap or a height difference between the ends that is no larger than this counts as none.
constexpr double kTiny = 1e-10;
constexpr int kPartClass = 3;
constexpr int kPipeKind = 1010;
constexpr int kUnitMm = 1004;
constexpr int kUnitM = 1001;
constexpr int kUnitDn = 1000003;

// The placeholder must not be empty: find would match an empty one at every position and the loop
// would never end.
void replaceAll(std::wstring& text, const std::wstring& placeholder, const std::wstring& value)
{
    // The search resumes behind the inserted value, so a value that contains its own placeholder
    // is not expanded again.
    for (std::size_t at = text.find(placeholder); at != std::wstring::npos;
         at = text.find(placeholder, at + value.size())) {
        text.replace(at, placeholder.size(), value);
    }
}

// Unset catalogue values hold the largest double: they are no length.
bool isPositive(double value) { return value > 0.0 && value < DBL_MAX; }

// Halves round away from zero: 1.234 becomes 123.4, then 123, then 1.23.
double round2(double value) { return std::round(value * 100.0) / 100.0; }

}  // namespace

std::wstring nvkDbFlexRohr::getPcfText() const
{
    assertReadEnabled();
    return nvkPipePcfText(startPoint(), endPoint(), m_ports[0], m_ports[1], dn());
}

// Fills only the blocks named in requestBits. The result is allocated here and passes to the
// caller, who has to release it.
nvkBauteildaten* nvkDbFlexRohr::getBauteilDaten(int requestBits) const
{
    assertReadEnabled();
    auto* data = new nvkBauteildaten();
    AcDbObjectPointer<nvkPartsSet> set(getPartsSetId(), AcDb::kForRead);
    AcDbObjectPointer<nvkDbPipeBaseDataDict> table(getPartDictId(), AcDb::kForRead);
    AcDbObjectPointer<nvkDbRohrDataDictRecord> row(getPartRecId(), AcDb::kForRead);
    // All three records are needed. If one cannot be opened, the caller gets an object with no
    // data set, not a null pointer.
    if (set.openStatus() != Acad::eOk || table.openStatus() != Acad::eOk || row.openStatus() != Acad::eOk) return data;
    nvkPartsSetsManager::instance()->ensureKdxFileLoaded(getPartDictId());

    if (requestBits & kBtHeadData) data->setHeadData(kPartClass, kPipeKind, 0, table->getHerstellerName());

    double length = flexPathLength();
    // The socket depths count only when the diameter at end A equals the pipe's exactly and both
    // depths are set. A length of 1000 with two depths of 20 becomes 1040; an unset depth would
    // swamp the sum.
    if (row->muffenDurchmesserA == row->durchmesser && isPositive(row->muffenTiefeA) && isPositive(row->muffenTiefeE)) {
        length += row->muffenTiefeA + row->muffenTiefeE;
    }
    // From here on length (mm) and metres describe the same hose and must change together: the
    // piece count uses length, while weight and the <L> text use metres.
    double metres = length / 1000.0;
    if (requestBits & (kBtMainData | kBtTextData)) {
        const double gap = nvkPipesVars() ? nvkPipesVars()->getDouble(L"3DT_SCHWEISSSPALT", 0.0, 0) : 0.0;
        // Only a gap that is a real width is taken off; a joint never takes the listed length
        // below nothing (a short welded hose would count negative metres and weight).
        if (std::isfinite(gap) && gap > kTiny) {
            // Each connected port can take off one gap. With 1000 mm and a gap of 3, two such
            // joints leave 994 mm and 0.994 m.
            for (const NvkAnschluss& port : m_ports) {
                if (!port.isConnected()) continue;
                bool subtract = port.getVerbindungsTyp() == 1;
                // For type 23 the port's own type does not decide: the gap is taken off only if
                // the partner's port has type 1. A partner that cannot be opened, or has no such
                // port, leaves the length as it is.
                if (port.getVerbindungsTyp() == 23) {
                    AcDbObjectPointer<nvkDbConnectedObject> partner(port.getConBauteilId(), AcDb::kForRead);
                    const NvkAnschluss* partnerPort =
                        partner.openStatus() == Acad::eOk ? partner->getAnschluss(port.getConAnsNr()) : nullptr;
                    subtract = partnerPort && partnerPort->getVerbindungsTyp() == 1;
                }
                // A length of 2 with a gap of 3 ends at exactly 0, and a second joint keeps it
                // there.
                if (subtract && length - gap <= 0.0) {
                    length = 0.0;
                    metres = 0.0;
                } else if (subtract) {
                    length -= gap;
                    metres -= gap / 1000.0;
                }
            }
        }
    }
    // Computed after the gaps are taken off, and used for piece counts too: the weight follows the
    // real length, not the number of pieces rounded up.
    const double weight = row->getGewicht() * metres;
    if (requestBits & kBtMainData) {
        const std::wstring code = table->getHerstellerKuerzel();
        const std::wstring article = row->getArtikelNr();
        // Only whether this value is set matters here; its size is not used, and such a row counts
        // as one piece.
        const bool fixedLength = isPositive(row->zusatzwert2);
        const bool pieces = fixedLength ||
                            (isPositive(row->stangenLaenge) && m_ports[0].getVerbindungsTyp() != m_ports[1].getVerbindungsTyp());
        if (pieces) {
            // Without a fixed length, stangenLaenge is known to be positive here, so the division
            // is sound. 7500 over 6000 gives 1.25 and counts as 2; a length of 0 still counts as
            // 1.
            const double quantity =
                fixedLength ? 1.0 : std::ceil(std::max(1.0, length / row->stangenLaenge));
            const std::wstring unit = nvkPipesTranslate(L"St.");
            data->setMainData(code, article, quantity, unit, quantity, unit, weight);
        } else {
            data->setMainData(code, article, metres, nvkPipesTranslate(L"m"), length, nvkPipesTranslate(L"mm"), weight);
        }
        // The sum of the character codes ignores their order: "AB" and "BA" both give 131 and so
        // add 13100 to the sort number.
        long long selectionSum = 0;
        for (wchar_t c : set->getComboSelText()) selectionSum += static_cast<long long>(c);
        data->setBtSort(nvkSortKeyNumber(dn()) + 100 * selectionSum);
    }
    if (requestBits & kBtTextData) {
        const std::wstring key = table->getHerstellerKuerzel() + L"\\" + row->getArtikelNr();
        // Works on its own copy of the format. A text without both angle brackets holds no
        // placeholder and comes back unchanged.
        auto fill = [&](std::wstring text, bool longText) {
            if (text.find(L'<') == std::wstring::npos || text.find(L'>') == std::wstring::npos) return text;
            // Runs first, so placeholders inside the article text are filled by the replacements
            // below. The lookup is made only when the format asks for it; an id of 0 leaves the
            // article empty and the placeholder disappears.
            if (text.find(L"<ARTICLE>") != std::wstring::npos) {
                std::wstring article;
                if (const unsigned long id = matIdOfKey(key.c_str())) {
                    if (longText) matLongText(article, id);
                    else matShortText(article, id);
                }
                replaceAll(text, L"<ARTICLE>", article);
            }
            replaceAll(text, L"<MANU>", table->getHerstellerName());
            replaceAll(text, L"<ARTNR>", row->getArtikelNr());
            replaceAll(text, L"<DN>", basekit::formatNumber(L"%.0f", dn()));
            replaceAll(text, L"<D>", basekit::formatNumber(L"%.1f", row->durchmesser));
            replaceAll(text, L"<T>", basekit::formatNumber(L"%.2f", row->getWandstaerke()));
            replaceAll(text, L"<L>", basekit::formatNumber(L"%.3f", metres));
            replaceAll(text, L"<KG>", basekit::formatNumber(L"%.3f", row->getGewicht() * metres));
            replaceAll(text, L"<1-DESC>", row->getAnsDesc(0));
            replaceAll(text, L"<2-DESC>", row->getAnsDesc(1));
            return text;
        };
        data->setTextData(fill(table->getKtextFormat(), false), fill(table->getLtextFormat(), true),
                          fill(table->getPlFormat(), false), fill(table->getDimtextFormat(), false));
    }
    return data;
}

CNode* nvkDbFlexRohr::getInfoNode() const
{
    assertReadEnabled();
    CNode* root = nvkDbPipeBaseObject::getInfoNode();
    // Guarantees a root for the children added below, even if the base class supplies none.
    if (!root) root = new CNode(L"Attributes");
    // Divisor that turns drawing coordinates into the unit of the height and axis values; a stored
    // 0 falls back to 1 so that nothing is divided by zero.
    const double z = objZeinh() != 0.0 ? objZeinh() : 1.0;
    double wall = 0.0;
    {
        // The inner block closes the row as soon as the wall thickness is read. If it cannot be
        // opened, the thickness stays 0.
        AcDbObjectPointer<nvkDbRohrDataDictRecord> row(getPartRecId(), AcDb::kForRead);
        if (row.openStatus() == Acad::eOk) wall = row->getWandstaerke();
    }
    const double developed = flexPathLength();
    root->AddChild(nvkAttrHelper::createNode(L"IFC_ELEMENT_TYPE", std::wstring(L"IFC_FLOW_SEGMENT")));
    root->AddChild(nvkAttrHelper::createNode(L"TYP", nvkPipesTranslate(L"Rohr")));
    root->AddChild(nvkAttrHelper::createNode(L"NVK_3D_NOMINAL_DIAMETER:DN", dn(), kUnitDn, 0));
    root->AddChild(nvkAttrHelper::createNode(L"NVK_3D_DIAMETER:D", durchmesser(), kUnitMm, 0));
    root->AddChild(nvkAttrHelper::createNode(L"NVK_3D_WALL_THICKNESS:T", wall, kUnitMm, 2));
    root->AddChild(nvkAttrHelper::createNode(L"NVK_3D_INSULATION_THICKNESS:INS_T", m_isostaerke, kUnitMm, 0));
    if (m_isostaerke > 0.0) {
        std::wstring text;
        AcDbObjectPointer<nvkIsoDictRec> iso(getIsoDictRecId(), AcDb::kForRead);
        if (iso.openStatus() == Acad::eOk) {
            // The translated pattern names its text with %s; wide formatting wants %ls.
            std::wstring pattern = nvkPipesTranslate(L"@Isolierdicke@%s d=%.0f");
            replaceAll(pattern, L"%s", L"%ls");
            text = sformat(pattern.c_str(), iso->name().c_str(), m_isostaerke);
        }
        root->AddChild(nvkAttrHelper::createNode(L"NVK_3D_INSULATION_MATERIAL:INS-DESCR", text));
    }
    root->AddChild(nvkAttrHelper::createNode(L"NVK_3D_LENGTH:L", developed, kUnitMm, 0));
    root->AddChild(nvkAttrHelper::createNode(L"NVK_IN_LENGTH:L [m]", developed / 1000.0, kUnitM, 2));
    // This is the straight distance between the two axis points, whereas the length above follows
    // the hose through its bends.
    root->AddChild(nvkAttrHelper::createNode(
        L"NVK_3D_AXIS_LENGTH:LAXIS", nextAxisPointToAnschluss(0).distanceTo(nextAxisPointToAnschluss(1)) / z, kUnitMm,
        0));

    const double h1 = startPoint().z / z;
    const double h2 = endPoint().z / z;
    const double hi = std::max(h1, h2);
    const double lo = std::min(h1, h2);
    const nvkGeschossManager* storeys = nvkGeschossManager::instance();
    auto heightText = [&](double first, double second, bool single, int reference) {
        if (single) return storeys->getHoehenString(first, 2, reference);
        return storeys->getHoehenString(first, 2, reference) + L"/" + storeys->getHoehenString(second, 2, reference);
    };
    // Adds three heights against a reference and one absolute height. AXIS with MI gives the key
    // NVK_3D_HEIGHT_AXIS_RELATIVE:MI_REL first.
    auto addHeights = [&](const wchar_t* group, const wchar_t* suffix, double first, double second, bool single) {
        // The three arrays are read with the same index, so their entries must stay in step.
        const int references[] = {-1, 0, 3};
        const wchar_t* names[] = {L"RELATIVE", L"TO_UEFF", L"TO_BEC"};
        const wchar_t* shorts[] = {L"REL", L"OKFB", L"UKD"};
        for (int i = 0; i < 3; ++i) {
            const std::wstring key =
                std::wstring(L"NVK_3D_HEIGHT_") + group + L"_" + names[i] + L":" + suffix + L"_" + shorts[i];
            root->AddChild(nvkAttrHelper::createNode(key, heightText(first, second, single, references[i])));
        }
        const std::wstring key = std::wstring(L"NVK_3D_HEIGHT_") + group + L"_ABSOLUT:" + suffix + L"_ABS";
        // A single height is stored as a number in metres, a pair as text: 2500 and 1000 become
        // "2.50/1.00".
        if (single) root->AddChild(nvkAttrHelper::createNode(key, first / 1000.0, kUnitM, 2));
        else root->AddChild(nvkAttrHelper::createNode(key, sformat(L"%.2f/%.2f", round2(first / 1000.0), round2(second / 1000.0))));
    };
    // Axis heights up to 1 apart are shown as one value, the higher. The edges below use the much
    // finer kTiny, so a difference of 0.5 gives one axis height but two edge heights.
    addHeights(L"AXIS", L"MI", hi, lo, std::fabs(hi - lo) <= 1.0);
    AcDbExtents extents;
    getGeomExtents(extents);
    const double bottom = extents.minPoint().z / z;
    const double top = extents.maxPoint().z / z;
    const double spread = hi - lo;
    const bool flat = std::fabs(spread) <= kTiny;
    // The extents give only the lowest and highest point; the other end's edge is derived from the
    // height difference. With ends at 2000 and 500, bottom 450 and top 2050, the spread of 1500
    // gives 1950/450 here and 2050/550 for the upper edge, higher end first.
    addHeights(L"BOTTOM_EDGE", L"UK", bottom + spread, bottom, flat);
    addHeights(L"UPPER_EDGE", L"OK", top, top - spread, flat);
    return root;
}

// Builds a straight cylinder as long as the developed hose; the bends are not modelled. The caller
// owns the solid, or gets null if it cannot be created.
AcDb3dSolid* nvkDbFlexRohr::getSolid() const
{
    assertReadEnabled();
    const double length = flexPathLength();
    const double r = durchmesser() * 0.5;
    auto* solid = new AcDb3dSolid();
    // Equal radii make the frustum a cylinder. It is created centred on the origin along Z, which
    // is why the target origin below lies half a length into the hose.
    if (solid->createFrustum(length, r, r, r) != Acad::eOk) {
        delete solid;
        return nullptr;
    }
    // The start direction points out of the hose: the solid runs the other way, into it.
    const AcGePoint3d origin = startPoint() - m_startDirection * (length * 0.5);
    const AcGeVector3d x = m_ports[0].getXVec();
    // Y is reversed and Z is then taken as the cross product of x and y, so the frame stays
    // right-handed and the solid is not mirrored.
    const AcGeVector3d y = -m_ports[0].getYVec();
    AcGeMatrix3d move;
    move.setToAlignCoordSys(AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis,
                            origin, x, y, x.crossProduct(y));
    solid->transformBy(move);
    solid->setPropertiesFrom(this);
    return solid;
}
