/*
 * Places a block definition in the drawing and carries along the attributes that belong to the
 * placement. Drawing, extents and explode all map the block's entities through blockTransform,
 * while attributes are already in world coordinates and are handled one by one beside the block.
 * Other objects are mostly reached through ReadAccess, which copes with objects already open for
 * write. Drawing and extents share a per-thread list of blocks in progress, kept by NestingGuard,
 * to stop recursion. Filing leaves attributes out for copying filers, and subDeepClone then adds
 * clones of them.
 */
#include "AcDbBlockReference.h"

#include <cmath>

#include "AcDbAttribute.h"
#include "AcDbAttributeDefinition.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbCurve.h"
#include "AcDbDatabase.h"
#include "AcDbDwgFiler.h"
#include "AcDbDxfFiler.h"
#include "AcDbExtents.h"
#include "AcDbObjectSlot.h"
#include "AcGeMatrix3d.h"
#include "AcGi.h"
#include "AcRxMembers.h"
#include "FilingVersion.h"
#include "HostLog.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbBlockReference, AcDbEntity, 25, 0, 0, INSERT, AcDb)

namespace {

constexpr Adesk::Int32 kBlockReferenceFilingVersion = 1;
// Upper limit on the attribute count dwgInFields accepts, so that a damaged count cannot drive a
// huge read loop.
constexpr Adesk::Int32 kMaxStoredAttributes = 1000000;
constexpr double kPi = 3.14159265358979323846;

// An object read by id for a moment. Drawing and queries must also work while the object
// is held open for write elsewhere (a command building a block), so then it is read in place.
template <typename T>
class ReadAccess {
public:
    // After construction get() may be null, for a null id, a failed open or an object of another
    // type, so callers must test it.
    explicit ReadAccess(AcDbObjectId id)
    {
        if (id.isNull()) return;
        Acad::ErrorStatus es = acdbOpenObject(m_object, id, AcDb::kForRead);
        if (es == Acad::eOk) {
            m_opened = true;
        } else if (es == Acad::eWasOpenForWrite && id.isValid() && arxSlotObject(id.slot())) {
            m_object = T::cast(arxSlotObject(id.slot()));
        }
    }
    ~ReadAccess()
    {
        // Only an open made here is closed. An object read in place still belongs to whoever holds
        // it open for write.
        if (m_opened) m_object->close();
    }
    ReadAccess(const ReadAccess&) = delete;
    ReadAccess& operator=(const ReadAccess&) = delete;
    T* get() const { return m_object; }

private:
    T* m_object = nullptr;
    bool m_opened = false;
};

// The blocks whose drawing or extents are being worked out, outermost first. A block that
// (through a damaged or hand-made drawing) contains a reference to itself would otherwise
// recurse without end; such an inner reference adds nothing. Deep but finite nesting is
// cut at kMaxNesting for the same reason.
constexpr std::size_t kMaxNesting = 64;
thread_local std::vector<AcDbObjectId> t_blocksInProgress;

// Enters a block for the lifetime of the guard. The caller must ask entered() and skip the block
// when it is false. If block A holds B and B holds A, the guards for A and B enter, and the next
// one for A finds it in the list and does not.
class NestingGuard {
public:
    explicit NestingGuard(AcDbObjectId blockId)
    {
        for (const AcDbObjectId& id : t_blocksInProgress) {
            if (id == blockId) return;
        }
        if (t_blocksInProgress.size() >= kMaxNesting) return;
        t_blocksInProgress.push_back(blockId);
        m_entered = true;
    }
    ~NestingGuard()
    {
        // Popping the last entry is right only because guards are scoped objects and end in
        // reverse order; a guard that never pushed must not pop.
        if (m_entered) t_blocksInProgress.pop_back();
    }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
    bool entered() const { return m_entered; }

private:
    bool m_entered = false;
};

// Filers that copy a reference into a new object: the attributes belong to the original, so
// they are not written; a deep clone clones them itself.
bool isCopyingFiler(AcDb::FilerType type)
{
    // Both dwgOutFields and dwgInFields ask this, so the two sides treat the attribute list alike.
    return type == AcDb::kCopyFiler || type == AcDb::kDeepCloneFiler || type == AcDb::kWblockCloneFiler;
}

bool isFinite(const AcGeScale3d& s) { return std::isfinite(s.sx) && std::isfinite(s.sy) && std::isfinite(s.sz); }

std::wstring blockName(AcDbObjectId id)
{
    ReadAccess<AcDbBlockTableRecord> block(id);
    return block.get() ? block.get()->name() : std::wstring();
}

}  // namespace

