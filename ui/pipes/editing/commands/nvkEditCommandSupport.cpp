/*
 * Helpers that read, unlink, erase and append drawing entities, plus prompt, menu and coordinate
 * system utilities. Display properties are gathered into a DisplayProps first and stamped on the
 * new parts while insertJoined appends them, so the source entity need not stay open. Links
 * between parts are stored on both sides as a part id and port number, which is why erasing goes
 * through detachPorts and freePortsNaming before the entity disappears. Joining works the other
 * way round: parts must be in model space before ids exist to connect them by.
 */
#include "nvkEditCommandSupport.h"

#include <cwchar>
#include <vector>

#include "AcApDocManager.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbSymbolTables.h"
#include "AcEdInput.h"
#include "AcEditor.h"
#include "AcEdSelectionSet.h"
#include "AcEdUcs.h"
#include "CDialog.h"
#include "CModuleResourceSwitch.h"
#include "NvkAnschluss.h"
#include "nvkDbConnectedObject.h"
#include "nvkFrameworkManager.h"
#include "nvkPlaceholderGuard.h"
#include "NvkKeyWordManager.h"
#include "nvkSetUcs.h"
#include "nvkTubeplanModule.h"

namespace nvkEditCmd {

// The id is already written when a placeholder is refused, so callers must go by the return value
// and not by whether the id is null.
bool pickEntity(const std::wstring& prompt, AcDbObjectId& id, AcGePoint3d& worldPoint)
{
    ads_name name;
    ads_point picked = {0.0, 0.0, 0.0};
    if (acedEntSel(prompt.c_str(), name, picked) != RTNORM) return false;
    if (acdbGetObjectId(id, name) != Acad::eOk || id.isNull()) return false;
    if (nvkRefusePlaceholder(id)) return false;
    worldPoint = KoordtransUCS_WCS(picked);
    return true;
}

// A null entity leaves `known` as it was; while that is false, applyTo changes nothing.
void DisplayProps::takeFrom(const AcDbEntity* entity)
{
    if (!entity) return;
    known = true;
    colour = entity->color();
    layer = entity->layerId();
    linetype = entity->linetypeId();
    lineweight = entity->lineWeight();
}

void DisplayProps::takePipePropsFor(const AcDbEntity* entity)
{
    if (!entity) return;
    const nvkEntPropsContainer props = nvkFrameworkManager::instance()->getEntityPropsFor(entity, L"ROHRE");
    known = true;
    colour = props.color;
    // The entity's own layer is the fallback and is replaced only when the scheme's layer is found
    // in the layer table. Without a database the line type stays null, which applyTo skips.
    layer = entity->layerId();
    linetype = AcDbObjectId();
    lineweight = static_cast<AcDb::LineWeight>(props.lineWeight);
    AcDbDatabase* db = entity->database();
    if (!db) return;
    linetype = db->byLayerLinetype();
    AcDbLayerTable* table = nullptr;
    if (props.layer.empty() || db->getLayerTable(table, AcDb::kForRead) != Acad::eOk) return;
    AcDbObjectId pipeLayer;
    if (table->getAt(props.layer.c_str(), pipeLayer) == Acad::eOk && !pipeLayer.isNull()) layer = pipeLayer;
    table->close();
}

void DisplayProps::applyTo(AcDbEntity* entity) const
{
    if (!known || !entity) return;
    entity->setColor(colour);
    if (!layer.isNull()) entity->setLayer(layer);
    if (!linetype.isNull()) entity->setLinetype(linetype);
    entity->setLineWeight(lineweight);
}

// Both the part id and the port number must match, so a partner joined to the same part by a
// second port keeps that other link.
void freePortsNaming(nvkDbConnectedObject* partner, AcDbObjectId partId, int port)
{
    // Looked for on every port, not only the one the link names: a damaged link may name a port
    // the partner does not have while another of its ports points back.
    for (int k = 0; k < partner->anschlussAnzahl(); ++k) {
        NvkAnschluss* back = partner->getAnschluss(k);
        if (back && !back->isFree() && back->getConBauteilId() == partId && back->getConAnsNr() == port)
            back->clearConnection();
    }
}

void detachPorts(nvkDbConnectedObject* part)
{
    for (int i = 0; i < part->anschlussAnzahl(); ++i) {
        NvkAnschluss* port = part->getAnschluss(i);
        if (!port || port->isFree()) continue;
        // Read before the link is cleared, since it is needed to open the partner. A partner that
        // does not open is skipped, but this port is free by then.
        const AcDbObjectId partnerId = port->getConBauteilId();
        port->clearConnection();
        nvkDbConnectedObject* partner = nullptr;
        if (acdbOpenObject(partner, partnerId, AcDb::kForWrite) != Acad::eOk) continue;
        freePortsNaming(partner, part->objectId(), i);
        partner->close();
    }
}

bool eraseDetached(AcDbObjectId id)
{
    AcDbEntity* entity = nullptr;
    if (acdbOpenObject(entity, id, AcDb::kForWrite) != Acad::eOk) return false;
    // Detaching needs the part still open for write, so it comes before the erase. The cast gives
    // null for other entities, which are erased without this step.
    if (auto* part = nvkDbConnectedObject::cast(entity)) detachPorts(part);
    const bool erased = entity->erase() == Acad::eOk;
    entity->close();
    return erased;
}

// Takes ownership of the parts: each is either appended or deleted, and the array is empty on
// return on every path.
void insertJoined(AcArray<AcDbEntity*>& parts, const DisplayProps& props, const AcDbObjectIdArray& neighbours,
                  AcDbObjectIdArray& ids)
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbBlockTableRecord* space = nullptr;
    if (!db || acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) {
        for (AcDbEntity* part : parts) delete part;
        parts.removeAll();
        return;
    }
    AcDbObjectIdArray added;
    for (AcDbEntity* part : parts) {
        props.applyTo(part);
        AcDbObjectId id;
        if (space->appendAcDbEntity(id, part) != Acad::eOk) {
            delete part;
            continue;
        }
        // Once appended the part belongs to the database, so it is closed and not deleted.
        part->close();
        added.append(id);
    }
    space->close();
    parts.removeAll();
    AcDbObjectIdArray all = added;
    all.append(neighbours);
    // Parts are opened one after another, each given the full list of new parts and neighbours.
    // Only the new ones are reported in `ids`.
    for (const AcDbObjectId& id : all) {
        nvkDbConnectedObject* part = nullptr;
        if (acdbOpenObject(part, id, AcDb::kForWrite) != Acad::eOk) continue;
        part->establishConnectionsFor(all);
        part->close();
    }
    ids.append(added);
}

