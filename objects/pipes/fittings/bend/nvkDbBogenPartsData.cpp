// What the bend tells others about itself: PCF lines, information node, parts-list data and its
// 3D solid.
#include <cmath>
#include <memory>
#include <numbers>

#include "AcDb3dSolid.h"
#include "AcDbArc.h"
#include "AcDbCircle.h"
#include "AcDbRegion.h"
#include "AcGeCircArc3d.h"
#include "CNode.h"
#include "GeometryConstants.h"
#include "nvkAttrHelper.h"
#include "nvkBauteildaten.h"
#include "nvkDbBogen.h"
#include "nvkDbBogenDataDict.h"
#include "nvkFittingPartsList.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"
#include "nvkPipesModule.h"
#include "sformat.h"

// Both END-POINT lines carry port 0's nominal diameter, so port 1's own value never reaches the
// text. Every line starts with its own line break, so the result can be appended straight to text
// that does not end in one.
std::wstring nvkDbBogen::getPcfText() const
{
    assertReadEnabled();
    const AcGePoint3d s = startPoint();
    const AcGePoint3d e = endPoint();
    const AcGePoint3d c = achsenZentrum();
    const double dnValue = m_port0.getDn();
    std::wstring text;
    text += sformat(L"\n    END-POINT          %.2f %.2f %.2f %.2f", s.x, s.y, s.z, dnValue);
    text += sformat(L"\n    END-POINT          %.2f %.2f %.2f %.2f", e.x, e.y, e.z, dnValue);
    text += sformat(L"\n    CENTRE-POINT       %.2f %.2f %.2f", c.x, c.y, c.z);
    // Written in hundredths of a degree without decimals: a quarter turn of pi/2 gives 90 x 100 =
    // "9000".
    text += sformat(L"\n    ANGLE              %.0f", m_angle * 180.0 / kPi * 100.0);
    // A free port repeats its end point as a separate END-POSITION-NULL entry, set off by a blank
    // line; a bend with both ports free writes two.
    if (m_port0.isFree()) text += sformat(L"\n\nEND-POSITION-NULL    %.2f %.2f %.2f", s.x, s.y, s.z);
    if (m_port1.isFree()) text += sformat(L"\n\nEND-POSITION-NULL    %.2f %.2f %.2f", e.x, e.y, e.z);
    return text;
}

// Extends the node the base class builds and makes a root of its own only when the base returns
// none. The angle goes in as degrees, though the field holds radians.
CNode* nvkDbBogen::getInfoNode() const
{
    assertReadEnabled();
    CNode* node = nvkDbPipeBaseObject::getInfoNode();
    if (!node) node = new CNode(L"Attributes");
    node->AddChild(nvkAttrHelper::createNode(L"IFC_ELEMENT_TYPE", std::wstring(L"IFC_FLOW_FITTING"), -1, L""));
    node->AddChild(nvkAttrHelper::createNode(L"TYP", nvkPipesTranslate(L"Bogen"), -1, L""));
    node->AddChild(nvkAttrHelper::createNode(L"NVK_3D_NOMINAL_DIAMETER:DN", m_port0.getDn(), 1000003, 0, -1, L""));
    node->AddChild(nvkAttrHelper::createNode(L"NVK_3D_ANGLE:DEG", m_angle * 180.0 / kPi, 23001, 0, -1, L""));
    return node;
}