// --- AcDbObjectIterator ---

AcDbObjectIterator::AcDbObjectIterator(std::vector<AcDbObjectId> ids) : m_ids(std::move(ids))
{
    // Moves on to the first id that is not erased, so a new iterator is ready for use without
    // start().
    skipErased(false);
}

void AcDbObjectIterator::start(bool atEnd)
{
    // With an empty list the index is 0, which equals the size, so done() is true at once.
    m_index = atEnd && !m_ids.empty() ? m_ids.size() - 1 : 0;
    skipErased(atEnd);
}

// An index equal to the size means finished in both directions.
bool AcDbObjectIterator::done() const { return m_index >= m_ids.size(); }

void AcDbObjectIterator::step(bool backwards, bool skipErasedObjects)
{
    if (done()) return;
    // The index is unsigned and cannot go below zero, so stepping back from the first entry jumps
    // to the size. With three ids, 0 becomes 3 and done() turns true. From there step() does
    // nothing until start() or a successful seek().
    if (backwards) m_index = m_index == 0 ? m_ids.size() : m_index - 1;
    else ++m_index;
    if (skipErasedObjects) skipErased(backwards);
}

AcDbObjectId AcDbObjectIterator::objectId() const { return done() ? AcDbObjectId::kNull : m_ids[m_index]; }

// Does not skip erased ids, so it can land on one. When the id is missing, the position stays
// where it was.
bool AcDbObjectIterator::seek(AcDbObjectId id)
{
    for (std::size_t i = 0; i < m_ids.size(); ++i) {
        if (m_ids[i] == id) {
            m_index = i;
            return true;
        }
    }
    return false;
}

void AcDbObjectIterator::skipErased(bool backwards)
{
    while (!done() && m_ids[m_index].isErased()) {
        if (backwards) m_index = m_index == 0 ? m_ids.size() : m_index - 1;
        else ++m_index;
    }
}

// --- AcDbBlockReference ---

AcDbBlockReference::AcDbBlockReference() = default;

AcDbBlockReference::AcDbBlockReference(const AcGePoint3d& position, AcDbObjectId blockTableRecord)
    : m_blockId(blockTableRecord), m_position(position)
{
}

