#include "ProfileLabels.h"

#include <map>
#include <string>
#include <vector>

#include "AcDbBlockReference.h"
#include "AcDbEntity.h"
#include "AcDbExtents.h"
#include "AcDbObjectPointer.h"
#include "AcGePlane.h"
#include "CInstwand.h"
#include "MontageLayouts.h"
#include "NORVAKVARS.h"
#include "ObjectCollect.h"
#include "ProfileNumbering.h"
#include "SolidbaseUiWrapper.h"
#include "ViewUtil.h"
#include "nvkDbLabel.h"
#include "nvkFrameworkManager.h"
#include "nvkLabelManager.h"

namespace {

// The wall's reference point: the first outline point, then the midpoint towards each further
// one. The outline is the wall body's plan: its extents' floor corners in order.
AcGePoint3d referencePointOf(const CInstwand* wall)
{
    AcDbExtents extents;
    {
        AcDbObjectPointer<AcDbEntity> body(wall->entityId, AcDb::kForRead);
        if (body.openStatus() != Acad::eOk || body->getGeomExtents(extents) != Acad::eOk) return AcGePoint3d::kOrigin;
    }
    const AcGePoint3d low = extents.minPoint(), high = extents.maxPoint();
    const AcGePoint3d outline[4] = {low, {high.x, low.y, low.z}, {high.x, high.y, low.z}, {low.x, high.y, low.z}};
    AcGePoint3d q = outline[0];
    for (int i = 1; i < 4; ++i) q = q + (outline[i] - q) / 2.0;
    return q;
}

// The distance of a from b measured across the view (in the plane through b normal to v).
double acrossView(const AcGePoint3d& a, const AcGePoint3d& b, const AcGeVector3d& v)
{
    AcGeVector3d d = a - b;
    d -= v * d.dotProduct(v);
    return d.length();
}

std::wstring labelBlockFile(int frameKind)
{
    switch (frameKind) {
    case 0: return L"PosNrCircle.dwg";
    case 1: return L"PosNrRect.dwg";
    default: return {};
    }
}

}  // namespace

void labelProfilesInViewport(AcDbObjectId viewport, CInstwand* wall)
{
    if (!wall) return;
    AcDbObjectIdArray profiles;
    CollectObjectsOfClass(profiles, AcDbBlockReference::desc(), L"Profil,_Profil");
    FilterObjectsByLayer(profiles, wall->composeLayerName(L"S", L"BEFEST", false).c_str());
    if (profiles.isEmpty()) return;

    NORVAKVARS* vars = GetNorvakVarsPtr();
    const std::wstring blockFile = labelBlockFile(vars->getInt(L"POSNR_RAHMEN", 0, 2));
    const AcDbObjectId block =
        blockFile.empty() ? AcDbObjectId::kNull
                          : SolidbaseUiWrapper::BlockDefLoad(getAppPathKind7() + L"Labels/" + blockFile, L"");
    nvkEntPropsContainer properties;
    properties.color.setColorIndex(static_cast<Adesk::UInt16>(itemNumberColour()));
    properties.layer = wall->composeLayerName(L"S", L"TEXTE", true);
    properties.lineWeight = -2;
    const double extraScale = vars->getDouble(L"POS_TXT_HOEHE", 3.5, 2) * 2.0 / 3.0;

    AcGeVector3d v, up;
    ViewUtil::getViewVecs(viewport, v, up);
    v = v.isZeroLength() ? AcGeVector3d::kZAxis : v.normal();
    const AcGePoint3d q = referencePointOf(wall);
    AcGeVector3d u = AcGeVector3d::kZAxis.crossProduct(-v);
    u = u.isZeroLength() ? up.crossProduct(v) : u;  // seen from above: across the screen
    u = u.isZeroLength() ? AcGeVector3d::kXAxis : u.normal();

    std::vector<AcGePoint3d> labelPoints, anchors;
    for (const AcDbObjectId& id : profiles) {
        // A profile without a number gets no label rather than the number of the one before.
        const int number = itemNumberOf(id);
        if (number <= 0) continue;
        AcDbExtents extents;
        {
            // Closed again before the label below refers to the profile.
            AcDbObjectPointer<AcDbEntity> profile(id, AcDb::kForRead);
            if (profile.openStatus() != Acad::eOk || profile->getGeomExtents(extents) != Acad::eOk) continue;
        }
        const AcGePoint3d c = extents.minPoint() + (extents.maxPoint() - extents.minPoint()) / 2.0;
        // In front of the profile, and away from the wall's reference point across the view.
        AcGePoint3d p = c + 500.0 * v;
        p += ((q - c).dotProduct(u) > 0.0 ? -50.0 : 50.0) * u;
        AcGeVector3d step = c - q;
        step -= v * step.dotProduct(v);
        // Along the view (or from the reference point itself) the step would never part the labels.
        step = step.length() < 1e-6 ? u : (c - q).normal();
        if (acrossView(p + step, p, v) < 1e-6) step = u;
        for (int moves = 0; moves < kMaxLabelSteps; ++moves) {
            bool tooClose = false;
            for (std::size_t k = 0; k < labelPoints.size() && !tooClose; ++k)
                tooClose = acrossView(p, labelPoints[k], v) < kLabelSpacing ||
                           acrossView(p, anchors[k], v) < kAnchorSpacing;
            if (!tooClose) break;
            p += kLabelStep * step;
        }
        std::map<std::wstring, std::wstring> attributes{{L"POSNR", formatItemNumber(number)}};
        // Across the view and the view itself: the label library lays the label into the view,
        // facing the viewer.
        const AcDbObjectId label = nvkLabelManager::createLabel(kProfileLabelKind, 11, block, id, c, p, u, v,
                                                                attributes, viewport, properties, -1);
        labelPoints.push_back(p);
        anchors.push_back(c);
        if (label.isNull()) continue;
        AcDbObjectPointer<nvkDbLabel> made(label, AcDb::kForWrite);
        if (made.openStatus() == Acad::eOk) made->setExtraScale(extraScale);
    }
}