// The result is never null: if the set, the table or the row cannot be opened, the caller gets the
// empty object. Each early return closes what was opened before it.
nvkBauteildaten* nvkDbBogen::getBauteilDaten(int requestBits) const
{
    assertReadEnabled();
    auto* result = new nvkBauteildaten();
    nvkPartsSet* set = nullptr;
    if (acdbOpenObject(set, getPartsSetId(), AcDb::kForRead) != Acad::eOk || !set) return result;
    nvkDbBogenDataDict* table = nullptr;
    if (acdbOpenObject(table, getPartDictId(), AcDb::kForRead) != Acad::eOk || !table) {
        set->close();
        return result;
    }
    nvkDbBogenDataDictRecord* row = nullptr;
    if (acdbOpenObject(row, getPartRecId(), AcDb::kForRead) != Acad::eOk || !row) {
        table->close();
        set->close();
        return result;
    }
    nvkPartsSetsManager::instance()->ensureKdxFileLoaded(getPartDictId());

    double weight = row->getGewicht();
    // With m_angleFix at 0 the row's weight counts for a quarter turn and is scaled by the real
    // angle: 2 kg at 45 degrees becomes 1 kg. Otherwise the row's weight is used as it stands.
    if (m_angleFix == 0) weight = weight * m_angle / 1.5707963267948966;

    nvkFittingListData data = nvkFittingListDataOf(*table, 1020);
    data.weight = weight;
    data.sort = nvkSortKeyNumber(row->winkelKey) + 10 * nvkSortKeyNumber(row->dn);
    // Adds 100 times each character code, so "AB" adds 100 x (65 + 66) = 13100.
    for (wchar_t ch : set->getComboSelText()) data.sort += 100 * static_cast<long long>(ch);
    // The callback holds row, data and weight by reference, so the row must stay open until this
    // call has returned.
    nvkFittingFillPartsList(result, requestBits, nvkFittingArticles(data.makerCode, row->getArtikelNr()), data,
                            [&](const nvkFittingArticle& article) -> nvkFittingReplacements {
                                return {{L"<MANU>", data.makerName},
                                        {L"<ARTNR>", article.number},
                                        {L"<DN>", basekit::formatNumber(L"%.0f", row->dn)},
                                        {L"<D>", basekit::formatNumber(L"%.1f", row->getDurchmesser())},
                                        {L"<T>", basekit::formatNumber(L"%.2f", row->getWandstaerke())},
                                        {L"<ANG>", basekit::formatNumber(L"%.0f", m_angle * 180.0 / kPi)},
                                        {L"<KG>", basekit::formatNumber(L"%.3f", weight)},
                                        {L"<1-DESC>", row->getAnsDesc(0)},
                                        {L"<2-DESC>", row->getAnsDesc(1)}};
                            });
    row->close();
    table->close();
    set->close();
    return result;
}

// Sweeps a full disc of the outer diameter, without a bore, from arc start to arc end; straight
// ends are not part of it. Returns null when no region, arc or sweep comes about; otherwise the
// caller owns the new solid.
AcDb3dSolid* nvkDbBogen::create3dSolid() const
{
    assertReadEnabled();
    // The row's diameter is in row units like every length of the bend: at a unit factor other
    // than 1 an unscaled circle would give a pipe thinner than the one the views draw.
    AcDbCircle circle(m_bogenStart, eingangVec().normal(), m_port0.getDurchmesser() * 0.5 * objZeinh());
    AcDbVoidPtrArray curves;
    curves.append(&circle);
    AcDbVoidPtrArray regions;
    // The regions are newly allocated and belong to this method, so an unexpected count is freed
    // here, while the single expected one passes to the unique_ptr below.
    if (AcDbRegion::createFromCurves(curves, regions) != Acad::eOk || regions.length() != 1) {
        for (int i = 0; i < regions.length(); ++i) delete static_cast<AcDbRegion*>(regions[i]);
        return nullptr;
    }
    std::unique_ptr<AcDbRegion> region(static_cast<AcDbRegion*>(regions[0]));
    const AcGePoint3d middle = midpoint();
    // The middle point decides which way round the path runs, and the order start, middle, end
    // sets the direction of the normal.
    const AcGeCircArc3d geArc(m_bogenStart, middle, m_bogenEnde);
    if (std::fabs(geArc.radius()) <= 1e-10) return nullptr;
    const AcGeVector3d arcNormal = geArc.normal();
    const AcGeVector3d reference = arcNormal.perpVector();
    AcDbArc arc;
    arc.setCenter(geArc.center());
    arc.setNormal(arcNormal);
    arc.setRadius(geArc.radius());
    // Both angles are measured about the arc's normal from the same reference, as AcDbArc runs
    // counter-clockwise from start to end. A quarter bend starting at 300 degrees ends at 30 and
    // still spans 90.
    const double startAngle = reference.angleTo(m_bogenStart - geArc.center(), arcNormal);
    const double endAngle = reference.angleTo(m_bogenEnde - geArc.center(), arcNormal);
    if (arc.setStartAngle(startAngle) != Acad::eOk || arc.setEndAngle(endAngle) != Acad::eOk) return nullptr;
    // Angles this close, about 0.006 degrees, leave no usable path to sweep along.
    if (std::fabs(startAngle - endAngle) <= 1e-4) return nullptr;
    // The path needs no place in the drawing here: the arc is swept where it stands.
    auto* solid = new AcDb3dSolid();
    if (solid->extrudeAlongPath(region.get(), &arc, 0.0) != Acad::eOk) {
        // The solid is not in a database yet, so nothing else would free it.
        delete solid;
        return nullptr;
    }
    solid->setPropertiesFrom(this, true);
    return solid;
}
