/*
 * Implements the property storage, filing and protocol plumbing shared by drawn objects. Setters
 * that take a name open the matching table or dictionary of the entity's database, turn the name
 * into an id, close the container and go on to the overload that takes an id. The public geometry
 * calls forward to virtual sub* methods, and those that change the entity assert write access
 * first. Many defaults do nothing or report eNotApplicable or eNotImplemented, while plain grips
 * fall back to stretch points. In DWG filing, dwgInFields must read exactly the sequence that
 * dwgOutFields writes.
 */
#include "AcDbEntity.h"

#include <cwchar>

#include "AcDbDatabase.h"
#include "AcDbDictionary.h"
#include "AcDbDwgFiler.h"
#include "AcDbDxfFiler.h"
#include "AcDbExtents.h"
#include "AcDbLayerTableRecord.h"
#include "AcDbSymbolTables.h"
#include "AcGeMatrix3d.h"
#include "AcGePlane.h"
#include "AcGi.h"
#include "AcRxMembers.h"
#include "FilingVersion.h"
#include "HostLog.h"
#include "resbuf.h"

// Registers the runtime class under AcDbObject without a creation function, so the class registry
// cannot instantiate a bare AcDbEntity. The cast and isA calls below rely on this registration.
ACRX_NO_CONS_DEFINE_MEMBERS(AcDbEntity, AcDbObject)

namespace {

// Written ahead of the entity's own DWG fields and handed to readFilingVersion on the way in. A
// change to the field list needs a new number here and a matching branch in dwgInFields.
constexpr Adesk::Int32 kEntityFilingVersion = 1;

// Hands out text in a new[] buffer, so the caller must release it with delete[], not free or plain
// delete.
wchar_t* copyText(const std::wstring& text)
{
    // The extra element holds the terminator: the name "Walls" takes six wchar_t, and wmemcpy
    // copies all six.
    auto* buffer = new wchar_t[text.size() + 1];
    std::wmemcpy(buffer, text.c_str(), text.size() + 1);
    return buffer;
}

// The name of a symbol-table record or dictionary entry, read without opening it.
std::wstring recordName(const AcDbObjectId& id)
{
    // The object is in fact opened for read here, and the last argument admits erased ones too, so
    // an entity can still name a layer that was erased. If the open fails, the result is an empty
    // string.
    AcDbObject* object = nullptr;
    if (acdbOpenObject(object, id, AcDb::kForRead, true) != Acad::eOk) return {};
    std::wstring name;
    // Symbol-table records carry their own name. Anything else is looked up as an entry of the
    // material dictionary, because there the name is the dictionary's key and not part of the
    // object.
    if (auto* record = AcDbSymbolTableRecord::cast(object)) name = record->name();
    else if (AcDbDatabase* db = id.database()) {
        AcDbDictionary* materials = nullptr;
        if (db->getMaterialDictionary(materials, AcDb::kForRead) == Acad::eOk) {
            materials->nameAt(id, name);
            materials->close();
        }
    }
    // Closed on both branches; an object left open for read would block a later open for write.
    object->close();
    return name;
}

// An entity not yet added to a drawing has no database, so names are then resolved against the
// host's working database. Callers still test the result for null.
AcDbDatabase* databaseOf(const AcDbEntity* entity)
{
    if (AcDbDatabase* db = entity->database()) return db;
    return acdbHostApplicationServices()->workingDatabase();
}

}  // namespace

AcDbEntity::AcDbEntity() = default;

