// An insertion of a block definition: the block, insertion point, scale factors (any sign,
// zero included), rotation about the normal, and the attributes it owns.
//
// blockTransform() = translation(position) * planeToWorld(normal) * rotation(rotation, Z)
//                    * scaling(scaleFactors) * translation(-block origin).
//
// Choices where callers leave behaviour open:
// - transformBy takes any transform that keeps the reference's axes at right angles
//   (rotations, mirrors, translations, scaling along the block's own axes); shear or
//   scaling across rotated axes cannot be held by position, scale and rotation and answers
//   eNotApplicable. A mirror makes the X scale negative and keeps the normal's side.
// - explode gives transformed copies of the block's entities (attribute definitions left
//   out, attributes not included); when one of them refuses the transform (a circle under
//   non-uniform scaling) nothing is given and that status is answered.
// - clone() and the copy filers do not carry the attribute list: attributes belong to one
//   reference, so a plain copy gets none; a deep clone clones the attributes with it.
#pragma once

#include <vector>

#include "AcDbEntity.h"
#include "AcGeScale3d.h"
#include "AcGeVector3d.h"

class AcDbAttribute;
class AcDbBlockTableRecord;

// Walks a list of object ids (the attributes of a block reference), skipping erased ones.
class AcDbObjectIterator {
public:
    explicit AcDbObjectIterator(std::vector<AcDbObjectId> ids);
    void start(bool atEnd = false);
    bool done() const;
    void step(bool backwards = false, bool skipErasedObjects = true);
    AcDbObjectId objectId() const;
    // Moves to the given id; false when it is not in the list.
    bool seek(AcDbObjectId id);

private:
    void skipErased(bool backwards);
    std::vector<AcDbObjectId> m_ids;
    std::size_t m_index = 0;
};

class AcDbBlockReference : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(AcDbBlockReference);

    AcDbBlockReference();
    AcDbBlockReference(const AcGePoint3d& position, AcDbObjectId blockTableRecord);

    AcDbObjectId blockTableRecord() const { assertReadEnabled(); return m_blockId; }
    Acad::ErrorStatus setBlockTableRecord(AcDbObjectId blockId);
    AcGePoint3d position() const { assertReadEnabled(); return m_position; }
    Acad::ErrorStatus setPosition(const AcGePoint3d& position);
    AcGeScale3d scaleFactors() const { assertReadEnabled(); return m_scale; }
    // Any finite factors, negative and zero included (eInvalidInput for NaN or infinity).
    Acad::ErrorStatus setScaleFactors(const AcGeScale3d& scale);
    double rotation() const { assertReadEnabled(); return m_rotation; }
    Acad::ErrorStatus setRotation(double rotation);
    AcGeVector3d normal() const { assertReadEnabled(); return m_normal; }
    Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
    // Block coordinates to world coordinates (see the header comment).
    AcGeMatrix3d blockTransform() const;

    // Adds an attribute to the database and to this reference (resident, open for write).
    // The attribute stays open for write; the caller closes it.
    Acad::ErrorStatus appendAttribute(AcDbObjectId& attributeId, AcDbAttribute* attribute);
    Acad::ErrorStatus appendAttribute(AcDbAttribute* attribute) { AcDbObjectId id; return appendAttribute(id, attribute); }
    // A new iterator over the attributes (the caller deletes it); null for a reference without
    // attributes, which has no attribute iterator.
    AcDbObjectIterator* attributeIterator() const;
    const std::vector<AcDbObjectId>& attributeIds() const { return m_attributes; }

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
    // The block through pushModelTransform(blockTransform) + draw(block) + pop, then the
    // attributes (already in world coordinates).
    bool subWorldDraw(AcGiWorldDraw* worldDraw) override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode mode, Adesk::LongPtr gsSelectionMark,
                                        const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                        const AcGeMatrix3d& viewTransform, AcGePoint3dArray& snapPoints,
                                        AcDbIntArray& geomIds) const override;
    Acad::ErrorStatus subGetStretchPoints(AcGePoint3dArray& stretchPoints) const override;
    Acad::ErrorStatus subMoveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;
    // Erasing (or restoring) a reference erases (or restores) its attributes.
    Acad::ErrorStatus subErase(bool erasing) override;
    // Clones the attributes along, owned by the new reference.
    Acad::ErrorStatus subDeepClone(AcDbObject* owner, AcDbObject*& clonedObject, AcDbIdMapping& idMap,
                                   bool isPrimary) const override;
    void subList() const override;

private:
    AcDbObjectId m_blockId;
    AcGePoint3d m_position;
    AcGeScale3d m_scale;
    double m_rotation = 0.0;
    AcGeVector3d m_normal{0.0, 0.0, 1.0};
    std::vector<AcDbObjectId> m_attributes;
};
