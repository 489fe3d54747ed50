/*
 * Keeps the per-port id lists that tie welds and screws to pipe parts, and holds the drawing
 * helpers the joint commands share. A placing command first runs nvkClearJointLists, which erases
 * old joint things and returns the parts worth visiting, then passes that result to
 * nvkForEachJointPort. Inside the visit, nvkJointListed tells whether the other side already owns
 * the joint. Objects are opened one by one and closed before the next is taken, because an object
 * left open for write cannot be opened again. The remaining functions build block file paths and
 * names, recolour block contents and create layers.
 */
#include "nvkJointLists.h"

#include <algorithm>

#include "AcCmColor.h"
#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbLayerTableRecord.h"
#include "AcDbSymbolTables.h"
#include "AcEdInput.h"
#include "AcEdSelectionSet.h"
#include "NvkAnschluss.h"
#include "nvkDbConnectedObject.h"
#include "nvkDbNetComponent.h"
#include "nvkPipeWelds.h"

bool nvkSelectParts(std::vector<AcDbObjectId>& ids)
{
    ads_name set;
    if (acedSSGet(L"", nullptr, nullptr, nullptr, set) != RTNORM) return false;
    // The result is kept so that the selection set is freed whether or not its ids could be read.
    const bool ok = arxSelectionSetIds(set, ids);
    acedSSFree(set);
    return ok;
}

void nvkEraseListed(const AcDbObjectIdArray& ids)
{
    for (int i = 0; i < ids.length(); ++i) {
        AcDbEntity* listed = nullptr;
        if (ids[i].isNull() || ids[i].isErased() || acdbOpenObject(listed, ids[i], AcDb::kForWrite) != Acad::eOk)
            continue;
        // A list read from a damaged or foreign drawing may name anything: of the network's
        // parts only what a joint command makes goes, never a pipe or a neighbour of the joint.
        const nvkDbNetComponent* component = nvkDbNetComponent::cast(listed);
        // A listed line or other plain entity gives a null component here, yet it is still erased
        // below because it is no connected object either.
        const bool jointPart = component && component->getBauteilKlasse() == kJointPartClass;
        if (jointPart || !nvkDbConnectedObject::cast(listed)) listed->erase();
        listed->close();
    }
}

void nvkClearJointList(nvkDbConnectedObject* part, int port, const wchar_t* listName)
{
    AcDbObjectIdArray ids;
    // The entities go before the list is replaced, since the list is what names them.
    if (part->getExtIdArrayData(port, listName, ids)) nvkEraseListed(ids);
    part->setExtIdArrayData(port, listName, AcDbObjectIdArray());
}

std::vector<AcDbObjectId> nvkClearJointLists(const std::vector<AcDbObjectId>& parts, int connectionType,
                                             const wchar_t* listName)
{
    std::vector<AcDbObjectId> joined;
    for (const AcDbObjectId& id : parts) {
        nvkDbConnectedObject* part = nullptr;
        if (acdbOpenObject(part, id, AcDb::kForWrite) != Acad::eOk) continue;
        bool has = false;
        // A part with two matching ports has both lists emptied but is returned once; a matching
        // port counts even if its list was already empty.
        for (int i = 0; i < part->anschlussAnzahl(false); ++i) {
            const NvkAnschluss* port = part->getAnschluss(i);
            if (!port || port->getVerbindungsTyp() != connectionType) continue;
            nvkClearJointList(part, i, listName);
            has = true;
        }
        part->close();
        if (has) joined.push_back(id);
    }
    return joined;
}

void nvkClearAllJointLists(const std::vector<AcDbObjectId>& parts, const wchar_t* listName)
{
    for (const AcDbObjectId& id : parts) {
        nvkDbConnectedObject* part = nullptr;
        if (acdbOpenObject(part, id, AcDb::kForWrite) != Acad::eOk) continue;
        for (int i = 0; i < part->anschlussAnzahl(false); ++i) nvkClearJointList(part, i, listName);
        part->close();
    }
}