Acad::ErrorStatus AcDbEntity::setColor(const AcCmColor& color, bool)
{
    assertWriteEnabled();
    m_color = color;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setColorIndex(Adesk::UInt16 index, bool)
{
    // The index is unsigned, so only the upper end needs a test: 257 is accepted, 258 gives
    // eInvalidInput and leaves the colour as it was.
    if (index > 257) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_color.setColorIndex(static_cast<Adesk::Int16>(index));
    return Acad::eOk;
}

// These three look the name up on each call, so a renamed record shows its new name. A failed
// lookup gives an allocated empty string rather than null, which the caller must still free.
wchar_t* AcDbEntity::layer() const { return copyText(recordName(m_layerId)); }
wchar_t* AcDbEntity::linetype() const { return copyText(recordName(m_linetypeId)); }
wchar_t* AcDbEntity::material() const { return copyText(recordName(m_materialId)); }

Acad::ErrorStatus AcDbEntity::setLayer(const wchar_t* layerName, bool doSubents, bool allowHiddenLayer)
{
    AcDbDatabase* db = databaseOf(this);
    if (!db || !layerName) return Acad::eInvalidInput;
    AcDbLayerTable* layers = nullptr;
    Acad::ErrorStatus es = db->getLayerTable(layers, AcDb::kForRead);
    if (es != Acad::eOk) return es;
    AcDbObjectId id;
    es = layers->getAt(layerName, id);
    // Closed before the result of getAt is examined, so a name that is not found does not leave
    // the table open.
    layers->close();
    if (es != Acad::eOk) return es;
    return setLayer(id, doSubents, allowHiddenLayer);
}

Acad::ErrorStatus AcDbEntity::setLayer(AcDbObjectId layerId, bool, bool allowHiddenLayer)
{
    AcDbLayerTableRecord* record = nullptr;
    Acad::ErrorStatus es = acdbOpenObject(record, layerId, AcDb::kForRead);
    // An id that opens but is not a layer record counts as a bad argument; other open errors reach
    // the caller unchanged.
    if (es != Acad::eOk) return es == Acad::eNotThatKindOfClass ? Acad::eInvalidInput : es;
    // Copied out first because the record must not be touched after close.
    bool hidden = record->isHidden();
    record->close();
    if (hidden && !allowHiddenLayer) return Acad::eInvalidInput;
    // Write access is asserted only after the checks, so a refused layer leaves the entity
    // untouched.
    assertWriteEnabled();
    m_layerId = layerId;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setLinetype(const wchar_t* name, bool doSubents)
{
    AcDbDatabase* db = databaseOf(this);
    if (!db || !name) return Acad::eInvalidInput;
    AcDbLinetypeTable* linetypes = nullptr;
    Acad::ErrorStatus es = db->getLinetypeTable(linetypes, AcDb::kForRead);
    if (es != Acad::eOk) return es;
    AcDbObjectId id;
    es = linetypes->getAt(name, id);
    linetypes->close();
    if (es != Acad::eOk) return es;
    return setLinetype(id, doSubents);
}

Acad::ErrorStatus AcDbEntity::setLinetype(AcDbObjectId linetypeId, bool)
{
    // Only a null id is refused. Unlike setLayer, this does not open the object to check its kind.
    if (linetypeId.isNull()) return Acad::eNullObjectId;
    assertWriteEnabled();
    m_linetypeId = linetypeId;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setLinetypeScale(double scale, bool)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative values;
    // scale <= 0 would let NaN through.
    if (!(scale > 0)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_linetypeScale = scale;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setLineWeight(AcDb::LineWeight weight, bool)
{
    assertWriteEnabled();
    m_lineWeight = weight;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setMaterial(const wchar_t* name, bool doSubents)
{
    AcDbDatabase* db = databaseOf(this);
    if (!db || !name) return Acad::eInvalidInput;
    AcDbDictionary* materials = nullptr;
    Acad::ErrorStatus es = db->getMaterialDictionary(materials, AcDb::kForRead);
    if (es != Acad::eOk) return es;
    AcDbObjectId id;
    es = materials->getAt(name, id);
    materials->close();
    if (es != Acad::eOk) return es;
    return setMaterial(id, doSubents);
}

Acad::ErrorStatus AcDbEntity::setMaterial(AcDbObjectId materialId, bool)
{
    assertWriteEnabled();
    m_materialId = materialId;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setVisibility(AcDb::Visibility visibility, bool)
{
    assertWriteEnabled();
    m_visibility = visibility;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setTransparency(const AcCmTransparency& transparency, bool)
{
    assertWriteEnabled();
    m_transparency = transparency;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setPropertiesFrom(const AcDbEntity* other, bool)
{
    if (!other) return Acad::eInvalidInput;
    assertWriteEnabled();
    // Members are copied directly instead of through the setters, so the hidden-layer check of
    // setLayer does not apply here. The ids are taken as they stand and keep pointing into the
    // other entity's database.
    m_color = other->m_color;
    m_layerId = other->m_layerId;
    m_linetypeId = other->m_linetypeId;
    m_linetypeScale = other->m_linetypeScale;
    m_lineWeight = other->m_lineWeight;
    m_materialId = other->m_materialId;
    m_visibility = other->m_visibility;
    m_transparency = other->m_transparency;
    return Acad::eOk;
}

void AcDbEntity::setDatabaseDefaults(AcDbDatabase* database)
{
    // An explicit database wins; otherwise the entity's own or the working one is used. With none
    // available the entity stays unchanged and no error is reported.
    AcDbDatabase* db = database ? database : databaseOf(this);
    if (!db) return;
    assertWriteEnabled();
    m_layerId = db->clayer();
    // Line type and material get the database's by-layer entries, not its current ones; only the
    // layer is the current one. Colour, line weight, scale, visibility and transparency are not
    // touched.
    m_linetypeId = db->byLayerLinetype();
    m_materialId = db->byLayerMaterial();
}

Adesk::UInt32 AcDbEntity::setAttributes(AcGiDrawableTraits* traits)
{
    return subSetAttributes(traits);
}

Adesk::UInt32 AcDbEntity::subSetAttributes(AcGiDrawableTraits* traits)
{
    if (traits) {
        // Exact colours go out as a true colour, everything else as an index, so by-layer and
        // similar settings are left for the drawing side to resolve.
        if (m_color.isByColor()) traits->setTrueColor(m_color.entityColor());
        else traits->setColor(static_cast<Adesk::UInt16>(m_color.colorIndex()));
        traits->setLayer(m_layerId);
        traits->setLineType(m_linetypeId);
        traits->setLineTypeScale(m_linetypeScale);
        traits->setLineWeight(m_lineWeight);
        traits->setMaterial(m_materialId);
        traits->setTransparency(m_transparency);
    }
    // The flags are computed even when traits is null, so a caller can ask about visibility alone.
    Adesk::UInt32 flags = kDrawableIsAnEntity;
    if (m_visibility == AcDb::kInvisible) flags |= kDrawableIsInvisible;
    return flags;
}

bool AcDbEntity::worldDraw(AcGiWorldDraw* worldDraw)
{
    // With nothing to draw into, the answer is the same true that the default subWorldDraw gives.
    if (!worldDraw) return true;
    return subWorldDraw(worldDraw);
}

void AcDbEntity::viewportDraw(AcGiViewportDraw* viewportDraw)
{
    if (viewportDraw) subViewportDraw(viewportDraw);
}

bool AcDbEntity::subWorldDraw(AcGiWorldDraw*) { return true; }
void AcDbEntity::subViewportDraw(AcGiViewportDraw*) {}

Acad::ErrorStatus AcDbEntity::transformBy(const AcGeMatrix3d& transform)
{
    // Asserted once here, so an override of subTransformBy starts with write access already
    // checked.
    assertWriteEnabled();
    return subTransformBy(transform);
}

// An entity class that does not override this cannot be transformed, and getTransformedCopy then
// fails with the same status.
Acad::ErrorStatus AcDbEntity::subTransformBy(const AcGeMatrix3d&) { return Acad::eNotApplicable; }

Acad::ErrorStatus AcDbEntity::getTransformedCopy(const AcGeMatrix3d& transform, AcDbEntity*& copy) const
{
    return subGetTransformedCopy(transform, copy);
}

Acad::ErrorStatus AcDbEntity::subGetTransformedCopy(const AcGeMatrix3d& transform, AcDbEntity*& copy) const
{
    // The clone belongs to the caller on success. This entity is only read, since the transform is
    // applied to the clone.
    copy = AcDbEntity::cast(clone());
    if (!copy) return Acad::eNotImplemented;
    Acad::ErrorStatus es = copy->transformBy(transform);
    if (es != Acad::eOk) {
        // A clone that could not be transformed is deleted and the out parameter cleared, so the
        // caller never receives a half-made copy or a dangling pointer.
        delete copy;
        copy = nullptr;
    }
    return es;
}

Acad::ErrorStatus AcDbEntity::explode(AcDbVoidPtrArray& entitySet) const { return subExplode(entitySet); }
Acad::ErrorStatus AcDbEntity::subExplode(AcDbVoidPtrArray&) const { return Acad::eNotApplicable; }

void AcDbEntity::list() const { subList(); }

void AcDbEntity::subList() const
{
    const AcRxClass* cls = isA();
    std::wstring layerName = recordName(m_layerId);
    acutPrintf(L"\n%ls  Layer: \"%ls\"\n", cls ? cls->dxfName() : L"?", layerName.c_str());
    // The handle comes through the object id, so it is printed only for an entity that resides in
    // a database.
    if (isResident()) acutPrintf(L"Handle = %ls\n", objectId().handle().text().c_str());
}

Acad::ErrorStatus AcDbEntity::getGeomExtents(AcDbExtents& extents) const { return subGetGeomExtents(extents); }
Acad::ErrorStatus AcDbEntity::subGetGeomExtents(AcDbExtents&) const { return Acad::eNotApplicable; }

Acad::ErrorStatus AcDbEntity::getOsnapPoints(AcDb::OsnapMode mode, Adesk::LongPtr gsSelectionMark,
                                             const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                             const AcGeMatrix3d& viewTransform, AcGePoint3dArray& snapPoints,
                                             AcDbIntArray& geomIds) const
{
    return subGetOsnapPoints(mode, gsSelectionMark, pickPoint, lastPoint, viewTransform, snapPoints, geomIds);
}

Acad::ErrorStatus AcDbEntity::subGetOsnapPoints(AcDb::OsnapMode, Adesk::LongPtr, const AcGePoint3d&,
                                                const AcGePoint3d&, const AcGeMatrix3d&, AcGePoint3dArray&,
                                                AcDbIntArray&) const
{
    // Success with no points added: having nothing to snap to is not an error.
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::getGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                            AcDbIntArray& geomIds) const
{
    return subGetGripPoints(gripPoints, osnapModes, geomIds);
}

Acad::ErrorStatus AcDbEntity::subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&, AcDbIntArray&) const
{
    // Plain grips default to the stretch points, so a class that supplies only stretch points gets
    // grips as well. Nothing is added to the snap mode or geometry id arrays.
    return subGetStretchPoints(gripPoints);
}

Acad::ErrorStatus AcDbEntity::moveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset)
{
    assertWriteEnabled();
    return subMoveGripPointsAt(indices, offset);
}

Acad::ErrorStatus AcDbEntity::subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset)
{
    // Counterpart of the fallback in subGetGripPoints: grip indices are passed on as stretch point
    // indices. A class that overrides one of the two must keep both numberings in step.
    return subMoveStretchPointsAt(indices, offset);
}

Acad::ErrorStatus AcDbEntity::getGripPoints(AcDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                                            const AcGeVector3d& curViewDir, int bitflags) const
{
    return subGetGripPoints(grips, curViewUnitSize, gripSize, curViewDir, bitflags);
}

Acad::ErrorStatus AcDbEntity::subGetGripPoints(AcDbGripDataPtrArray&, double, int, const AcGeVector3d&, int) const
{
    return Acad::eNotImplemented;
}

Acad::ErrorStatus AcDbEntity::moveGripPointsAt(const AcDbVoidPtrArray& appData, const AcGeVector3d& offset,
                                               int bitflags)
{
    assertWriteEnabled();
    return subMoveGripPointsAt(appData, offset, bitflags);
}

Acad::ErrorStatus AcDbEntity::subMoveGripPointsAt(const AcDbVoidPtrArray&, const AcGeVector3d&, int)
{
    return Acad::eNotImplemented;
}

Acad::ErrorStatus AcDbEntity::getStretchPoints(AcGePoint3dArray& stretchPoints) const
{
    return subGetStretchPoints(stretchPoints);
}

Acad::ErrorStatus AcDbEntity::subGetStretchPoints(AcGePoint3dArray&) const { return Acad::eOk; }

Acad::ErrorStatus AcDbEntity::moveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset)
{
    assertWriteEnabled();
    return subMoveStretchPointsAt(indices, offset);
}

Acad::ErrorStatus AcDbEntity::subMoveStretchPointsAt(const AcDbIntArray&, const AcGeVector3d&) { return Acad::eOk; }

Acad::ErrorStatus AcDbEntity::getPlane(AcGePlane& plane, int& planarity) const { return subGetPlane(plane, planarity); }
Acad::ErrorStatus AcDbEntity::subGetPlane(AcGePlane&, int& planarity) const
{
    // Set even though the call fails, so the caller does not read an uninitialised value; the
    // plane itself is left alone.
    planarity = 0;
    return Acad::eNotApplicable;
}

Acad::ErrorStatus AcDbEntity::dwgOutFields(AcDbDwgFiler* filer) const
{
    AcDbObject::dwgOutFields(filer);
    filer->writeInt32(kEntityFilingVersion);
    filer->writeUInt32(m_color.color());
    // Hard pointers mark the layer, line type and material as needed by this entity, which keeps
    // them from being purged while it refers to them.
    filer->writeHardPointerId(AcDbHardPointerId(m_layerId));
    filer->writeHardPointerId(AcDbHardPointerId(m_linetypeId));
    filer->writeDouble(m_linetypeScale);
    filer->writeInt16(static_cast<Adesk::Int16>(m_lineWeight));
    filer->writeHardPointerId(AcDbHardPointerId(m_materialId));
    filer->writeInt16(static_cast<Adesk::Int16>(m_visibility));
    filer->writeUInt32(m_transparency.serializeOut());
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbEntity::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = AcDbObject::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if ((es = readFilingVersion(filer, kEntityFilingVersion, version)) != Acad::eOk) return es;
    // Fields are read into locals first, in the order dwgOutFields wrote them, and reach the
    // members only after the whole group has been read.
    Adesk::UInt32 rawColor = 0, rawTransparency = 0;
    AcDbHardPointerId layer, linetype, material;
    Adesk::Int16 weight = 0, visibility = 0;
    double scale = 1.0;
    filer->readUInt32(&rawColor);
    filer->readHardPointerId(&layer);
    filer->readHardPointerId(&linetype);
    filer->readDouble(&scale);
    filer->readInt16(&weight);
    filer->readHardPointerId(&material);
    filer->readInt16(&visibility);
    filer->readUInt32(&rawTransparency);
    // One status test covers all the reads above. On failure the entity's own members keep their
    // former values.
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    m_color.setColor(rawColor);
    m_layerId = layer;
    m_linetypeId = linetype;
    // Keeps the rule of setLinetypeScale for filed data: a stored 0 or -2 becomes 1.0 instead of
    // failing the read.
    m_linetypeScale = scale > 0 ? scale : 1.0;
    m_lineWeight = static_cast<AcDb::LineWeight>(weight);
    m_materialId = material;
    // Any stored number other than kInvisible counts as visible, so no undefined enum value gets
    // in.
    m_visibility = visibility == AcDb::kInvisible ? AcDb::kInvisible : AcDb::kVisible;
    m_transparency.serializeIn(rawTransparency);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::dxfOutFields(AcDbDxfFiler* filer) const
{
    AcDbObject::dxfOutFields(filer);
    filer->writeItem(AcDb::kDxfSubclass, L"AcDbEntity");
    std::wstring layerName = recordName(m_layerId);
    filer->writeItem(static_cast<AcDb::DxfCode>(8), layerName.c_str());
    // A by-layer colour is left out. On reading, a missing 62 leaves the colour the entity already
    // has, which is by layer for a new one.
    if (!m_color.isByLayer()) filer->writeInt16(static_cast<AcDb::DxfCode>(62), m_color.colorIndex());
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbEntity::dxfInFields(AcDbDxfFiler* filer)
{
    Acad::ErrorStatus es = AcDbObject::dxfInFields(filer);
    if (es != Acad::eOk) return es;
    // The marker must come next, and a successful test consumes it, so the loop below starts at
    // the first item after it.
    if (!filer->atSubclassData(L"AcDbEntity")) return filer->setError(Acad::eInvalidDxfCode, L"\nError: expected group code %d.", 100);
    resbuf item;
    while (filer->readItem(&item) == Acad::eOk) {
        if (item.restype == AcDb::kDxfSubclass) {
            // This marker opens the data of a derived class. It is put back so that the derived
            // dxfInFields can find it with its own atSubclassData call.
            filer->pushBackItem();
            break;
        }
        // Hidden layers are allowed here, so an entity filed on one can return to it. The string
        // belongs to the filer until the next read and is used at once.
        if (item.restype == 8 && item.resval.rstring) setLayer(item.resval.rstring, false, true);
        else if (item.restype == 62) m_color.setColorIndex(item.resval.rint);
    }
    return Acad::eOk;
}