Acad::ErrorStatus AcDbBlockReference::setBlockTableRecord(AcDbObjectId blockId)
{
    // Only a null id is refused. Whether the id opens as a block is found out on use, where
    // blockTransform, drawing, extents and explode each handle a block they cannot read.
    if (blockId.isNull()) return Acad::eNullObjectId;
    assertWriteEnabled();
    m_blockId = blockId;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::setPosition(const AcGePoint3d& position)
{
    assertWriteEnabled();
    m_position = position;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::setScaleFactors(const AcGeScale3d& scale)
{
    if (!isFinite(scale)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_scale = scale;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::setRotation(double rotation)
{
    if (!std::isfinite(rotation)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_rotation = AcDbCurve::normalizeAngle(rotation);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::setNormal(const AcGeVector3d& normal)
{
    double length = normal.length();
    // Written as a negated comparison so that a NaN length is refused too. What is stored is the
    // unit vector, which the matrix code relies on.
    if (!(length > 1e-12)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_normal = normal / length;
    return Acad::eOk;
}

AcGeMatrix3d AcDbBlockReference::blockTransform() const
{
    assertReadEnabled();
    // Keeps its default value when the block cannot be read, so a transform is still given.
    AcGePoint3d origin;
    {
        ReadAccess<AcDbBlockTableRecord> block(m_blockId);
        if (block.get()) origin = block.get()->origin();
    }
    // The rightmost factor acts first: origin, scale, rotation, plane, position. With origin
    // (1,0,0), scale 2, rotation 90 degrees, normal Z and position (10,0,0), the block point
    // (3,0,0) goes to (2,0,0), (4,0,0), (0,4,0) and at last (10,4,0).
    return AcGeMatrix3d::translation(m_position.asVector()) * AcGeMatrix3d::planeToWorld(m_normal) *
           AcGeMatrix3d::rotation(m_rotation, AcGeVector3d::kZAxis) * AcGeMatrix3d::scaling(m_scale) *
           AcGeMatrix3d::translation(-origin.asVector());
}

// The checks all come before the database is touched, so a refusal there leaves the attribute a
// free object that still belongs to the caller.
Acad::ErrorStatus AcDbBlockReference::appendAttribute(AcDbObjectId& attributeId, AcDbAttribute* attribute)
{
    attributeId = AcDbObjectId::kNull;
    if (!attribute) return Acad::eInvalidInput;
    if (!isResident()) return Acad::eNotInDatabase;
    if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
    if (attribute->isResident()) return Acad::eAlreadyInDb;
    // The attribute must be resident first, since this call supplies the id that goes into
    // m_attributes.
    Acad::ErrorStatus es = database()->addAcDbObject(attributeId, attribute);
    if (es != Acad::eOk) return es;
    assertWriteEnabled();
    attribute->setOwnerId(objectId());
    // Layer and linetype are taken from the reference only where the attribute has none of its
    // own.
    if (attribute->layerId().isNull()) attribute->setLayer(layerId(), false, true);
    if (attribute->linetypeId().isNull() && !linetypeId().isNull()) attribute->setLinetype(linetypeId(), false);
    m_attributes.push_back(attributeId);
    return Acad::eOk;
}

AcDbObjectIterator* AcDbBlockReference::attributeIterator() const
{
    assertReadEnabled();
    // Tests the stored list, erased ids included. If all the attributes are erased the caller
    // still gets an iterator, one that is done from the start.
    if (m_attributes.empty()) return nullptr;
    return new AcDbObjectIterator(m_attributes);
}

bool AcDbBlockReference::subWorldDraw(AcGiWorldDraw* worldDraw)
{
    AcGiWorldGeometry& geometry = worldDraw->geometry();
    {
        NestingGuard guard(m_blockId);
        // A block refused by the guard is turned into a null id, so nothing is drawn for it, while
        // the attributes below are still drawn.
        ReadAccess<AcDbBlockTableRecord> block(guard.entered() ? m_blockId : AcDbObjectId::kNull);
        if (block.get()) {
            geometry.pushModelTransform(blockTransform());
            geometry.draw(block.get());
            geometry.popModelTransform();
        }
    }
    // Drawn after the pop because attributes hold world coordinates; under the block's transform
    // they would be moved twice.
    for (const AcDbObjectId& id : m_attributes) {
        if (id.isErased()) continue;
        ReadAccess<AcDbAttribute> attribute(id);
        if (attribute.get() && attribute.get()->visibility() == AcDb::kVisible) geometry.draw(attribute.get());
    }
    return true;
}

// Sends the reference's three axis directions through the transform and reads the new scale,
// normal and rotation from the images. The members change only after the checks pass, so
// eNotApplicable leaves the reference as it was.
Acad::ErrorStatus AcDbBlockReference::subTransformBy(const AcGeMatrix3d& transform)
{
    AcGeMatrix3d frame = AcGeMatrix3d::planeToWorld(m_normal) * AcGeMatrix3d::rotation(m_rotation, AcGeVector3d::kZAxis);
    AcGeVector3d u = transform * (frame * AcGeVector3d::kXAxis);
    AcGeVector3d v = transform * (frame * AcGeVector3d::kYAxis);
    AcGeVector3d n = transform * (frame * AcGeVector3d::kZAxis);
    double lu = u.length(), lv = v.length(), ln = n.length();
    // An axis squashed to nothing has no direction to take a normal or rotation from; the negated
    // tests catch NaN as well.
    if (!(lu > 1e-12) || !(lv > 1e-12) || !(ln > 1e-12)) return Acad::eNotApplicable;
    const double relative = 1e-9;
    // The dot products are compared with the lengths, so the test depends on angle and not on
    // size. Doubling world X on a reference rotated 45 degrees gives u = (1.41, 0.71) and v =
    // (-1.41, 0.71), whose product is -1.5, so it is refused. At rotation 0 the images stay at
    // right angles and the X scale doubles.
    if (std::fabs(u.dotProduct(v)) > relative * lu * lv || std::fabs(u.dotProduct(n)) > relative * lu * ln ||
        std::fabs(v.dotProduct(n)) > relative * lv * ln) {
        return Acad::eNotApplicable;
    }
    AcGeScale3d scale(m_scale.sx * lu, m_scale.sy * lv, m_scale.sz * ln);
    AcGeVector3d xAxis = u / lu;
    AcGeVector3d normal = n / ln;
    // A mirror leaves the image axes left-handed: turn X round and negate its scale, so the
    // normal stays on the side the transform put it.
    if (u.crossProduct(v).dotProduct(n) < 0) {
        // Mirroring X on an unrotated reference gives u = (-1,0,0), and u x v points against n.
        // Turning the axis back to (1,0,0) keeps the rotation at 0, and the X scale changes sign
        // instead.
        xAxis = -xAxis;
        scale.sx = -scale.sx;
    }
    m_position = transform * m_position;
    m_scale = scale;
    m_normal = normal;
    // The angle is measured in the plane of the new normal, so it needs the final xAxis and
    // normal.
    m_rotation = AcDbCurve::angleInPlane(xAxis, normal);
    // Attributes are placed in world coordinates and do not follow the reference by themselves.
    // One that cannot be opened for write is passed over.
    for (const AcDbObjectId& id : m_attributes) {
        AcDbEntity* attribute = nullptr;
        if (acdbOpenObject(attribute, id, AcDb::kForWrite) != Acad::eOk) continue;
        attribute->transformBy(transform);
        attribute->close();
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::subGetGeomExtents(AcDbExtents& extents) const
{
    NestingGuard guard(m_blockId);
    // When a block contains itself, the inner reference answers here and the outer loop passes
    // over it as an entity without extents.
    if (!guard.entered()) return Acad::eNotApplicable;
    ReadAccess<AcDbBlockTableRecord> block(m_blockId);
    if (!block.get()) return Acad::eNotApplicable;
    AcGeMatrix3d transform = blockTransform();
    bool found = false;
    for (const AcDbObjectId& id : block.get()->entityIds()) {
        if (id.isErased()) continue;
        ReadAccess<AcDbEntity> entity(id);
        // Attribute definitions are templates, and their text is not part of what a reference
        // shows; the attributes are added further down.
        if (!entity.get() || AcDbAttributeDefinition::cast(entity.get())) continue;
        AcDbExtents part;
        if (entity.get()->getGeomExtents(part) != Acad::eOk || !part.isValid()) continue;
        // The entity's box is transformed, not its geometry, so under rotation the result can be
        // larger than a tight fit.
        part.transformBy(transform);
        extents.addExt(part);
        found = true;
    }
    for (const AcDbObjectId& id : m_attributes) {
        if (id.isErased()) continue;
        ReadAccess<AcDbEntity> attribute(id);
        AcDbExtents part;
        if (attribute.get() && attribute.get()->getGeomExtents(part) == Acad::eOk && part.isValid()) {
            extents.addExt(part);
            found = true;
        }
    }
    // A reference with nothing measurable still reports its insertion point, so it has valid
    // extents.
    if (!found) extents.addPoint(m_position);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::subGetOsnapPoints(AcDb::OsnapMode mode, Adesk::LongPtr, const AcGePoint3d&,
                                                        const AcGePoint3d&, const AcGeMatrix3d&,
                                                        AcGePoint3dArray& snapPoints, AcDbIntArray&) const
{
    if (mode == AcDb::kOsModeIns) snapPoints.append(m_position);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::subGetStretchPoints(AcGePoint3dArray& stretchPoints) const
{
    // The only stretch point, hence index 0, the one index subMoveStretchPointsAt accepts.
    stretchPoints.append(m_position);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::subMoveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset)
{
    // The indices are all checked before anything moves. Index 0 given twice still moves the
    // insertion once.
    for (int i = 0; i < indices.length(); ++i) {
        if (indices[i] != 0) return Acad::eInvalidInput;
    }
    if (indices.length() == 0) return Acad::eOk;
    // Moving the insertion point moves the whole insertion, attributes included.
    return subTransformBy(AcGeMatrix3d::translation(offset));
}

// Goes one level deep: a nested reference comes out as a transformed reference, not as its parts.
// The pieces are gathered in a local array and handed over only when each one took the transform.
Acad::ErrorStatus AcDbBlockReference::subExplode(AcDbVoidPtrArray& entitySet) const
{
    ReadAccess<AcDbBlockTableRecord> block(m_blockId);
    if (!block.get()) return Acad::eInvalidInput;
    AcGeMatrix3d transform = blockTransform();
    AcDbVoidPtrArray pieces;
    Acad::ErrorStatus status = Acad::eOk;
    for (const AcDbObjectId& id : block.get()->entityIds()) {
        if (id.isErased()) continue;
        AcDbEntity* copy = nullptr;
        {
            // This scope closes the source entity before its copy is transformed.
            ReadAccess<AcDbEntity> entity(id);
            if (!entity.get() || AcDbAttributeDefinition::cast(entity.get())) continue;
            copy = AcDbEntity::cast(entity.get()->clone());
        }
        if (!copy) continue;
        status = copy->transformBy(transform);
        // Appended before the status is tested, so that the copy that refused the transform is
        // deleted with the others.
        pieces.append(copy);
        if (status != Acad::eOk) break;
    }
    if (status != Acad::eOk) {
        for (int i = 0; i < pieces.length(); ++i) delete static_cast<AcDbEntity*>(pieces[i]);
        return status;
    }
    // From here on the caller owns the copies.
    entitySet.append(pieces);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::subErase(bool erasing)
{
    for (const AcDbObjectId& id : m_attributes) {
        AcDbObject* attribute = nullptr;
        // The last argument lets erased attributes be opened, without which restoring the
        // reference could not reach them.
        if (acdbOpenObject(attribute, id, AcDb::kForWrite, true) != Acad::eOk) continue;
        // An attribute already in the wanted state is left alone.
        if (attribute->isErased() != erasing) attribute->erase(erasing);
        attribute->close();
    }
    return AcDbEntity::subErase(erasing);
}

Acad::ErrorStatus AcDbBlockReference::subDeepClone(AcDbObject* owner, AcDbObject*& clonedObject, AcDbIdMapping& idMap,
                                                   bool isPrimary) const
{
    // The base call makes the new reference. The copying filers carry no attributes, so its list
    // starts empty and is filled below.
    Acad::ErrorStatus es = AcDbEntity::subDeepClone(owner, clonedObject, idMap, isPrimary);
    auto* clone = AcDbBlockReference::cast(clonedObject);
    // A success without a clone is passed on as it is, as there is nothing to hang attributes on.
    if (es != Acad::eOk || !clone) return es;
    for (const AcDbObjectId& id : m_attributes) {
        if (id.isErased()) continue;
        AcDbObject* attribute = nullptr;
        if (acdbOpenObject(attribute, id, AcDb::kForRead) != Acad::eOk) continue;
        AcDbObject* attributeClone = nullptr;
        // The new reference is passed as owner, and the attribute goes along as a non-primary
        // object. Ids are added in the original's order.
        if (attribute->deepClone(clone, attributeClone, idMap, false) == Acad::eOk && attributeClone) {
            clone->m_attributes.push_back(attributeClone->objectId());
            // The clone comes back open and has to be closed here, as does the source attribute
            // after it.
            attributeClone->close();
        }
        attribute->close();
    }
    return Acad::eOk;
}

void AcDbBlockReference::subList() const
{
    AcDbEntity::subList();
    acutPrintf(L"    Block Name: \"%ls\"\n", blockName(m_blockId).c_str());
    acutPrintf(L"    at point, X=%10.4f  Y=%10.4f  Z=%10.4f\n", m_position.x, m_position.y, m_position.z);
    acutPrintf(L"    X scale factor: %10.4f\n", m_scale.sx);
    acutPrintf(L"    Y scale factor: %10.4f\n", m_scale.sy);
    // The rotation is held in radians and shown in degrees.
    acutPrintf(L"    rotation angle: %8.2f\n", m_rotation * 180.0 / kPi);
    acutPrintf(L"    Z scale factor: %10.4f\n", m_scale.sz);
}

Acad::ErrorStatus AcDbBlockReference::dwgOutFields(AcDbDwgFiler* filer) const
{
    Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(kBlockReferenceFilingVersion);
    // A hard pointer, since the reference uses the block without owning it; attributes are written
    // as hard ownership ids.
    filer->writeHardPointerId(AcDbHardPointerId(m_blockId));
    filer->writePoint3d(m_position);
    filer->writeScale3d(m_scale);
    filer->writeDouble(m_rotation);
    filer->writeVector3d(m_normal);
    bool withAttributes = !isCopyingFiler(filer->filerType());
    // The count is written even when it is 0, so the reader finds the same layout whichever filer
    // is used.
    filer->writeInt32(withAttributes ? static_cast<Adesk::Int32>(m_attributes.size()) : 0);
    if (withAttributes) {
        for (const AcDbObjectId& id : m_attributes) filer->writeHardOwnershipId(AcDbHardOwnershipId(id));
    }
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbBlockReference::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if ((es = readFilingVersion(filer, kBlockReferenceFilingVersion, version)) != Acad::eOk) return es;
    AcDbHardPointerId block;
    AcGePoint3d position;
    AcGeScale3d scale;
    double rotation = 0.0;
    AcGeVector3d normal;
    Adesk::Int32 count = 0;
    filer->readHardPointerId(&block);
    filer->readPoint3d(&position);
    filer->readScale3d(&scale);
    filer->readDouble(&rotation);
    filer->readVector3d(&normal);
    filer->readInt32(&count);
    // Checked before the values are judged, so a read failure returns the filer's own status and
    // not eDwgCorrupt.
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    // A zero or NaN normal has no direction, and setScaleFactors refuses non-finite factors in the
    // same way.
    if (count < 0 || count > kMaxStoredAttributes || !(normal.length() > 1e-12) || !isFinite(scale))
        return Acad::eDwgCorrupt;
    std::vector<AcDbObjectId> attributes;
    for (Adesk::Int32 i = 0; i < count; ++i) {
        AcDbHardOwnershipId id;
        if (filer->readHardOwnershipId(&id) != Acad::eOk) return filer->filerStatus();
        // Null ids are dropped, so the list can end up shorter than the stored count.
        if (!id.isNull()) attributes.push_back(id);
    }
    // Members are set only after the reads and checks have succeeded, so a failure above leaves
    // this class's fields as they were.
    m_blockId = block;
    m_position = position;
    m_scale = scale;
    // A non-finite rotation is replaced by 0 and does not fail the read, unlike bad scale factors.
    m_rotation = std::isfinite(rotation) ? rotation : 0.0;
    m_normal = normal / normal.length();
    // A copying filer has no attributes to offer, so a reference that is copied onto keeps the
    // list it already had.
    if (!isCopyingFiler(filer->filerType())) m_attributes = std::move(attributes);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::dxfOutFields(AcDbDxfFiler* filer) const
{
    Acad::ErrorStatus es = AcDbEntity::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeItem(AcDb::kDxfSubclass, L"AcDbBlockReference");
    // Group 66 tells a DXF reader that attributes follow the insert; it is left out when there are
    // none.
    if (!m_attributes.empty()) filer->writeInt16(66, 1);
    filer->writeItem(2, blockName(m_blockId).c_str());
    // DXF keeps the insertion point in the reference's own coordinate system.
    filer->writePoint3d(10, AcGeMatrix3d::worldToPlane(m_normal) * m_position);
    // Scale, rotation and normal are written only where they differ from the values DXF assumes
    // when a group is absent: 1, 0 and the Z axis.
    if (m_scale.sx != 1.0) filer->writeDouble(41, m_scale.sx);
    if (m_scale.sy != 1.0) filer->writeDouble(42, m_scale.sy);
    if (m_scale.sz != 1.0) filer->writeDouble(43, m_scale.sz);
    // DXF angles are in degrees, so a quarter turn held as 1.5708 is written as 90.
    if (m_rotation != 0.0) filer->writeDouble(50, m_rotation * 180.0 / kPi);
    if (!m_normal.isEqualTo(AcGeVector3d::kZAxis)) filer->writeVector3d(static_cast<AcDb::DxfCode>(210), m_normal);
    return filer->filerStatus();
}
