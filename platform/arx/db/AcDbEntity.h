// Base of everything drawn: layer, colour, line type, line weight, material, visibility
// and transparency, and the drawing, transform, explode, snap and grip protocol that
// entity classes fill in through their sub* overrides.
#pragma once

#include "AcCmColor.h"
#include "AcDbObject.h"
#include "AcGePoint3d.h"

// Separates a stable public interface from what entity classes customise: callers use the
// non-virtual methods, and these call protected virtual sub* methods after any common checks. The
// drawing entry points are themselves overrides but forward in the same way. Common properties
// live in private members, so derived classes reach them through the accessors and setters.
// Setters return a status and leave the entity unchanged when they refuse a value. Layer, line
// type and material are held as ids, and their names are looked up on request.
class AcGeMatrix3d;
class AcGePlane;
class AcDbExtents;
class AcGiWorldDraw;
class AcGiViewportDraw;
class AcGiDrawableTraits;
class AcDbEntity;

// Only pointers to it are stored, so a declaration is enough. AcDbGripData.h declares the
// AcDbGripDataPtrArray alias again; the two must stay identical, or including both headers fails
// to compile.
class AcDbGripData;
using AcDbVoidPtrArray = AcArray<void*>;
using AcDbGripDataPtrArray = AcArray<AcDbGripData*>;
using AcDbIntArray = AcArray<int>;
using AcGePoint3dArray = AcArray<AcGePoint3d>;

class AcDbEntity : public AcDbObject {
public:
    ACRX_DECLARE_MEMBERS(AcDbEntity);

    AcDbEntity();

    // An entity is owned by the block that contains it, so the owner id is the block id.
    AcDbObjectId blockId() const { return ownerId(); }

    // --- Properties ---
    AcCmColor color() const { assertReadEnabled(); return m_color; }
    // The base implementations accept doSubents but do not act on it; it has an effect only where
    // a derived class handles its parts itself.
    Acad::ErrorStatus setColor(const AcCmColor& color, bool doSubents = true);
    Adesk::UInt16 colorIndex() const { return static_cast<Adesk::UInt16>(m_color.colorIndex()); }
    // Accepts 0 to 257 and returns eInvalidInput above that.
    Acad::ErrorStatus setColorIndex(Adesk::UInt16 index, bool doSubents = true);
    AcCmEntityColor entityColor() const { return m_color.entityColor(); }
    // The layer's name (a new[] copy the caller frees) and id.
    wchar_t* layer() const;
    AcDbObjectId layerId() const { return m_layerId; }
    // Refuses hidden layers unless allowHiddenLayer; unknown names give eKeyNotFound.
    Acad::ErrorStatus setLayer(const wchar_t* layerName, bool doSubents = true, bool allowHiddenLayer = false);
    // Opens the id to verify that it is a layer record; another kind of object gives
    // eInvalidInput.
    Acad::ErrorStatus setLayer(AcDbObjectId layerId, bool doSubents = true, bool allowHiddenLayer = false);
    // Like layer(), this returns a new[] copy the caller frees, and an empty string if the record
    // cannot be opened.
    wchar_t* linetype() const;
    AcDbObjectId linetypeId() const { return m_linetypeId; }
    Acad::ErrorStatus setLinetype(const wchar_t* name, bool doSubents = true);
    // A null id gives eNullObjectId.
    Acad::ErrorStatus setLinetype(AcDbObjectId linetypeId, bool doSubents = true);
    double linetypeScale() const { return m_linetypeScale; }
    // The scale must be greater than zero.
    Acad::ErrorStatus setLinetypeScale(double scale, bool doSubents = true);
    AcDb::LineWeight lineWeight() const { return m_lineWeight; }
    Acad::ErrorStatus setLineWeight(AcDb::LineWeight weight, bool doSubents = true);
    // Also a new[] copy for the caller to free; the name comes from the material dictionary.
    wchar_t* material() const;
    AcDbObjectId materialId() const { return m_materialId; }
    Acad::ErrorStatus setMaterial(const wchar_t* name, bool doSubents = true);
    Acad::ErrorStatus setMaterial(AcDbObjectId materialId, bool doSubents = true);
    AcDb::Visibility visibility() const { return m_visibility; }
    Acad::ErrorStatus setVisibility(AcDb::Visibility visibility, bool doSubents = true);
    AcCmTransparency transparency() const { return m_transparency; }
    Acad::ErrorStatus setTransparency(const AcCmTransparency& transparency, bool doSubents = true);
    // Takes colour, layer, line type, scale, line weight, material, visibility and
    // transparency from another entity.
    Acad::ErrorStatus setPropertiesFrom(const AcDbEntity* other, bool doSubents = true);
    // Gives a new entity the database's current layer, line type, material defaults.
    void setDatabaseDefaults(AcDbDatabase* database = nullptr);