AcGeVector3d viewDirection() { return arxCurrentView().direction; }

void runHostCommandOn(AcDbObjectId id, const wchar_t* command)
{
    ads_name entity;
    ads_name set;
    if (acdbGetAdsName(entity, id) == Acad::eOk && acedSSAdd(entity, nullptr, set) == RTNORM) {
        acedSSSetFirst(set, nullptr);
        acedSSFree(set);
    }
    // Sent even when the selection could not be made.
    acDocManager->sendStringToExecute(acDocManager->curDocument(), command);
}

void message(const wchar_t* text) { AfxMessageBox(nvkTubeplanText(text).c_str()); }

}  // namespace nvkEditCmd

namespace nvkEditCmd {

// Only the translated text is scanned, so a "%s" inside a value is not replaced in turn. With the
// single value "50", "DN %i, %s" becomes "DN 50, ", and a "%" that starts none of the four
// conversions is copied as it stands.
std::wstring formatMenuKey(const std::wstring& key, std::initializer_list<std::wstring> values)
{
    const std::wstring text = nvkTubeplanText(key);
    std::wstring out;
    auto next = values.begin();
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::size_t length = 0;
        if (text[i] == L'%') {
            for (const wchar_t* c : {L"%lld", L"%.0f", L"%s", L"%i"}) {
                const std::size_t n = std::wcslen(c);
                if (text.compare(i, n, c) == 0) length = n;
            }
        }
        if (!length) {
            out += text[i];
            continue;
        }
        if (next != values.end()) out += NKWM::EscapeMenuText(CString(*next++)).str();
        // The loop adds the last step itself: "%lld" has length 4, so 3 is added here.
        i += length - 1;
    }
    return out;
}

std::wstring showContextMenu(const std::wstring& text)
{
    CModuleResourceSwitch resources;
    NvkKeyWordManager keywords(true);
    keywords.init(CString(text), false, nullptr);
    return keywords.getCommandFromContextMenu(1, nullptr).str();
}

// If reading fails, m_saved stays false and the destructor leaves the current system alone.
SavedUcs::SavedUcs() { m_saved = acedGetCurrentUCS(m_ucs) == Acad::eOk; }

SavedUcs::~SavedUcs()
{
    if (m_saved) acedSetCurrentUCS(m_ucs);
}

}  // namespace nvkEditCmd
