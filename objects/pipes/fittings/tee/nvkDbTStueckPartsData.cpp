// What the tee tells others about itself: PCF lines, information node, parts-list data and
// its 3D solid.
#include <cmath>
#include <memory>

#include "AcDb3dSolid.h"
#include "AcDbCircle.h"
#include "AcDbObjectPointer.h"
#include "AcDbRegion.h"
#include "AcGeMatrix3d.h"
#include "AcGePlane.h"
#include "CNode.h"
#include "GeometryConstants.h"
#include "nvkAttrHelper.h"
#include "nvkBauteildaten.h"
#include "nvkDbTStueck.h"
#include "nvkDbTStueckDataDict.h"
#include "nvkFittingPartsList.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"
#include "nvkPipesModule.h"
#include "sformat.h"

namespace {

// Compared for exact equality with the branch angle in getInfoNode, so changing its digits changes
// which tees list an angle.
constexpr double kRightAngle = 1.5707963267948966;

// A region from a circle of the radius at the centre, facing along dir; null unless exactly
// one region results.
AcDbRegion* circleRegion(const AcGePoint3d& centre, const AcGeVector3d& dir, double radius)
{
    AcDbCircle circle(centre, dir, radius);
    AcDbVoidPtrArray curves;
    // The circle is a local that the array merely points to; only the regions created from it are
    // heap objects to be freed.
    curves.append(&circle);
    AcDbVoidPtrArray regions;
    const Acad::ErrorStatus es = AcDbRegion::createFromCurves(curves, regions);
    if (es != Acad::eOk || regions.length() != 1) {
        // The regions belong to this function once created, so an unexpected number of them is
        // deleted before giving up.
        for (int i = 0; i < regions.length(); ++i) delete static_cast<AcDbRegion*>(regions[i]);
        return nullptr;
    }
    auto* region = static_cast<AcDbRegion*>(regions[0]);
    AcGeVector3d normal;
    // The region's normal may come out opposite to dir, and the extrusion follows the normal.
    // Mirroring in the circle's own plane turns the normal round and leaves the disc where it is.
    // The caller owns the returned region.
    if (region->getNormal(normal) == Acad::eOk && !normal.isCodirectionalTo(dir)) {
        region->transformBy(AcGeMatrix3d::mirroring(AcGePlane(centre, dir)));
    }
    return region;
}

// A solid extruded from the circle along dir by length; null on failure.
std::unique_ptr<AcDb3dSolid> extrudedCircle(const AcGePoint3d& centre, const AcGeVector3d& dir, double radius,
                                            double length)
{
    std::unique_ptr<AcDbRegion> region(circleRegion(centre, dir, radius));
    if (!region) return nullptr;
    auto solid = std::make_unique<AcDb3dSolid>();
    // A positive length goes along the region's normal, which circleRegion has aligned with dir;
    // the 0.0 means no taper. The region is freed on return whether or not this succeeds.
    if (solid->extrude(region.get(), length, 0.0) != Acad::eOk) return nullptr;
    return solid;
}

// The DN as a whole number, its fraction dropped. Printed from the double: a damaged DN
// beyond what an int holds has no int to be converted to.
double wholeNumber(double dn) { return std::trunc(dn) + 0.0; }

}  // namespace

// --- PCF ---

std::wstring nvkDbTStueck::getPcfText() const
{
    assertReadEnabled();
    const AcGePoint3d a = startPoint();
    const AcGePoint3d e = endPoint();
    const AcGePoint3d c = axisPoint();
    const AcGePoint3d t = branchPoint();
    std::wstring text;
    // Each entry begins with its own line break, so the text can be appended to a preceding line
    // and ends without a break.
    text += sformat(L"\n    END-POINT          %.2f %.2f %.2f %.0f", a.x, a.y, a.z, wholeNumber(dnA()));
    text += sformat(L"\n    END-POINT          %.2f %.2f %.2f %.0f", e.x, e.y, e.z, wholeNumber(dnE()));
    text += sformat(L"\n    CENTRE-POINT       %.2f %.2f %.2f", c.x, c.y, c.z);
    text += sformat(L"\n    BRANCH1-POINT      %.2f %.2f %.2f %.0f", t.x, t.y, t.z, wholeNumber(dnT()));
    // The angle is written in hundredths of a degree: a right angle gives 9000.
    text += sformat(L"\n    ANGEL              %.0f", angleT() * 180.0 / kPi * 100.0);
    for (int i = kPortA; i <= kPortT; ++i) {
        const NvkAnschluss* port = getAnschluss(i);
        // Only unconnected ports add an END-POSITION-NULL entry, set off by a blank line; a fully
        // connected tee adds none.
        if (!port->isFree()) continue;
        const AcGePoint3d p = port->getPosition();
        text += sformat(L"\n\nEND-POSITION-NULL    %.2f %.2f %.2f", p.x, p.y, p.z);
    }
    return text;
}

// --- Information node ---

CNode* nvkDbTStueck::getInfoNode() const
{
    assertReadEnabled();
    CNode* root = nvkDbPipeBaseObject::getInfoNode();
    // The base may return no node; the attributes then get a root of their own, so the result is
    // never null.
    if (!root) root = new CNode(L"Attributes");
    root->AddChild(nvkAttrHelper::createNode(L"IFC_ELEMENT_TYPE", std::wstring(L"IFC_FLOW_FITTING"), -1, L""));
    root->AddChild(nvkAttrHelper::createNode(L"TYP", nvkPipesTranslate(L"T-Stück"), -1, L""));
    // The attribute numbering runs inlet, branch, outlet.
    root->AddChild(nvkAttrHelper::createNode(L"NVK_3D_NOMINAL_DIAMETER1:1-DN", dnA(), 1000003, 0, -1, L""));
    root->AddChild(nvkAttrHelper::createNode(L"NVK_3D_NOMINAL_DIAMETER2:2-DN", dnT(), 1000003, 0, -1, L""));
    root->AddChild(nvkAttrHelper::createNode(L"NVK_3D_NOMINAL_DIAMETER3:3-DN", dnE(), 1000003, 0, -1, L""));
    const double angle = angleT();
    // A right-angled tee lists no angle. The comparison has no tolerance, so an angle that differs
    // only by rounding is listed.
    if (angle != kRightAngle) {
        root->AddChild(nvkAttrHelper::createNode(L"NVK_3D_ANGLE:DN", angle * 180.0 / kPi, 23001, 0, -1, L""));
    }
    return root;
}

