#include "WashplanCopyReactor.h"

#include <algorithm>
#include <cwchar>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "AcApDocManager.h"
#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbObjectPointer.h"
#include "AcDbPolyFaceMesh.h"
#include "AcRxClass.h"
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
// What the last COPYCLIP or COPYBASE was given, in selection order: the sources of what a paste
// brings back. The previous selection at the paste's end is whatever the planner selected
// since, another wall or a line.
std::vector<AcDbObjectId> g_clipboardSources;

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

namespace {

bool isOfClass(const AcDbObject* object, const wchar_t* className)
{
    for (const AcRxClass* cls = object ? object->isA() : nullptr; cls; cls = cls->myParent())
        if (std::wcscmp(cls->name(), className) == 0) return true;
    return false;
}

// The rows of the table that name this object's kind.
std::vector<const KeptValueRow*> rowsFor(AcDbObjectId id)
{
    std::vector<const KeptValueRow*> rows;
    AcDbObjectPointer<AcDbObject> object(id, AcDb::kForRead);
    if (object.openStatus() != Acad::eOk) return rows;
    for (const KeptValueRow& row : washplanKeptObjectValues()) {
        if (!isOfClass(object.object(), row.objectClass)) continue;
        if (row.marker) {
            resbuf* marked = object->xData(row.marker);
            if (!marked) continue;
            acutRelRb(marked);
        }
        rows.push_back(&row);
    }
    return rows;
}

// The per-object settings the table says a copy of the source's kind carries, from the source
// to the copy.
void carryValues(AcDbObjectId source, AcDbObjectId copy)
{
    NORVAKVARS* vars = GetNorvakVarsPtr();
    if (!vars) return;
    for (const KeptValueRow* value : rowsFor(source)) {
        if (value->store != KeptStore::kSetting || value->rule != KeptRule::kCarries) continue;
        if (value->type == KeptValueType::kText) {
            std::wstring text;
            if (vars->get(value->name, text, VST_OBJECT, source)) vars->make_set(value->name, text, VST_OBJECT, copy);
        } else {
            int number = 0;
            if (vars->get(value->name, number, VST_OBJECT, source)) vars->make_set(value->name, number, VST_OBJECT, copy);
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
        if (source.second == name && source.first != id) carryValues(source.first, id);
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

// The copies the command made with their sources, by round (a multiple copy makes one round
// per copy): the host appends the copies in selection order, once per copy made, so the k-th
// entity after the remembered one is a copy of the (k mod n)-th one selected; an entity of
// another class is no copy of it.
struct CopyMade {
    AcDbObjectId source;
    AcDbObjectId copy;
    std::size_t round;
};
struct CopiesMade {
    std::vector<CopyMade> list;
    std::map<std::pair<AcDbObjectId, std::size_t>, AcDbObjectId> bySourceAndRound;
};

CopiesMade copiesMade(const std::vector<AcDbObjectId>& selection, const std::vector<AcDbObjectId>& after)
{
    CopiesMade made;
    if (selection.empty()) return made;
    for (std::size_t k = 0; k < after.size(); ++k) {
        const AcDbObjectId source = selection[k % selection.size()];
        AcDbObjectPointer<AcDbObject> from(source, AcDb::kForRead);
        AcDbObjectPointer<AcDbObject> to(after[k], AcDb::kForRead);
        if (from.openStatus() != Acad::eOk || to.openStatus() != Acad::eOk || from->isA() != to->isA()) continue;
        const std::size_t round = k / selection.size();
        made.list.push_back({source, after[k], round});
        made.bySourceAndRound.emplace(std::make_pair(source, round), after[k]);
    }
    return made;
}

// The copy of the entity made in the same round; null when it was not copied along.
AcDbObjectId copyInRound(const CopiesMade& made, AcDbObjectId source, std::size_t round)
{
    const auto found = made.bySourceAndRound.find(std::make_pair(source, round));
    return found == made.bySourceAndRound.end() ? AcDbObjectId::kNull : found->second;
}

// The handles of the copy's extended data name the copies of what was copied along; a handle
// of something left behind stays (translate) or goes, and with the last one the record.
void followCopies(const CopyMade& copy, const wchar_t* application, const CopiesMade& made, bool translate)
{
    RESBUFCLASS data;
    if (!data.readFrom(copy.copy, application)) return;
    int kept = 0;
    bool changed = false;
    resbuf* previous = nullptr;
    for (resbuf* item = const_cast<resbuf*>(data.chain()); item;) {
        resbuf* next = item->rbnext;
        if (item->restype == 1005) {
            const AcDbObjectId named = idOfLinkHandle(item->resval.rstring ? item->resval.rstring : L"");
            const AcDbObjectId itsCopy = named.isNull() ? named : copyInRound(made, named, copy.round);
            if (!itsCopy.isNull()) {
                acutRbSetString(item, handleTextOf(itsCopy).c_str());
                ++kept;
                changed = true;
            } else if (translate) {
                ++kept;
            } else if (previous) {
                previous->rbnext = next;
                item->rbnext = nullptr;
                acutRelRb(item);
                changed = true;
                item = next;
                continue;
            }
        }
        previous = item;
        item = next;
    }
    if (!changed) return;
    if (kept == 0) {
        RESBUFCLASS none;
        none.AddString(1001, application);
        none.attachTo(copy.copy);
        return;
    }
    data.attachTo(copy.copy);
}

// What the table says of each copy's values that are not simply carried: settings dropped, ids
// that follow the copies; or (translations) ids that name the copies of what was copied along.
void putRightKeptValues(const CopiesMade& made, bool translations)
{
    NORVAKVARS* vars = GetNorvakVarsPtr();
    for (const CopyMade& copy : made.list) {
        for (const KeptValueRow* row : rowsFor(copy.source)) {
            if (translations) {
                if (row->store == KeptStore::kExtendedData && row->rule == KeptRule::kTranslates)
                    followCopies(copy, row->name, made, true);
            } else if (row->store == KeptStore::kSetting && row->rule == KeptRule::kDrops && vars) {
                vars->removeObjectValue(row->name, copy.copy);
            } else if (row->store == KeptStore::kExtendedData && row->rule == KeptRule::kFollowsCopies) {
                followCopies(copy, row->name, made, false);
            }
        }
    }
}

void relinkWalls(const std::vector<AcDbObjectId>& selection, const std::vector<AcDbObjectId>& after)
{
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
        carryValues(sources[s], copies[s]);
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

// The sources of the pasted entities: what the last copy to the clipboard was given, when
// it lies in the drawing pasted into and the paste brought back one entity of the same class
// for each (a copy to the clipboard that selected nothing leaves the clipboard as it was, and
// the remembered sources would be of another copy). None otherwise: a paste from another
// drawing has no source here.
std::vector<AcDbObjectId> pastedSources(const std::vector<AcDbObjectId>& pasted)
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (g_clipboardSources.empty() || pasted.size() != g_clipboardSources.size()) return {};
    for (std::size_t k = 0; k < pasted.size(); ++k) {
        const AcDbObjectId source = g_clipboardSources[k];
        if (source.database() != db || source.isErased()) return {};
        AcDbObjectPointer<AcDbObject> from(source, AcDb::kForRead);
        AcDbObjectPointer<AcDbObject> to(pasted[k], AcDb::kForRead);
        if (from.openStatus() != Acad::eOk || to.openStatus() != Acad::eOk || from->isA() != to->isA()) return {};
    }
    return g_clipboardSources;
}

void relinkCopies(bool paste)
{
    // The notification comes after the command has ended: the changes take the lock themselves.
    AcAxDocLock lock;
    const std::vector<AcDbObjectId> after = entitiesAfterRemembered();
    // COPY and MIRROR end right after their own selection; a paste's sources are what the copy
    // to the clipboard was given.
    const std::vector<AcDbObjectId> selection = paste ? pastedSources(after) : previousSelection();
    carryModuleValues(selection, after);
    const CopiesMade made = copiesMade(selection, after);
    putRightKeptValues(made, false);
    relinkWalls(selection, after);
    // The walls' fittings are found by the links to the walls selected: other links are
    // translated only now.
    putRightKeptValues(made, true);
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
        relinkCopies(isOneOf(globalName, {L"PASTECLIP"}));
        return;
    }
    if (isOneOf(globalName, {L"COPYCLIP", L"COPYBASE"})) {
        g_clipboardSources = previousSelection();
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
