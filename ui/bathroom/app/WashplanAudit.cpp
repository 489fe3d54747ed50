#include "WashplanAudit.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbObjectPointer.h"
#include "AcDbPolyFaceMesh.h"
#include "AcEdSelectionSet.h"
#include "ArxDrawingSettingsStorage.h"
#include "CInstwand.h"
#include "HostLog.h"
#include "NORVAKVARS.h"
#include "ProfileNumbering.h"
#include "RESBUFCLASS.h"
#include "VorwandCoupling.h"
#include "WallKinds.h"
#include "nvkDbLabel.h"

namespace {

const wchar_t* const kWallData = L"NORVAK_Iwand";
const wchar_t* const kPartLink = L"NORVAK_IwEinricht";
// The record the drawing's settings (room height, wall names, counters) live in.
const wchar_t* const kDrawingSettingsRecord = L"NORVAKVARS";

bool isWallBody(AcDbObjectId id)
{
    AcDbObjectPointer<AcDbPolyFaceMesh> mesh(id, AcDb::kForRead);
    if (mesh.openStatus() != Acad::eOk) return false;
    RESBUFCLASS data;
    return data.readFrom(mesh.object(), kWallData);
}

// The wall handle a block reference's link names; empty for an entity that is no linked block.
std::wstring linkedWallHandle(AcDbObjectId id, std::wstring& blockName)
{
    RESBUFCLASS link;
    {
        AcDbObjectPointer<AcDbBlockReference> reference(id, AcDb::kForRead);
        if (reference.openStatus() != Acad::eOk) return {};
        if (!link.readFrom(reference.object(), kPartLink)) return {};
        AcDbObjectPointer<AcDbBlockTableRecord> block(reference->blockTableRecord(), AcDb::kForRead);
        if (block.openStatus() == Acad::eOk) {
            const wchar_t* name = nullptr;
            block->getName(name);
            blockName = name ? name : L"";
        }
    }
    const std::wstring handle = link.FindString(1005);
    return handle.empty() || handle[0] == L'0' ? std::wstring() : handle;
}

// A block reference whose block definition is gone (its row deleted from the file): it draws
// nothing, and no block name says what it was.
bool definitionMissing(AcDbObjectId reference)
{
    AcDbObjectId block;
    {
        AcDbObjectPointer<AcDbBlockReference> opened(reference, AcDb::kForRead);
        if (opened.openStatus() != Acad::eOk) return false;
        block = opened->blockTableRecord();
    }
    if (block.isNull() || block.isErased()) return true;
    return AcDbObjectPointer<AcDbBlockTableRecord>(block, AcDb::kForRead).openStatus() != Acad::eOk;
}

// The wall's own settings (its number, pre-assembly) live in a record per wall; every wall the
// module draws, copies or reads in gets one.
bool hasOwnSettings(AcDbObjectId wall)
{
    NORVAKVARS* vars = GetNorvakVarsPtr();
    int number = 0;
    return !vars || vars->get(L"IW_ID", number, 4, wall);
}

// The first rule a wall's stored data breaks, empty when it keeps them all. A rule the planner
// may pass by answering its question (a pre-assembled wall beyond the set size) says nothing in
// the rule messages and is no finding.
std::wstring brokenRule(CInstwand& wall)
{
    if (wall.validate() || wall.ruleMessages.empty()) return {};
    std::wstring rule = wall.ruleMessages.front();
    for (wchar_t& c : rule)
        if (c == L'\n' || c == L'\r') c = L' ';
    return rule;
}

bool isLiveBlockReference(AcDbObjectId id)
{
    if (id.isNull() || id.isErased()) return false;
    return AcDbObjectPointer<AcDbBlockReference>(id, AcDb::kForRead).openStatus() == Acad::eOk;
}

std::wstring handleOf(AcDbObjectId id) { return id.handle().text(); }

// The drawings that had walls but no settings record when they were opened. The first setting
// written afterwards makes a new record of defaults, which would hide the loss from AUDIT.
std::map<const AcDbDatabase*, bool>& settingsMissingAtOpen()
{
    static std::map<const AcDbDatabase*, bool> missing;
    return missing;
}

}  // namespace