// --- Parts-list data ---

nvkBauteildaten* nvkDbTStueck::getBauteilDaten(int requestBits) const
{
    assertReadEnabled();
    // The caller always gets an object: if the parts set, table or row cannot be opened, it is
    // returned without any list data.
    auto* result = new nvkBauteildaten();
    AcDbObjectPointer<nvkPartsSet> partsSet(getPartsSetId(), AcDb::kForRead);
    if (partsSet.openStatus() != Acad::eOk) return result;
    AcDbObjectPointer<nvkDbTStueckDataDict> table(getPartDictId(), AcDb::kForRead);
    if (table.openStatus() != Acad::eOk) return result;
    AcDbObjectPointer<nvkDbTStueckDataDictRecord> row(getPartRecId(), AcDb::kForRead);
    if (row.openStatus() != Acad::eOk) return result;
    nvkPartsSetsManager::instance()->ensureKdxFileLoaded(getPartDictId());

    const double dnRowA = row->dnA, dnRowE = row->dnE, dnRowT = row->dnT;
    // The angle in the list texts comes from the catalogue table, in radians there, and not from
    // the placed tee.
    const double angleDegrees = table->getAbzweigWinkel() * 180.0 / kPi;
    nvkFittingListData data = nvkFittingListDataOf(*table.object(), 1030);
    data.weight = row->getGewicht();
    // The inlet weighs most, then the outlet, then the branch: key numbers 5, 4 and 3 in that
    // order give 3 + 40 + 500 = 543.
    data.sort = nvkSortKeyNumber(dnRowT) + 10LL * nvkSortKeyNumber(dnRowE) + 100LL * nvkSortKeyNumber(dnRowA);
    // The character codes are summed above the size part: the text AB adds (65 + 66) * 1000 =
    // 131000. An empty text adds nothing.
    for (wchar_t ch : partsSet->getComboSelText()) data.sort += 1000LL * static_cast<long long>(ch);
    nvkFittingFillPartsList(result, requestBits, nvkFittingArticles(data.makerCode, row->getArtikelNr()), data,
                            [&](const nvkFittingArticle& article) -> nvkFittingReplacements {
                                // In these size placeholders 2 is the outlet and 3 the branch,
                                // whereas the attributes of getInfoNode number the branch 2 and
                                // the outlet 3. The lambda reads the open row and data by
                                // reference, so it must not outlive this call.
                                return {{L"<MANU>", data.makerName},
                                        {L"<ARTNR>", article.number},
                                        {L"<1-DN>", sformat(L"%.0f", dnRowA)},
                                        {L"<2-DN>", sformat(L"%.0f", dnRowE)},
                                        {L"<3-DN>", sformat(L"%.0f", dnRowT)},
                                        {L"<1-D>", sformat(L"%.1f", row->durchmesserA)},
                                        {L"<2-D>", sformat(L"%.1f", row->durchmesserE)},
                                        {L"<3-D>", sformat(L"%.1f", row->durchmesserT)},
                                        {L"<1-T>", sformat(L"%.1f", row->anschlusswertA1)},
                                        {L"<2-T>", sformat(L"%.2f", row->anschlusswertA1)},
                                        {L"<3-T>", sformat(L"%.2f", row->anschlusswertT1)},
                                        {L"<ANG>", sformat(L"%.1f\u00b0", angleDegrees)},
                                        {L"<KG>", sformat(L"%.3f", row->getGewicht())},
                                        {L"<1-DESC>", row->getAnsDesc(0)},
                                        {L"<2-DESC>", row->getAnsDesc(2)},
                                        {L"<3-DESC>", row->getAnsDesc(1)}};
                            });
    return result;
}

// --- 3D solid ---

AcDb3dSolid* nvkDbTStueck::create3dSolid() const
{
    assertReadEnabled();
    const double z = objZeinh();
    // The run is one cylinder from the inlet through both legs and their extra lengths: 100 + 20 +
    // 80 + 0 gives 200 * z. It has the inlet's radius throughout.
    const double runLength =
        (laengeA() + usable(zusatzLaengeA()) + laengeE() + usable(zusatzLaengeE())) * z;
    std::unique_ptr<AcDb3dSolid> run = extrudedCircle(startPoint(), runDirection(), radiusA() * z, runLength);
    if (!run) return nullptr;
    const double branchLength = (usable(zusatzLaengeT()) + laengeT()) * z;
    // Starts on the axis and grows outwards, so it overlaps the run for the union below.
    std::unique_ptr<AcDb3dSolid> branch =
        extrudedCircle(axisPoint(), branchDirection(), radiusT() * z, branchLength);
    if (!branch) return nullptr;
    // If the union fails, both solids are freed by their owners and the caller gets null.
    if (run->booleanOper(AcDb::kBoolUnite, branch.get()) != Acad::eOk) return nullptr;
    run->setPropertiesFrom(this);
    // Ownership passes to the caller, who must delete the solid or add it to a database.
    return run.release();
}