bool nvkJointListed(AcDbObjectId partId, int port, const wchar_t* listName)
{
    nvkDbConnectedObject* part = nullptr;
    // True here means "do not place anything": a neighbour that cannot be opened must not lead to
    // a second weld on its joint.
    if (acdbOpenObject(part, partId, AcDb::kForRead) != Acad::eOk) return true;
    // Whether the drawing keeps an emptied list as an entry is the base library's matter: an
    // empty list is read as none either way.
    AcDbObjectIdArray ids;
    part->getExtIdArrayData(port, listName, ids);
    part->close();
    return ids.length() > 0;
}

void nvkForEachJointPort(const std::vector<AcDbObjectId>& parts, int connectionType, const nvkJointPortVisit& visit)
{
    for (const AcDbObjectId& id : parts) {
        nvkDbConnectedObject* part = nullptr;
        if (acdbOpenObject(part, id, AcDb::kForWrite) != Acad::eOk) continue;
        // The part stays open for write during the visit, so the visitor may store lists on it. A
        // neighbour the visitor opens must be closed again before it returns, or that neighbour is
        // passed over when its own turn comes.
        for (int i = 0; i < part->anschlussAnzahl(false); ++i) {
            const NvkAnschluss* port = part->getAnschluss(i);
            if (port && port->getVerbindungsTyp() == connectionType) visit(id, part, i, *port);
        }
        part->close();
    }
}

std::wstring nvkJointBlockFile(const std::wstring& relative)
{
    // No separator is inserted, so the folder must end with one: "Welds\Weld.dwg" becomes the
    // folder followed by "Welds/Weld.dwg".
    std::wstring path = nvkTubeplanBlockFolder() + relative;
    std::replace(path.begin(), path.end(), L'\\', L'/');
    return path;
}

std::wstring nvkFileStem(const std::wstring& file)
{
    const std::size_t slash = file.find_last_of(L"/\\");
    std::wstring name = slash == std::wstring::npos ? file : file.substr(slash + 1);
    // The dot is searched after the folder is cut off, so a dot in a folder name does no harm.
    // "Welds/SimpleWeld.dwg" gives "SimpleWeld.dwg", then "SimpleWeld"; only the last extension
    // goes.
    const std::size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos ? name : name.substr(0, dot);
}

void nvkApplyBlockMaterial(AcDbObjectId blockId, AcDbObjectId material, const AcCmColor& color)
{
    AcDbBlockTableRecord* block = nullptr;
    if (acdbOpenObject(block, blockId, AcDb::kForRead) != Acad::eOk) return;
    // The ids are copied out so that the block is closed before its entities are opened. The
    // change is made in the definition and thus shows in every reference to it.
    const std::vector<AcDbObjectId> ids = block->entityIds();
    block->close();
    for (const AcDbObjectId& id : ids) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForWrite) != Acad::eOk) continue;
        if (!material.isNull()) entity->setMaterial(material);
        entity->setColor(color);
        // The nested block is noted while the reference is open and entered only after it is
        // closed; a block that names itself is not entered again.
        AcDbObjectId nested;
        if (auto* reference = AcDbBlockReference::cast(entity)) nested = reference->blockTableRecord();
        entity->close();
        if (!nested.isNull() && nested != blockId) nvkApplyBlockMaterial(nested, material, color);
    }
}

void nvkEnsureLayer(AcDbDatabase* db, const std::wstring& name)
{
    if (name.empty()) return;
    AcDbLayerTable* layers = nullptr;
    if (db->getLayerTable(layers, AcDb::kForRead) != Acad::eOk) return;
    const bool present = layers->has(name.c_str());
    layers->close();
    // The table is opened for write only when the layer is missing.
    if (present || db->getLayerTable(layers, AcDb::kForWrite) != Acad::eOk) return;
    auto* layer = new AcDbLayerTableRecord();
    layer->setName(name.c_str());
    // Once added, the record belongs to the database and is closed; if the add fails it is still
    // ours and must be deleted.
    if (layers->add(layer) == Acad::eOk) {
        layer->close();
    } else {
        delete layer;
    }
    layers->close();
}