std::vector<std::wstring> washplanDrawingFindings(AcDbDatabase* db)
{
    std::vector<std::wstring> findings;
    if (!db) return findings;
    std::vector<AcDbObjectId> walls;
    // Without the drawing's settings every wall reads a room height of 0: the rules would blame
    // the walls for what that one finding below names.
    std::wstring settings;
    const auto missing = settingsMissingAtOpen().find(db);
    const bool drawingSettings = ArxDrawingSettingsStorage().load(db, kDrawingSettingsRecord, settings) &&
                                 (missing == settingsMissingAtOpen().end() || !missing->second);
    // The walls that load, kept for the findings between walls.
    std::vector<std::unique_ptr<CInstwand>> opened;
    for (const AcDbObjectId& id : arxEntitiesInDrawingOrder(db)) {
        if (id.isErased()) continue;
        if (isWallBody(id)) {
            walls.push_back(id);
            std::unique_ptr<CInstwand> wall(openInstwand(id, 0));
            const std::wstring name = L"Installationswand " + handleOf(id);
            if (!wall) {
                findings.push_back(name + L": ihre Daten sind keine gültige Installationswand.");
                continue;
            }
            if (!hasOwnSettings(id))
                findings.push_back(name + L": ihre eigenen Einstellungen (Wandnummer, Vormontage) fehlen.");
            const std::wstring rule = drawingSettings ? brokenRule(*wall) : std::wstring();
            if (!rule.empty()) findings.push_back(name + L": ihre Daten verletzen die Wandregeln: " + rule);
            opened.push_back(std::move(wall));
            continue;
        }
        std::wstring blockName;
        const std::wstring wallHandle = linkedWallHandle(id, blockName);
        if (!wallHandle.empty()) {
            const AcDbObjectId wall = idOfLinkHandle(wallHandle);
            if (wall.isNull() || wall.isErased() || !isWallBody(wall))
                findings.push_back(L"Bauteil " + handleOf(id) + L" (" + blockName +
                                   L") gehört zur Installationswand " + wallHandle + L", die es nicht gibt.");
            else if (definitionMissing(id))
                findings.push_back(L"Bauteil " + handleOf(id) + L" der Installationswand " + wallHandle +
                                   L": seine Blockdefinition fehlt.");
            continue;
        }
        bool profileLabel = false;
        AcDbObjectId profile;
        {
            AcDbObjectPointer<nvkDbLabel> label(id, AcDb::kForRead);
            if (label.openStatus() != Acad::eOk) continue;
            profileLabel = label->labelClass() == kProfileLabelKind;
            profile = label->labelledObjectId();
        }
        if (profileLabel && !isLiveBlockReference(profile))
            findings.push_back(L"Positionsnummer " + handleOf(id) + L" eines Montageplans: ihr Profil gibt es nicht.");
    }
    // Two pre-walls in one line against the same face sharing a stretch: two bodies in one space.
    std::vector<const CInstwand*> loaded;
    for (const std::unique_ptr<CInstwand>& wall : opened) loaded.push_back(wall.get());
    for (const auto& pair : inLineOverlaps(loaded))
        findings.push_back(L"Installationswände " + handleOf(pair.first) + L" und " + handleOf(pair.second) +
                           L": sie überlappen sich in derselben Flucht.");
    // Two pre-walls whose plans share an area otherwise, such as a room corner reached by two walls
    // of unequal depth.
    for (const auto& pair : planOverlaps(loaded))
        findings.push_back(L"Installationswände " + handleOf(pair.first) + L" und " + handleOf(pair.second) +
                           L": ihre Körper überlappen sich.");
    // Without the record every wall is read with the defaults: room height 0, names "A1-10".
    if (!walls.empty() && !drawingSettings)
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
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (!db) return;
    // Every drawing opened or made passes here, so a drawing at the address of a closed one
    // never inherits its note.
    settingsMissingAtOpen()[db] = false;
    std::wstring settings;
    if (!ArxDrawingSettingsStorage().load(db, kDrawingSettingsRecord, settings)) {
        bool walls = false;
        for (const AcDbObjectId& id : arxEntitiesInDrawingOrder(db))
            if (!id.isErased() && isWallBody(id)) {
                walls = true;
                break;
            }
        settingsMissingAtOpen()[db] = walls;
    }
    const std::vector<std::wstring> findings = washplanDrawingFindings(db);
    if (findings.empty()) return;
    acutPrintf(L"Die Installationswände dieser Zeichnung sind beschädigt (%d Befund(e)): bitte AUDIT ausführen.\n",
               static_cast<int>(findings.size()));
}
