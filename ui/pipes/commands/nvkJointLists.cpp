/*
 * Manages the named lists of entity ids that pipe parts keep per connection, and the entities
 * those lists name. Clearing goes down one path: a part is opened for write, nvkClearJointList
 * handles each chosen port, and nvkEraseListed removes the entities before the list is emptied.
 * Parts that cannot be opened are passed over, so a batch carries on with the rest.
 */
#include "nvkJointLists.h"

#include "AcEdInput.h"
#include "AcEdSelectionSet.h"
#include "NvkAnschluss.h"
#include "nvkDbConnectedObject.h"

bool nvkSelectParts(std::vector<AcDbObjectId>& ids)
{
    ads_name set;
    if (acedSSGet(L"", nullptr, nullptr, nullptr, set) != RTNORM) return false;
    // The outcome is kept first so that the selection set is freed whether or not its ids could be
    // read.
    const bool ok = arxSelectionSetIds(set, ids);
    acedSSFree(set);
    return ok;
}

// A repeated id does no harm: for A, null, A the first A is erased, null is skipped, and the
// second A is skipped as already erased.
void nvkEraseListed(const AcDbObjectIdArray& ids)
{
    for (int i = 0; i < ids.length(); ++i) {
        AcDbEntity* listed = nullptr;
        if (ids[i].isNull() || ids[i].isErased() || acdbOpenObject(listed, ids[i], AcDb::kForWrite) != Acad::eOk)
            continue;
        listed->erase();
        listed->close();
    }
}

// The part must already be open for write. The ids are read before the list is overwritten, since
// afterwards nothing would lead to the entities.
void nvkClearJointList(nvkDbConnectedObject* part, int port, const wchar_t* listName)
{
    AcDbObjectIdArray ids;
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
        for (int i = 0; i < part->anschlussAnzahl(false); ++i) {
            const NvkAnschluss* port = part->getAnschluss(i);
            if (!port || port->getVerbindungsTyp() != connectionType) continue;
            nvkClearJointList(part, i, listName);
            has = true;
        }
        part->close();
        // Added after the port loop, so a part with two matching ports is returned once, even if
        // its lists were already empty.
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
    // A part that cannot be read counts as listed, so the caller does not mistake it for one
    // without joints.
    if (acdbOpenObject(part, partId, AcDb::kForRead) != Acad::eOk) return true;
    // Whether the drawing keeps an emptied list as an entry is the base library's matter: an
    // empty list is read as none either way.
    AcDbObjectIdArray ids;
    part->getExtIdArrayData(port, listName, ids);
    part->close();
    return ids.length() > 0;
}

// The visitor gets the part open for write and must leave it open, because the loop goes on using
// it and then closes it.
void nvkForEachJointPort(const std::vector<AcDbObjectId>& parts, int connectionType, const nvkJointPortVisit& visit)
{
    for (const AcDbObjectId& id : parts) {
        nvkDbConnectedObject* part = nullptr;
        if (acdbOpenObject(part, id, AcDb::kForWrite) != Acad::eOk) continue;
        for (int i = 0; i < part->anschlussAnzahl(false); ++i) {
            const NvkAnschluss* port = part->getAnschluss(i);
            if (port && port->getVerbindungsTyp() == connectionType) visit(id, part, i, *port);
        }
        part->close();
    }
}
