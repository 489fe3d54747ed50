/*
 * Holds a rectangle on the sheet together with the model view shown in it, and maps model points
 * onto the sheet. The setters check their input where it has limits and then store it. viewFrame
 * derives the display axes from the view direction; modelToPaper, modelToPaperTransform and
 * zoomToExtents build on those axes, and the scale is sheet height over view height. That division
 * never meets a zero, because each path that stores a height or view height passes it through sane
 * first. dwgOutFields and dwgInFields must keep the same field order.
 */
#include "AcDbViewport.h"

#include <algorithm>
#include <cmath>

#include "AcDbBlockTableRecord.h"
#include "AcDbDwgFiler.h"
#include "AcDbExtents.h"
#include "AcGi.h"
#include "AcRxClass.h"
#include "AcRxMembers.h"
#include "FilingVersion.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbViewport, AcDbEntity, 25, 0, 0, VIEWPORT, AcDb)

namespace {
// Sizes and scales beyond these are typing faults, not drawings.
constexpr double kLargest = 1e10;

// NaN fails both comparisons, so it is refused along with zero, negative and infinite values.
bool sane(double value) { return value > 0.0 && value <= kLargest; }
}  // namespace

AcDbViewport::AcDbViewport() = default;

Acad::ErrorStatus AcDbViewport::setCenterPoint(const AcGePoint3d& point)
{
    assertWriteEnabled();
    m_center = point;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbViewport::setWidth(double width)
{
    // Bad input returns before assertWriteEnabled, so the object stays untouched. The view height
    // is not adjusted: a wider rectangle shows more of the model at the same scale.
    if (!sane(width)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_width = width;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbViewport::setHeight(double height)
{
    if (!sane(height)) return Acad::eInvalidInput;
    assertWriteEnabled();
    // The view height stays as it is, so the scale follows: going from height 100 to 200 with a
    // view height of 100 takes customScale from 1 to 2.
    m_height = height;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbViewport::setViewDirection(const AcGeVector3d& direction)
{
    const double length = direction.length();
    // The negated comparison also refuses a NaN length. modelToPaperTransform uses the stored
    // direction as its depth axis and relies on the unit length made here.
    if (!(length > 1e-12)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_viewDirection = direction / length;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbViewport::setViewTarget(const AcGePoint3d& target)
{
    assertWriteEnabled();
    m_viewTarget = target;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbViewport::setViewCenter(const AcGePoint2d& center)
{
    assertWriteEnabled();
    m_viewCenter = center;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbViewport::setViewHeight(double height)
{
    if (!sane(height)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_viewHeight = height;
    return Acad::eOk;
}

double AcDbViewport::customScale() const
{
    assertReadEnabled();
    return m_height / m_viewHeight;
}

Acad::ErrorStatus AcDbViewport::setCustomScale(double scale)
{
    // The first test keeps zero out of the division in the second. The resulting view height must
    // be in range as well: with height 100, a scale of 0.5 gives 200, while 1e-9 would give 1e11
    // and is refused.
    if (!sane(scale) || !sane(m_height / scale)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_viewHeight = m_height / scale;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbViewport::setOn()
{
    assertWriteEnabled();
    m_on = true;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbViewport::setOff()
{
    assertWriteEnabled();
    m_on = false;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbViewport::setLocked()
{
    assertWriteEnabled();
    m_locked = true;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbViewport::setUnlocked()
{
    assertWriteEnabled();
    m_locked = false;
    return Acad::eOk;
}

// Walks the owner block's entities in their stored order and counts the viewports ahead of this
// one. With a sheet viewport, a line and then this viewport, the line is not counted and the
// answer is 2.
int AcDbViewport::number() const
{
    assertReadEnabled();
    AcDbBlockTableRecord* block = nullptr;
    if (objectId().isNull() || acdbOpenObject(block, ownerId(), AcDb::kForRead) != Acad::eOk) return -1;
    const bool onLayout = !block->getLayoutId().isNull();
    const std::vector<AcDbObjectId> entities = block->entityIds();
    // The ids were copied above, so the block need not stay open while its entities are opened.
    block->close();
    if (!onLayout) return -1;
    int place = 0;
    for (const AcDbObjectId& id : entities) {
        // Compared before opening, so this viewport, which the caller already has open, is not
        // opened again.
        if (id == objectId()) return place + 1;
        AcDbViewport* other = nullptr;
        // The typed open fails for entities that are not viewports; they are passed over without
        // raising the count.
        if (acdbOpenObject(other, id, AcDb::kForRead) != Acad::eOk) continue;
        other->close();
        ++place;
    }
    return -1;
}

// Gives unit axes at right angles to the view direction. For direction (0,-1,0), Z x D is (1,0,0)
// and D x X is (0,0,1), so a front view shows world X to the right and world Z upwards.
void AcDbViewport::viewFrame(AcGeVector3d& xAxis, AcGeVector3d& yAxis) const
{
    assertReadEnabled();
    xAxis = AcGeVector3d::kZAxis.crossProduct(m_viewDirection);
    // Looking straight up or down makes the cross product vanish, and dividing by its length would
    // fail; world X stands in for it.
    if (xAxis.length() < 1e-12) xAxis = AcGeVector3d::kXAxis;
    xAxis = xAxis / xAxis.length();
    yAxis = m_viewDirection.crossProduct(xAxis);
    yAxis = yAxis / yAxis.length();
}

AcGePoint3d AcDbViewport::modelToPaper(const AcGePoint3d& point) const
{
    AcGeVector3d xAxis, yAxis;
    viewFrame(xAxis, yAxis);
    const AcGeVector3d offset = point - m_viewTarget;
    const double scale = m_height / m_viewHeight;
    // With height 100 and view height 50 the scale is 2; a point 10 along the X axis from the
    // target, with view centre x 4 and sheet centre x 100, lands at 100 + (10 - 4) * 2 = 112.
    // Depth is dropped: the result takes the sheet centre's z.
    return AcGePoint3d(m_center.x + (offset.dotProduct(xAxis) - m_viewCenter.x) * scale,
                       m_center.y + (offset.dotProduct(yAxis) - m_viewCenter.y) * scale, m_center.z);
}

// The first two rows must agree with modelToPaper: both reduce to centre + (axis . (point -
// target) - view centre) * scale. A change to one formula needs the same change in the other.
AcGeMatrix3d AcDbViewport::modelToPaperTransform() const
{
    AcGeVector3d axes[3];
    viewFrame(axes[0], axes[1]);
    axes[2] = m_viewDirection;
    const double scale = m_height / m_viewHeight;
    const AcGeVector3d target = m_viewTarget - AcGePoint3d::kOrigin;
    // The depth row has no view centre to subtract, so a point level with the target lands at the
    // sheet centre's z.
    const double shift[3] = {m_center.x - scale * m_viewCenter.x, m_center.y - scale * m_viewCenter.y, m_center.z};
    AcGeMatrix3d transform;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) transform.entry[row][col] = scale * axes[row][col];
        // The translation column takes the target out after scaling, since the matrix is applied
        // to the model point itself and not to its offset from the target.
        transform.entry[row][3] = shift[row] - scale * axes[row].dotProduct(target);
    }
    return transform;
}

// Changes only the view centre and view height; direction, target and the sheet rectangle stay.
Acad::ErrorStatus AcDbViewport::zoomToExtents(const AcGePoint3d& minimum, const AcGePoint3d& maximum)
{
    assertWriteEnabled();
    AcGeVector3d xAxis, yAxis;
    viewFrame(xAxis, yAxis);
    double lowX = 1e300, highX = -1e300, lowY = 1e300, highY = -1e300;
    // The three low bits of corner pick minimum or maximum for x, y and z. All eight corners are
    // projected because under a slanted view any of them can be the outermost.
    for (int corner = 0; corner < 8; ++corner) {
        const AcGePoint3d p((corner & 1) ? maximum.x : minimum.x, (corner & 2) ? maximum.y : minimum.y,
                            (corner & 4) ? maximum.z : minimum.z);
        const AcGeVector3d offset = p - m_viewTarget;
        lowX = std::fmin(lowX, offset.dotProduct(xAxis));
        highX = std::fmax(highX, offset.dotProduct(xAxis));
        lowY = std::fmin(lowY, offset.dotProduct(yAxis));
        highY = std::fmax(highY, offset.dotProduct(yAxis));
    }
    // A flat or single-point box has no extent along an axis; the floor keeps the view height
    // above zero.
    const double modelWidth = std::fmax(highX - lowX, 1e-6), modelHeight = std::fmax(highY - lowY, 1e-6);
    // The larger need wins. A box 200 wide and 50 high in a 100 by 100 viewport needs a view
    // height of max(50, 200 * 100 / 100) = 200, which is scale 0.5.
    const double viewHeight = std::fmax(modelHeight, modelWidth * m_height / m_width);
    if (!sane(viewHeight)) return Acad::eInvalidInput;
    m_viewCenter.set((lowX + highX) / 2.0, (lowY + highY) / 2.0);
    m_viewHeight = viewHeight;
    return Acad::eOk;
}

bool AcDbViewport::subWorldDraw(AcGiWorldDraw* worldDraw)
{
    const double w = m_width / 2.0, h = m_height / 2.0;
    // The first corner is repeated as the fifth point to close the outline.
    AcGePoint3d corners[5] = {m_center + AcGeVector3d(-w, -h, 0), m_center + AcGeVector3d(w, -h, 0),
                              m_center + AcGeVector3d(w, h, 0), m_center + AcGeVector3d(-w, h, 0),
                              m_center + AcGeVector3d(-w, -h, 0)};
    worldDraw->geometry().polyline(5, corners);
    return true;
}

Acad::ErrorStatus AcDbViewport::subTransformBy(const AcGeMatrix3d& transform)
{
    // A viewport stays an upright rectangle of the sheet: it moves and scales, and turns not.
    const AcGePoint3d corner = (m_center + AcGeVector3d(m_width / 2.0, m_height / 2.0, 0.0)).transformBy(transform);
    // transformBy changes the point it is called on, so a copy of the centre is transformed and
    // the member stays intact until the checks have passed.
    const AcGePoint3d center = AcGePoint3d(m_center).transformBy(transform);
    // The size is measured again from the moved corner, with fabs to absorb mirroring. A quarter
    // turn of a 100 by 50 viewport moves the corner offset (50, 25) to (-25, 50), giving 50 by
    // 100. The view height is not touched, so scaling the rectangle also scales customScale.
    const double width = std::fabs(corner.x - center.x) * 2.0, height = std::fabs(corner.y - center.y) * 2.0;
    if (!sane(width) || !sane(height)) return Acad::eNotApplicable;
    m_center = center;
    m_width = width;
    m_height = height;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbViewport::subGetGeomExtents(AcDbExtents& extents) const
{
    // The rectangle is parallel to the sheet axes, so two opposite corners span it.
    extents.addPoint(m_center + AcGeVector3d(-m_width / 2.0, -m_height / 2.0, 0.0));
    extents.addPoint(m_center + AcGeVector3d(m_width / 2.0, m_height / 2.0, 0.0));
    return Acad::eOk;
}

Acad::ErrorStatus AcDbViewport::dwgOutFields(AcDbDwgFiler* filer) const
{
    Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    // The version goes ahead of the viewport's own fields because dwgInFields decides by it which
    // of them to read. A new field belongs at the end, with a higher kVersion.
    filer->writeInt32(kVersion);
    filer->writePoint3d(m_center);
    filer->writeDouble(m_width);
    filer->writeDouble(m_height);
    filer->writeVector3d(m_viewDirection);
    filer->writePoint3d(m_viewTarget);
    filer->writeDouble(m_viewCenter.x);
    filer->writeDouble(m_viewCenter.y);
    filer->writeDouble(m_viewHeight);
    filer->writeBool(m_on);
    filer->writeBool(m_locked);
    filer->writeBool(m_paperSpace);
    filer->writeInt32(static_cast<Adesk::Int32>(m_frozenLayers.size()));
    for (const AcDbObjectId& id : m_frozenLayers) filer->writeSoftPointerId(id);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbViewport::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if ((es = readFilingVersion(filer, kVersion, version)) != Acad::eOk) return es;
    // Fields are read into locals and stored only after the last check, so a failed read leaves
    // the viewport's own members as they were.
    AcGePoint3d center, target;
    AcGeVector3d direction;
    double width = 0, height = 0, cx = 0, cy = 0, viewHeight = 0;
    bool on = true, locked = false;
    filer->readPoint3d(&center);
    filer->readDouble(&width);
    filer->readDouble(&height);
    filer->readVector3d(&direction);
    filer->readPoint3d(&target);
    filer->readDouble(&cx);
    filer->readDouble(&cy);
    filer->readDouble(&viewHeight);
    filer->readBool(&on);
    filer->readBool(&locked);
    bool paperSpace = false;
    std::vector<AcDbObjectId> frozen;
    // Records of version 1 end before these fields; they come in as an ordinary viewport with no
    // frozen layers.
    if (version >= 2) {
        filer->readBool(&paperSpace);
        Adesk::Int32 count = 0;
        filer->readInt32(&count);
        // The count must be known to be good before it drives the loop.
        if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
        // A count beyond what a drawing's layer table holds is damage, not a drawing.
        if (count < 0 || count > 1000000) return Acad::eFilerError;
        for (Adesk::Int32 i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
            AcDbSoftPointerId id;
            filer->readSoftPointerId(&id);
            frozen.push_back(id);
        }
    }
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    const double length = direction.length();
    // The same limits as in the setters, so a filed record cannot bring in a zero view height or a
    // direction without length.
    if (!sane(width) || !sane(height) || !sane(viewHeight) || !(length > 1e-12)) return Acad::eFilerError;
    m_center = center;
    m_width = width;
    m_height = height;
    m_viewDirection = direction / length;
    m_viewTarget = target;
    m_viewCenter.set(cx, cy);
    m_viewHeight = viewHeight;
    m_on = on;
    m_locked = locked;
    m_paperSpace = paperSpace;
    m_frozenLayers = std::move(frozen);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbViewport::setPaperSpaceViewport(bool paperSpace)
{
    assertWriteEnabled();
    m_paperSpace = paperSpace;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbViewport::freezeLayersInViewport(const AcDbObjectIdArray& layerIds)
{
    assertWriteEnabled();
    for (const AcDbObjectId& id : layerIds) {
        // The list grows during the loop, so an id given twice in the same call is also stored
        // once.
        if (!id.isNull() && !isLayerFrozenInViewport(id)) m_frozenLayers.push_back(id);
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbViewport::thawLayersInViewport(const AcDbObjectIdArray& layerIds)
{
    assertWriteEnabled();
    // An id that is not in the list is passed over without an error.
    for (const AcDbObjectId& id : layerIds) std::erase(m_frozenLayers, id);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbViewport::thawAllLayersInViewport()
{
    assertWriteEnabled();
    m_frozenLayers.clear();
    return Acad::eOk;
}

bool AcDbViewport::isLayerFrozenInViewport(AcDbObjectId layerId) const
{
    assertReadEnabled();
    return std::find(m_frozenLayers.begin(), m_frozenLayers.end(), layerId) != m_frozenLayers.end();
}

Acad::ErrorStatus AcDbViewport::getFrozenLayerList(AcDbObjectIdArray& layerIds) const
{
    assertReadEnabled();
    // Whatever the caller's array held before is dropped, not added to.
    layerIds.setLogicalLength(0);
    for (const AcDbObjectId& id : m_frozenLayers) layerIds.append(id);
    return Acad::eOk;
}
