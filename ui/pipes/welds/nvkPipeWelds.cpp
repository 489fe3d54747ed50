/*
 * Places weld components on the welded joints of selected parts and removes them again.
 * placeWeldsOn loads the weld material into the two shared globals, empties the old weld lists,
 * then visits each welded port, opens the part on the other side and has placeWeldAtPort size and
 * append a weld. createWeldComponent gets its two blocks through weldBlock, which calls
 * makeBlockReference, and that applies the globals to a block it has just loaded. The material
 * must therefore be read before the first weld is made. The new weld's id is stored in the port's
 * list, which is how later runs find and erase it.
 */
#include "nvkPipeWelds.h"

#include <algorithm>
#include <cwchar>
#include <memory>

#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbDictionary.h"
#include "AcDbLayerTableRecord.h"
#include "AcDbMaterial.h"
#include "AcDbSymbolTables.h"
#include "AcEdInput.h"
#include "AcEdSelectionSet.h"
#include "AcGeMatrix3d.h"
#include "AcGeScale3d.h"
#include "NvkAnschluss.h"
#include "nvkAppPaths.h"
#include "SolidbaseUiWrapper.h"
#include "nvkDbConnectedObject.h"
#include "nvkDbNetComponent.h"
#include "nvkFrameworkManager.h"
#include "nvkJointLists.h"
#include "nvkTubeplanModule.h"
#include "HostLog.h"
#include "sformat.h"

namespace {

// Placing, testing and removing all use this one list name; nvkTubeplanKeptValues names the same
// list for copies.
const wchar_t* const kWeldData = L"WELD_DATA";
constexpr int kWeldedType = 1;          // connection type of a welded port
constexpr int kWeldGroupType = 3;       // part group type of a weld
constexpr int kWeldPartClass = 1510;    // part class of a weld
constexpr double kWeldWidth = 10.0;     // the weld block's scale along its axis

// The weld material, read again before each placement.
AcDbObjectId g_weldMaterial;
// Set together with the material; stays "by layer" when the material file cannot be read.
AcCmColor g_weldColor;

// May be null when no drawing is current, so callers test it.
AcDbDatabase* workingDb() { return acdbHostApplicationServices()->workingDatabase(); }

// The block of that name, made when missing: one reference to the file's block, scaled
// (d, d, width), colour by block, layer "0". Null when it neither existed nor could be made.
AcDbObjectId weldBlock(AcDbDatabase* db, const std::wstring& name, const std::wstring& file, int d)
{
    AcDbBlockTable* table = nullptr;
    if (db->getBlockTable(table, AcDb::kForWrite) != Acad::eOk) return AcDbObjectId();
    AcDbObjectId id;
    if (table->getAt(name.c_str(), id) != Acad::eOk) {
        id = AcDbObjectId();
        // The call may close the table and reopen it, and leaves the pointer null if reopening
        // fails; that is why the table is tested again below and before the final close. With d =
        // 114 the scale is (114, 114, 10).
        AcDbBlockReference* reference = makeBlockReference(file, table, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                                                           AcGeVector3d::kYAxis, d, d, kWeldWidth);
        if (reference && table) {
            reference->setColorIndex(0);
            reference->setLayer(L"0");
            auto* record = new AcDbBlockTableRecord();
            record->setName(name.c_str());
            // The record joins the table first, so that the reference is appended to a block that
            // already lives in the database.
            if (table->add(id, record) == Acad::eOk) {
                record->appendAcDbEntity(reference);
                reference->close();
                record->close();
            } else {
                // Nothing was handed to the database, so both objects are still owned here.
                id = AcDbObjectId();
                delete record;
                delete reference;
            }
        } else {
            // Reached with no reference, or with one whose table could not be reopened; deleting
            // null does nothing.
            delete reference;
        }
    }
    if (table) table->close();
    return id;
}

// A weld's diameter and size in whole millimetres; -1 for a value no pipe has (a damaged port:
// not positive or finite, or beyond any pipe), which gets no weld.
int wholeNumber(double value) { return value > 0.0 && value <= 1e5 ? static_cast<int>(value) : -1; }

}  // namespace

std::wstring nvkTubeplanBlockFolder()
{
    return getAppPathKind6();
}

