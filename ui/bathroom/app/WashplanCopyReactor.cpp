#include "WashplanCopyReactor.h"

#include <algorithm>
#include <string>
#include <vector>

#include "AcApDocManager.h"
#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbObjectPointer.h"
#include "AcDbPolyFaceMesh.h"
#include "AcEdInput.h"
#include "AcEdSelectionSet.h"
#include "CDesktopManager.h"
#include "CInstwand.h"
#include "EraseEntity.h"
#include "WallKinds.h"
#include "FmtCmd.h"
#include "MitresFollowErase.h"
#include "NORVAKVARS.h"
#include "NorvakPasteToCommandLine.h"
#include "RESBUFCLASS.h"
#include "SidedeckImages.h"
#include "AcDbDatabase.h"

namespace {

AcDbObjectId g_lastEntity;

bool isOneOf(const wchar_t* name, std::initializer_list<const wchar_t*> names)
{
    if (!name) return false;
    for (const wchar_t* n : names)
        if (std::wstring(name) == n) return true;
    return false;
}

bool isWallBody(AcDbObjectId id)
{
    AcDbObjectPointer<AcDbPolyFaceMesh> mesh(id, AcDb::kForRead);
    if (mesh.openStatus() != Acad::eOk) return false;
    RESBUFCLASS data;
    return data.readFrom(mesh.object(), L"NORVAK_Iwand");
}

// The link of a copied fitting: a block reference whose 1005 text names a wall.
bool isLinkedFitting(AcDbObjectId id)
{
    RESBUFCLASS link;
    {
        AcDbObjectPointer<AcDbBlockReference> reference(id, AcDb::kForRead);
        if (reference.openStatus() != Acad::eOk) return false;
        link.readFrom(reference.object(), L"NORVAK_IwEinricht");
    }
    const std::wstring handle = link.FindString(1005);
    return !handle.empty() && handle[0] != L'0';
}

std::vector<AcDbObjectId> previousSelection()
{
    std::vector<AcDbObjectId> ids;
    ads_name set;
    if (acedSSGet(L"_P", nullptr, nullptr, nullptr, set) != RTNORM) return ids;
    arxSelectionSetIds(set, ids);
    acedSSFree(set);
    return ids;
}

// The entities after the remembered one, in drawing order (all of them when none is held):
// what acdbEntNext hands out from it, taken in one walk of the drawing.
std::vector<AcDbObjectId> entitiesAfterRemembered()
{
    std::vector<AcDbObjectId> ids = arxEntitiesInDrawingOrder(acdbHostApplicationServices()->workingDatabase());
    if (g_lastEntity.isNull()) return ids;
    auto at = std::find(ids.begin(), ids.end(), g_lastEntity);
    if (at == ids.end()) return {};
    ids.erase(ids.begin(), at + 1);
    return ids;
}

}  // namespace

const std::vector<KeptObjectValue>& washplanKeptObjectValues()
{
    static const std::vector<KeptObjectValue> values = {
        // A copy without the pre-assembly setting would be read with the setting's default.
        {KeptKind::kWallBody, L"IW_VORFERTIGUNG", false, CopyRule::kCarries},
        // The copy is a wall of its own: it gets the next free number.
        {KeptKind::kWallBody, L"IW_ID", false, CopyRule::kTranslates},
        // A module's barrier-free mark and pin value choose its frame's parts.
        {KeptKind::kModule, L"BARRIEREFREI", false, CopyRule::kCarries},
        {KeptKind::kModule, L"GT_PIN", false, CopyRule::kCarries},
        // What an assembly viewport shows belongs to the plan that made it; a copied viewport is
        // the planner's own.
        {KeptKind::kAssemblyViewport, L"VIEWPORT_IW_PROPS", true, CopyRule::kDrops},
        // What BP_DimWall drew is replaced by its next run; a copy of it is the planner's own.
        {KeptKind::kDimWallAnnotation, L"IW_BEMASSUNG_ANSICHT", true, CopyRule::kDrops},
    };
    return values;
}

namespace {

// The values the table says a copy of this kind carries, from the source to the copy.
void carryValues(KeptKind kind, AcDbObjectId source, AcDbObjectId copy)
{
    NORVAKVARS* vars = GetNorvakVarsPtr();
    if (!vars) return;
    for (const KeptObjectValue& value : washplanKeptObjectValues()) {
        if (value.kind != kind || value.rule != CopyRule::kCarries) continue;
        if (value.isText) {
            std::wstring text;
            if (vars->get(value.name, text, VST_OBJECT, source)) vars->make_set(value.name, text, VST_OBJECT, copy);
        } else {
            int number = 0;
            if (vars->get(value.name, number, VST_OBJECT, source)) vars->make_set(value.name, number, VST_OBJECT, copy);
        }
    }
}

std::wstring blockNameOf(AcDbObjectId id)
{
    AcDbObjectPointer<AcDbBlockReference> reference(id, AcDb::kForRead);
    if (reference.openStatus() != Acad::eOk) return std::wstring();
    AcDbObjectPointer<AcDbBlockTableRecord> block(reference->blockTableRecord(), AcDb::kForRead);
    const wchar_t* name = nullptr;
    if (block.openStatus() != Acad::eOk || block->getName(name) != Acad::eOk || !name) return std::wstring();
    return name;
}

// The copies of the selected block references (modules and other fittings, linked to a wall or
// not) keep their values: the host appends the copies in selection order, once per copy made,
// so the k-th block reference copied is a copy of the (k mod n)-th one selected.
void carryModuleValues(const std::vector<AcDbObjectId>& selection, const std::vector<AcDbObjectId>& after)
{
    std::vector<std::pair<AcDbObjectId, std::wstring>> sources;
    for (const AcDbObjectId& id : selection) {
        std::wstring name = blockNameOf(id);
        if (!name.empty()) sources.emplace_back(id, std::move(name));
    }
    if (sources.empty()) return;
    std::size_t k = 0;
    for (const AcDbObjectId& id : after) {
        const std::wstring name = blockNameOf(id);
        if (name.empty()) continue;
        const auto& source = sources[k++ % sources.size()];
        if (source.second == name && source.first != id) carryValues(KeptKind::kModule, source.first, id);
    }
}

// The last entity of model space in drawing order. The copies are appended to model space,
// which comes before the paper spaces in that order: with an assembly plan's labels last in
// the drawing, the copies would lie before the remembered entity and none would be found.
AcDbObjectId lastModelSpaceEntity()
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (!db) return AcDbObjectId::kNull;
    const std::vector<AcDbObjectId> ids = arxEntitiesInDrawingOrder(db);
    const AcDbObjectId modelSpace = db->modelSpaceId();
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        AcDbObjectPointer<AcDbEntity> entity(*it, AcDb::kForRead);
        if (entity.openStatus() == Acad::eOk && entity->ownerId() == modelSpace) return *it;
    }
    return AcDbObjectId::kNull;
}

