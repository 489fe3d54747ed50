/*
 * Turns a pick on a profile block into the axis, normal and nearer end that the manual commands
 * work from. pickProfile reads the block's transform, builds the axis from it and moves the pick
 * onto that axis along the view direction. The line helpers below do that projection and fall back
 * to a perpendicular foot when the view gives no unique point.
 */
#include "ProfilePick.h"

#include <cmath>

#include "AcDbBlockReference.h"
#include "AcDbObjectPointer.h"
#include "AcEdInput.h"
#include "AcGeMatrix3d.h"
#include "BlockRefEinfuegen.h"
#include "FormatPrompt.h"
#include "ViewUtil.h"
#include "WashplanModule.h"
#include "nvkSetUcs.h"
#include "tLineSeg.h"

bool closestPointOfLines(const AcGePoint3d& p1, const AcGeVector3d& d1, const AcGePoint3d& p2,
                         const AcGeVector3d& d2, AcGePoint3d& onFirst)
{
    const double a = d1.dotProduct(d1), b = d1.dotProduct(d2), c = d2.dotProduct(d2);
    const AcGeVector3d w = p1 - p2;
    const double d = d1.dotProduct(w), e = d2.dotProduct(w);
    const double denominator = a * c - b * b;
    // The denominator is a * c times the squared sine of the angle between the lines, so the limit
    // is independent of their lengths: a sine below about 1e-6 counts as parallel.
    if (a <= 0.0 || c <= 0.0 || std::fabs(denominator) <= 1e-12 * a * c) return false;
    onFirst = p1 + d1 * ((b * e - c * d) / denominator);
    return true;
}

AcGePoint3d footOnLine(const AcGePoint3d& point, const AcGePoint3d& linePoint, const AcGeVector3d& lineDirection)
{
    const double lengthSquared = lineDirection.dotProduct(lineDirection);
    if (lengthSquared <= 0.0) return linePoint;
    return linePoint + lineDirection * ((point - linePoint).dotProduct(lineDirection) / lengthSquared);
}

AcGePoint3d nearestToViewLine(const AcGePoint3d& linePoint, const AcGeVector3d& lineDirection, const AcGePoint3d& pick)
{
    AcGePoint3d result;
    // Fails when the view runs along the profile; the foot of the pick then stands in.
    if (closestPointOfLines(linePoint, lineDirection, pick, ViewUtil::getViewDir(), result)) return result;
    return footOnLine(pick, linePoint, lineDirection);
}

bool pickProfile(const std::wstring& prompt, ProfilePick& out, bool ownNormal)
{
    ads_name name;
    ads_point at;
    const std::wstring text = FormatPrompt(washplanText(prompt), 1);
    if (acedEntSel(text.c_str(), name, at) != RTNORM) return false;
    // From here on out is being filled, so its contents count only after a true return.
    if (acdbGetObjectId(out.id, name) != Acad::eOk) return false;
    if (getBlockname(out.id).find(L"Profil") == std::wstring::npos) return false;
    AcDbObjectPointer<AcDbBlockReference> block(out.id, AcDb::kForRead);
    if (block.openStatus() != Acad::eOk) return false;
    const AcGeMatrix3d transform = block->blockTransform();
    out.insertion = block->position();
    out.xScale = block->scaleFactors().sx;
    out.profileX = AcGeVector3d::kXAxis;
    // A vector takes the scale but not the translation: an X scale of 1200 gives a vector 1200
    // long, a negative one points it backwards.
    out.profileX.transformBy(transform);
    AcGeVector3d z = AcGeVector3d::kZAxis;
    z.transformBy(transform);
    // The two differ in sign when the block's Z scale is negative.
    out.normal = ownNormal ? block->normal().normal() : z.normal();
    out.axisStart = out.insertion + out.normal * 20.0;
    out.axisEnd = out.axisStart + out.profileX;
    out.pick = KoordtransUCS_WCS(at);
    const AcGePoint3d onAxis = nearestToViewLine(out.axisStart, out.profileX, out.pick);
    out.nearEdge = tLineSeg(out.axisStart, out.axisEnd).GetNearestEdge(onAxis);
    return true;
}