bool getMaterialColorFromDwg(const std::wstring& materialName, const std::wstring& file, AcDbObjectId& materialId,
                             AcCmColor& color)
{
    // The outputs get their fallback values first, so every early return leaves a null id and a
    // colour by layer.
    materialId = AcDbObjectId();
    color.setByLayer();
    AcDbDatabase* db = workingDb();
    if (!db) return false;
    AcCmEntityColor diffuse;
    std::wstring description;
    {
        // The file is read into a database of its own that ends with this block. Colour and
        // description are therefore copied into locals, and the material is closed before the
        // database goes.
        AcDbDatabase side(false, true);
        if (side.readDwgFile(file.c_str(), 0x20) != Acad::eOk) return false;
        AcDbDictionary* materials = nullptr;
        if (side.getMaterialDictionary(materials, AcDb::kForRead) != Acad::eOk) return false;
        AcDbObject* object = nullptr;
        const Acad::ErrorStatus es = materials->getAt(materialName.c_str(), object, AcDb::kForRead);
        materials->close();
        if (es != Acad::eOk) return false;
        auto* material = AcDbMaterial::cast(object);
        if (!material) {
            object->close();
            return false;
        }
        diffuse = material->diffuseColor();
        description = material->description();
        material->close();
    }
    // The colour always comes from the file, even when the drawing already has a material of this
    // name and that one is kept unchanged.
    color.setRGB(diffuse.red(), diffuse.green(), diffuse.blue());
    AcDbDictionary* materials = nullptr;
    if (db->getMaterialDictionary(materials, AcDb::kForWrite) != Acad::eOk) return false;
    if (materials->getAt(materialName.c_str(), materialId) != Acad::eOk) {
        auto* copy = new AcDbMaterial();
        copy->setName(materialName.c_str());
        copy->setDescription(description.c_str());
        copy->setDiffuseColor(diffuse);
        // On success the dictionary owns the copy and it is only closed; otherwise it is deleted
        // and the id set back to null.
        if (materials->setAt(materialName.c_str(), copy, materialId) == Acad::eOk) {
            copy->close();
        } else {
            delete copy;
            materialId = AcDbObjectId();
        }
    }
    materials->close();
    return !materialId.isNull();
}

AcDbBlockReference* makeBlockReference(const std::wstring& file, AcDbBlockTable*& table, const AcGePoint3d& origin,
                                       const AcGeVector3d& xAxis, const AcGeVector3d& yAxis, double sx, double sy,
                                       double sz)
{
    if (!table) return nullptr;
    AcDbDatabase* db = table->database();
    const std::wstring name = nvkFileStem(file);
    AcDbObjectId blockId;
    if (table->getAt(name.c_str(), blockId) != Acad::eOk) {
        // The table must not be open while the file's block is loaded. The pointer is a reference
        // parameter, so the caller sees it closed, reopened or null.
        table->close();
        table = nullptr;
        blockId = SolidbaseUiWrapper::BlockDefLoad(file, name, db);
        // Reopened before the load result is tested, so that the caller gets its table back even
        // when no block was loaded.
        if (db->getBlockTable(table, AcDb::kForWrite) != Acad::eOk) table = nullptr;
        if (blockId.isNull()) return nullptr;
        // Done only for a freshly loaded block; one already in the drawing keeps the material and
        // colour it has.
        nvkApplyBlockMaterial(blockId, g_weldMaterial, g_weldColor);
    }
    // The reference is in no database yet: the caller must append or delete it.
    auto* reference = new AcDbBlockReference(AcGePoint3d::kOrigin, blockId);
    reference->setScaleFactors(AcGeScale3d(sx, sy, sz));
    // Both axes are brought to length 1 so that only sx, sy and sz set the size. They should be
    // perpendicular and not zero; the third axis is their cross product, e.g. x (0,2,0) and y
    // (0,0,3) give z (1,0,0).
    const AcGeVector3d x = xAxis.normal();
    const AcGeVector3d y = yAxis.normal();
    reference->transformBy(AcGeMatrix3d::alignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                                                       AcGeVector3d::kYAxis, AcGeVector3d::kZAxis, origin, x, y,
                                                       x.crossProduct(y)));
    return reference;
}