void relinkCopies()
{
    // The notification comes after the command has ended: the changes take the lock themselves.
    AcAxDocLock lock;
    const std::vector<AcDbObjectId> selection = previousSelection();
    const std::vector<AcDbObjectId> after = entitiesAfterRemembered();
    carryModuleValues(selection, after);
    std::vector<AcDbObjectId> sources;
    for (const AcDbObjectId& id : selection)
        if (isWallBody(id)) sources.push_back(id);
    if (sources.empty()) return;
    std::vector<int> sourceNumbers;
    for (const AcDbObjectId& id : sources) sourceNumbers.push_back(getInstwandNumber(id));
    std::vector<AcDbObjectId> copies(sources.size());
    std::vector<std::vector<AcDbObjectId>> fittingsOf(sources.size());
    std::vector<AcDbObjectId> fittings;

    for (const AcDbObjectId& id : after) {
        if (isLinkedFitting(id)) {
            fittings.push_back(id);
            continue;
        }
        if (!isWallBody(id) || std::find(sources.begin(), sources.end(), id) != sources.end()) continue;
        const int number = getInstwandNumber(id);
        auto source = std::find(sourceNumbers.begin(), sourceNumbers.end(), number);
        if (source == sourceNumbers.end()) continue;  // a wall of another number is left alone
        // Two selected walls may read one number (one put on the other's layer by hand): the
        // copy goes to the first of them still without one; only when each has its copy is this
        // a second copy of the same wall by the same command.
        auto free = source;
        while (free != sourceNumbers.end() && !copies[static_cast<std::size_t>(free - sourceNumbers.begin())].isNull())
            free = std::find(free + 1, sourceNumbers.end(), number);
        if (free != sourceNumbers.end())
            copies[static_cast<std::size_t>(free - sourceNumbers.begin())] = id;
        else
            eraseEntity(id);
    }

    for (const AcDbObjectId& fitting : fittings) {
        RESBUFCLASS link;
        if (!link.readFrom(fitting, L"NORVAK_IwEinricht")) continue;
        const AcDbObjectId wall = idOfLinkHandle(link.FindString(1005));
        auto source = std::find(sources.begin(), sources.end(), wall);
        if (wall.isNull() || source == sources.end()) continue;  // links outside the selection stay
        const std::size_t s = static_cast<std::size_t>(source - sources.begin());
        if (copies[s].isNull()) continue;
        acutRbSetString(link.Find(1005), handleTextOf(copies[s]).c_str());
        link.attachTo(fitting);
        fittingsOf[s].push_back(fitting);
    }
    if (sources.size() == 1 && fittingsOf[0].empty()) fittingsOf[0] = fittings;

    for (std::size_t s = 0; s < sources.size(); ++s) {
        if (copies[s].isNull()) continue;
        carryValues(KeptKind::kWallBody, sources[s], copies[s]);
        CInstwand* copy = openInstwand(copies[s], 0);
        if (!copy) continue;
        copy->renumber(copies[s], fittingsOf[s]);
        delete copy;
    }
    // Once every copy has its number, a copy whose mitre met a wall left behind ends square.
    for (const AcDbObjectId& copy : copies)
        if (!copy.isNull()) squareCopiedWallsFreedEnds(copy);
    DesktopUtils::UpdateData(L"Installationswände", 0);
}

}  // namespace

void washplanCommandWillStart(const wchar_t* globalName)
{
    // A paste also starts from the last entity of the drawing pasted into, so that entities
    // made since an earlier copy are not taken for pasted ones.
    if (!isOneOf(globalName, {L"COPY", L"COPYBASE", L"COPYCLIP", L"MIRROR", L"PASTECLIP"})) return;
    g_lastEntity = lastModelSpaceEntity();
}

void washplanCommandEnded(const wchar_t* globalName)
{
    if (isOneOf(globalName, {L"COPY", L"MIRROR", L"PASTECLIP"})) {
        relinkCopies();
        return;
    }
    if (!isOneOf(globalName, {L"LAYOUT_CONTROL"})) return;
    const std::wstring file = GetNorvakVarsPtr()->getString(L"SLDB_QUICKLAYER_FILE", L"", 1);
    if (file == L"QL_Vorwandtechnik.inf") NorvakPasteToCommandLine(FmtCmd(L"_regenall").c_str(), 0, 1);
}

AcDbObjectId washplanRememberedLastEntity()
{
    return g_lastEntity;
}

void washplanForgetLastEntity()
{
    g_lastEntity = AcDbObjectId::kNull;
}
