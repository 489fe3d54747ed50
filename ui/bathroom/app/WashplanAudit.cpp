#include "WashplanAudit.h"

#include <string>

#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbPolyFaceMesh.h"
#include "AcEdSelectionSet.h"
#include "ArxDrawingSettingsStorage.h"
#include "CInstwand.h"
#include "HostLog.h"
#include "ProfileNumbering.h"
#include "RESBUFCLASS.h"
#include "WallKinds.h"
#include "nvkDbLabel.h"

namespace {

const wchar_t* const kWallData = L"NORVAK_Iwand";
const wchar_t* const kPartLink = L"NORVAK_IwEinricht";
// The record the drawing's settings (room height, wall names, counters) live in.
const wchar_t* const kDrawingSettingsRecord = L"NORVAKVARS";

bool isWallBody(AcDbObjectId id)
{
    AcDbPolyFaceMesh* mesh = nullptr;
    if (acdbOpenObject(mesh, id, AcDb::kForRead) != Acad::eOk) return false;
    RESBUFCLASS data;
    const bool wall = data.readFrom(mesh, kWallData);
    mesh->close();
    return wall;
}

// The wall handle a block reference's link names; empty for an entity that is no linked block.
std::wstring linkedWallHandle(AcDbObjectId id, std::wstring& blockName)
{
    AcDbBlockReference* reference = nullptr;
    if (acdbOpenObject(reference, id, AcDb::kForRead) != Acad::eOk) return {};
    RESBUFCLASS link;
    const bool linked = link.readFrom(reference, kPartLink);
    AcDbBlockTableRecord* block = nullptr;
    if (linked && acdbOpenObject(block, reference->blockTableRecord(), AcDb::kForRead) == Acad::eOk) {
        const wchar_t* name = nullptr;
        block->getName(name);
        blockName = name ? name : L"";
        block->close();
    }
    reference->close();
    if (!linked) return {};
    const std::wstring handle = link.FindString(1005);
    return handle.empty() || handle[0] == L'0' ? std::wstring() : handle;
}

bool isLiveBlockReference(AcDbObjectId id)
{
    if (id.isNull() || id.isErased()) return false;
    AcDbBlockReference* reference = nullptr;
    if (acdbOpenObject(reference, id, AcDb::kForRead) != Acad::eOk) return false;
    reference->close();
    return true;
}

std::wstring handleOf(AcDbObjectId id) { return id.handle().text(); }

}  // namespace

std::vector<std::wstring> washplanDrawingFindings(AcDbDatabase* db)
{
    std::vector<std::wstring> findings;
    if (!db) return findings;
    std::vector<AcDbObjectId> walls;
    for (const AcDbObjectId& id : arxEntitiesInDrawingOrder(db)) {
        if (id.isErased()) continue;
        if (isWallBody(id)) {
            walls.push_back(id);
            CInstwand* wall = openInstwand(id, 0);
            if (!wall)
                findings.push_back(L"Installationswand " + handleOf(id) +
                                   L": ihre Daten sind keine gültige Installationswand.");
            delete wall;
            continue;
        }
        std::wstring blockName;
        const std::wstring wallHandle = linkedWallHandle(id, blockName);
        if (!wallHandle.empty()) {
            const AcDbObjectId wall = idOfLinkHandle(wallHandle);
            if (wall.isNull() || wall.isErased() || !isWallBody(wall))
                findings.push_back(L"Bauteil " + handleOf(id) + L" (" + blockName +
                                   L") gehört zur Installationswand " + wallHandle + L", die es nicht gibt.");
            continue;
        }
        nvkDbLabel* label = nullptr;
        if (acdbOpenObject(label, id, AcDb::kForRead) != Acad::eOk) continue;
        const bool profileLabel = label->labelClass() == kProfileLabelKind;
        const AcDbObjectId profile = label->labelledObjectId();
        label->close();
        if (profileLabel && !isLiveBlockReference(profile))
            findings.push_back(L"Positionsnummer " + handleOf(id) + L" eines Montageplans: ihr Profil gibt es nicht.");
    }
    // Without the record every wall is read with the defaults: room height 0, names "A1-10".
    std::wstring settings;
    if (!walls.empty() && !ArxDrawingSettingsStorage().load(db, kDrawingSettingsRecord, settings))
        findings.push_back(std::to_wstring(walls.size()) +
                           L" Installationswand/-wände ohne die Einstellungen der Zeichnung (Raumhöhe, Wandnamen).");
    return findings;
}

void washplanAuditFindings()
{
    const std::vector<std::wstring> findings =
        washplanDrawingFindings(acdbHostApplicationServices()->workingDatabase());
    for (const std::wstring& finding : findings) acutPrintf(L"%ls\n", finding.c_str());
    acutPrintf(L"Installationswände: %d Befund(e), nichts geändert.\n", static_cast<int>(findings.size()));
}

void washplanCheckLoadedDrawing()
{
    const std::vector<std::wstring> findings =
        washplanDrawingFindings(acdbHostApplicationServices()->workingDatabase());
    if (findings.empty()) return;
    acutPrintf(L"Die Installationswände dieser Zeichnung sind beschädigt (%d Befund(e)): bitte AUDIT ausführen.\n",
               static_cast<int>(findings.size()));
}