    // --- Drawing ---
    Adesk::UInt32 setAttributes(AcGiDrawableTraits* traits) override;
    bool worldDraw(AcGiWorldDraw* worldDraw) override;
    void viewportDraw(AcGiViewportDraw* viewportDraw) override;

    // --- Geometry protocol ---
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& transform);
    // On success the caller owns copy; on failure it is null.
    Acad::ErrorStatus getTransformedCopy(const AcGeMatrix3d& transform, AcDbEntity*& copy) const;
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const;
    void list() const;
    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const;
    Acad::ErrorStatus getOsnapPoints(AcDb::OsnapMode mode, Adesk::LongPtr gsSelectionMark,
                                     const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                     const AcGeMatrix3d& viewTransform, AcGePoint3dArray& snapPoints,
                                     AcDbIntArray& geomIds) const;
    Acad::ErrorStatus getGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                    AcDbIntArray& geomIds) const;
    // The indices count positions in the array that the matching getGripPoints filled, so an
    // entity must report its points in a stable order.
    Acad::ErrorStatus moveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset);
    // Grips with application data and callbacks (the records are the caller's to delete).
    Acad::ErrorStatus getGripPoints(AcDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                                    const AcGeVector3d& curViewDir, int bitflags) const;
    // Takes the appData pointers of the dragged grips instead of indices, so it pairs with the
    // getGripPoints overload that returns records.
    Acad::ErrorStatus moveGripPointsAt(const AcDbVoidPtrArray& appData, const AcGeVector3d& offset, int bitflags);
    Acad::ErrorStatus getStretchPoints(AcGePoint3dArray& stretchPoints) const;
    Acad::ErrorStatus moveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset);
    bool isPlanar() const { return subIsPlanar(); }
    Acad::ErrorStatus getPlane(AcGePlane& plane, int& planarity) const;

    // An override calls the base version first and stops if it fails; reading and writing must
    // follow the same field order.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
    virtual bool subWorldDraw(AcGiWorldDraw* worldDraw);
    virtual void subViewportDraw(AcGiViewportDraw* viewportDraw);
    virtual Adesk::UInt32 subSetAttributes(AcGiDrawableTraits* traits);
    // Reached through transformBy, which has already asserted write access; the default is
    // eNotApplicable.
    virtual Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& transform);
    // The default clones the entity and transforms the clone. Override it when the transformed
    // result needs a different class, for example when a non-uniform scale turns a circle into an
    // ellipse.
    virtual Acad::ErrorStatus subGetTransformedCopy(const AcGeMatrix3d& transform, AcDbEntity*& copy) const;
    virtual Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const;
    virtual void subList() const;
    virtual Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const;
    virtual Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode mode, Adesk::LongPtr gsSelectionMark,
                                                const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                                const AcGeMatrix3d& viewTransform, AcGePoint3dArray& snapPoints,
                                                AcDbIntArray& geomIds) const;
    // Two overloads share this name. Overriding one in a derived class hides the other from
    // unqualified calls there, though the public methods of the base still reach both.
    virtual Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                               AcDbIntArray& geomIds) const;
    // By default the move goes to subMoveStretchPointsAt with the same indices.
    virtual Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset);
    // Default: no grips of this kind (eNotImplemented), so the host uses the plain ones.
    virtual Acad::ErrorStatus subGetGripPoints(AcDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                                               const AcGeVector3d& curViewDir, int bitflags) const;
    virtual Acad::ErrorStatus subMoveGripPointsAt(const AcDbVoidPtrArray& appData, const AcGeVector3d& offset,
                                                  int bitflags);
    virtual Acad::ErrorStatus subGetStretchPoints(AcGePoint3dArray& stretchPoints) const;
    virtual Acad::ErrorStatus subMoveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset);
    // Override together with subGetPlane, so that isPlanar and getPlane agree.
    virtual bool subIsPlanar() const { return false; }
    virtual Acad::ErrorStatus subGetPlane(AcGePlane& plane, int& planarity) const;

private:
    AcCmColor m_color;  // by layer
    // Not set by the constructor; setDatabaseDefaults, setLayer, setPropertiesFrom or filing
    // supplies it.
    AcDbObjectId m_layerId;
    AcDbObjectId m_linetypeId;
    // Stays above zero: the setter refuses other values and dwgInFields replaces them with 1.0.
    double m_linetypeScale = 1.0;
    AcDb::LineWeight m_lineWeight = AcDb::kLnWtByLayer;
    AcDbObjectId m_materialId;
    AcDb::Visibility m_visibility = AcDb::kVisible;
    AcCmTransparency m_transparency;
};