bool createWeldComponent(int d, int dn, const AcGePoint3d& position, const AcGeVector3d& direction,
                         AcDbObjectId referenceId, nvkDbNetComponent*& component)
{
    component = nullptr;
    AcDbDatabase* db = workingDb();
    // A zero direction has no axis to align the weld to.
    if (!db || direction.isZeroLength()) return false;
    std::wstring simpleName;
    std::wstring fullName;
    // The sizes are part of the name, so each pair gets its own blocks: d = 114 and dn = 100 give
    // "Weld_D114_DN100". Only d changes the shape; dn is in the name alone.
    simpleName = sformat(L"WeldSimple_D%d_DN%d", d, dn);
    fullName = sformat(L"Weld_D%d_DN%d", d, dn);
    const AcDbObjectId simple = weldBlock(db, simpleName, nvkJointBlockFile(L"Welds\\SimpleWeld.dwg"), d);
    const AcDbObjectId full = weldBlock(db, fullName, nvkJointBlockFile(L"Welds\\Weld.dwg"), d);
    // Only the full body is required; a missing simple form is passed on as a null id.
    if (full.isNull()) return false;

    // The medium is read from the layer name of the reference entity and stays empty without one,
    // as when placeWeldAtPort calls with a null id.
    std::wstring medium;
    if (!referenceId.isNull()) {
        AcDbEntity* reference = nullptr;
        if (acdbOpenObject(reference, referenceId, AcDb::kForRead) == Acad::eOk) {
            std::wstring storey, plant, trade, planType, part;
            wchar_t* layer = reference->layer();
            nvkFrameworkManager::instance()->deComposeLayername(layer ? layer : L"", storey, plant, trade, planType,
                                                               part, medium);
            // layer() hands out a string the caller has to free.
            delete[] layer;
            reference->close();
        }
    }
    const nvkEntPropsContainer props = nvkFrameworkManager::instance()->getEntityPropsFor(L"SCHRAUB", medium);
    // The layer has to exist before setLayer can find it by name.
    nvkEnsureLayer(db, props.layer);

    auto* weld = new nvkDbNetComponent();
    weld->setDatabaseDefaults(db);
    weld->setMainData(full, simple, AcDbObjectId(), AcDbObjectId(), AcDbObjectId());
    weld->setColor(props.color);
    weld->setLayer(props.layer.c_str());
    weld->setLinetype(props.linetype.c_str());
    weld->setLineWeight(static_cast<AcDb::LineWeight>(props.lineWeight));
    // The block's Z axis is laid against the direction. With direction (0,0,1) and x (1,0,0), y
    // becomes (0,-1,0) and z (0,0,-1), which keeps the system right-handed.
    const AcGeVector3d d0 = direction.normal();
    const AcGeVector3d x = d0.perpVector();
    weld->transformBy(AcGeMatrix3d::alignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                                  AcGeVector3d::kZAxis, position, x, x.crossProduct(d0), -d0));
    weld->setBauteilGruppenTyp(kWeldGroupType);
    // nvkEraseListed recognises a weld by this class; with another class the weld would not count
    // as a joint part when its list is cleared.
    weld->setBauteilKlasse(kWeldPartClass);
    weld->setKurztext(L"");
    // The weld is not yet in a drawing, so the caller must append it or delete it.
    component = weld;
    return true;
}

bool connectedPortOf(const NvkAnschluss& port, nvkDbConnectedObject*& other, const NvkAnschluss*& otherPort,
                     int& otherIndex)
{
    other = nullptr;
    otherPort = nullptr;
    // Set before any check, so the index is filled in even when the function returns false.
    otherIndex = port.getConAnsNr();
    const AcDbObjectId otherId = port.getConBauteilId();
    if (otherId.isNull() || otherId.isErased()) return false;
    if (acdbOpenObject(other, otherId, AcDb::kForWrite) != Acad::eOk) {
        other = nullptr;
        return false;
    }
    // The port pointer comes from the open part, so it is to be used before the caller closes that
    // part.
    otherPort = other->getAnschluss(otherIndex);
    if (!otherPort) {
        // The stored port number does not exist on the other part; it is closed here because the
        // caller closes it only on true.
        other->close();
        other = nullptr;
        return false;
    }
    return true;
}

AcDbObjectId placeWeldAtPort(nvkDbConnectedObject* part, int port, const NvkAnschluss& otherPort)
{
    const NvkAnschluss* own = part->getAnschluss(port);
    if (!own) return AcDbObjectId();
    // A side that is not welded counts as 0, so it cannot set the size. Welded 114.3 against
    // unwelded 139.7 gives d = 114; with both welded, the larger wins and d = 139.
    auto weldedValue = [](const NvkAnschluss& p, double value) { return p.getVerbindungsTyp() == kWeldedType ? value : 0.0; };
    const int d = wholeNumber(std::max(weldedValue(*own, own->getDurchmesser()),
                                       weldedValue(otherPort, otherPort.getDurchmesser())));
    const int dn = wholeNumber(std::max(weldedValue(*own, own->getDn()), weldedValue(otherPort, otherPort.getDn())));
    // Besides the -1 of an unusable value, this turns away a diameter below 1 mm, which is cut to
    // 0 and would scale the block to nothing.
    if (d < 1 || dn < 0) return AcDbObjectId();
    nvkDbNetComponent* weld = nullptr;
    if (!createWeldComponent(d, dn, own->getPosition(), own->getNormal(), AcDbObjectId(), weld)) return AcDbObjectId();
    AcDbDatabase* db = workingDb();
    AcDbBlockTableRecord* space = nullptr;
    AcDbObjectId id;
    // The weld goes into model space. Until it is appended it belongs to this function, hence the
    // deletes on both failure paths.
    if (!db || acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) {
        delete weld;
        return id;
    }
    if (space->appendAcDbEntity(id, weld) == Acad::eOk) {
        weld->close();
    } else {
        delete weld;
        id = AcDbObjectId();
    }
    space->close();
    return id;
}

void placeWeldsOn(const std::vector<AcDbObjectId>& selection)
{
    // Must come before any block is loaded. If it fails, welds are still placed, with no material
    // and the colour by layer.
    getMaterialColorFromDwg(L"Zink", nvkJointBlockFile(L"Screws\\Materials_2k4.dwg"), g_weldMaterial, g_weldColor);
    // Old welds of the selected parts are erased here, so running the command again replaces them
    // instead of adding more.
    const std::vector<AcDbObjectId> parts = nvkClearJointLists(selection, kWeldedType, kWeldData);
    int placed = 0;
    nvkForEachJointPort(parts, kWeldedType, [&](AcDbObjectId, nvkDbConnectedObject* part, int i,
                                                 const NvkAnschluss& port) {
        // A free port lists as taken too (nothing to open on the other side).
        if (nvkJointListed(port.getConBauteilId(), port.getConAnsNr(), kWeldData)) return;
        nvkDbConnectedObject* other = nullptr;
        const NvkAnschluss* otherPort = nullptr;
        int otherIndex = 0;
        if (!connectedPortOf(port, other, otherPort, otherIndex)) return;
        const AcDbObjectId weld = placeWeldAtPort(part, i, *otherPort);
        // Closed at once, so that the other part can be opened when its own turn comes.
        other->close();
        if (weld.isNull()) return;
        AcDbObjectIdArray list;
        list.append(weld);
        // Replaces the list, so a port holds one weld. The id is stored only after the weld is in
        // the drawing.
        part->setExtIdArrayData(i, kWeldData, list);
        ++placed;
    });
    acutPrintf(L"\n%d %ls\n", placed, nvkTubeplanText(L"Schweißpunkt(e) gesetzt.").c_str());
}

void removeWeldsOn(const std::vector<AcDbObjectId>& selection)
{
    // Covers ports of every connection type, so a weld still goes if its port is no longer a
    // welded one. Welds listed at an unselected neighbour stay.
    nvkClearAllJointLists(selection, kWeldData);
    acutPrintf(L"\n%ls\n", nvkTubeplanText(L"Schweißpunkte entfernt.").c_str());
}

void cmdStartPipeWeld()
{
    std::vector<AcDbObjectId> ids;
    // A cancelled selection changes nothing and prints no count.
    if (nvkSelectParts(ids)) placeWeldsOn(ids);
}

void cmdRemovePipeWeld()
{
    std::vector<AcDbObjectId> ids;
    // Without a normal selection, no list is touched and no message appears.
    if (nvkSelectParts(ids)) removeWeldsOn(ids);
}
