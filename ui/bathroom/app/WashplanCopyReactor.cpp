#include "WashplanCopyReactor.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <map>
#include <memory>
#include <set>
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
#include "CDialog.h"
#include "CInstwand.h"
#include "CVorwand.h"
#include "EraseEntity.h"
#include "WallKinds.h"
#include "FmtCmd.h"
#include "MitresFollowErase.h"
#include "NORVAKVARS.h"
#include "NorvakPasteToCommandLine.h"
#include "RESBUFCLASS.h"
#include "SidedeckImages.h"
#include "VorwandCoupling.h"
#include "WashplanModule.h"
#include "sformat.h"
#include "AcDbDatabase.h"
#include "AcDbIdMapping.h"

namespace {

AcDbObjectId g_lastEntity;

// The clones the running copy to or paste from the clipboard made, each with its drawings and
// its (source, clone) pairs as the clone's own id map gave them.
struct ClonesHeard {
    AcDbDatabase* from = nullptr;
    AcDbDatabase* to = nullptr;
    std::vector<std::pair<AcDbObjectId, AcDbObjectId>> pairs;
};
bool g_hearClones = false;
std::vector<ClonesHeard> g_clonesHeard;

// What the last COPYCLIP or COPYBASE that copied anything put on the clipboard: the drawing it
// was copied from, the clipboard's drawing, and for each copy there its source and the source's
// handle text (what the links of the copies still name). A copy that selected nothing leaves
// the clipboard, and this, as they were; what the planner selected since plays no part.
struct ClipboardCopy {
    AcDbDatabase* from = nullptr;
    AcDbDatabase* side = nullptr;
    std::map<AcDbObjectId, std::pair<AcDbObjectId, std::wstring>> sourceOf;
};
ClipboardCopy g_clipboard;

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
// How the links (1005 handle texts) of the copies name their sources. A COPY's or MIRROR's
// sources lie in the drawing, named by their handles. A paste's sources are the clipboard's
// copies, and the links name the objects COPYCLIP was given, perhaps of another drawing: those
// are told by the handle texts remembered at the copy, and a link naming anything not pasted
// along is kept only when the paste goes into the drawing it was copied from.
struct LinkNames {
    const std::map<AcDbObjectId, std::wstring>* pastedSourceTexts = nullptr;
    bool keepOthers = true;

    std::wstring ofSource(AcDbObjectId source) const
    {
        if (!pastedSourceTexts) return handleTextOf(source);
        const auto found = pastedSourceTexts->find(source);
        return found == pastedSourceTexts->end() ? std::wstring() : upper(found->second);
    }
    std::wstring ofLink(const std::wstring& text) const
    {
        if (!pastedSourceTexts) return handleTextOf(idOfLinkHandle(text));
        return text.empty() || text[0] == L'0' ? std::wstring() : upper(text);
    }
    static std::wstring upper(std::wstring text)
    {
        for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
        return text;
    }
};

struct CopiesMade {
    std::vector<CopyMade> list;
    std::map<std::pair<std::wstring, std::size_t>, AcDbObjectId> byLinkAndRound;
    LinkNames names;
};

CopiesMade copiesMade(const std::vector<AcDbObjectId>& selection, const std::vector<AcDbObjectId>& after,
                      const LinkNames& names)
{
    CopiesMade made;
    made.names = names;
    if (selection.empty()) return made;
    for (std::size_t k = 0; k < after.size(); ++k) {
        const AcDbObjectId source = selection[k % selection.size()];
        AcDbObjectPointer<AcDbObject> from(source, AcDb::kForRead);
        AcDbObjectPointer<AcDbObject> to(after[k], AcDb::kForRead);
        if (from.openStatus() != Acad::eOk || to.openStatus() != Acad::eOk || from->isA() != to->isA()) continue;
        const std::size_t round = k / selection.size();
        made.list.push_back({source, after[k], round});
        const std::wstring link = names.ofSource(source);
        if (!link.empty()) made.byLinkAndRound.emplace(std::make_pair(link, round), after[k]);
    }
    return made;
}

// The copy made in the same round of the entity a link names; null when it was not copied along.
AcDbObjectId copyInRound(const CopiesMade& made, const std::wstring& linkText, std::size_t round)
{
    const std::wstring link = made.names.ofLink(linkText);
    if (link.empty()) return AcDbObjectId::kNull;
    const auto found = made.byLinkAndRound.find(std::make_pair(link, round));
    return found == made.byLinkAndRound.end() ? AcDbObjectId::kNull : found->second;
}

// Whether the link names one of the copies made (a pasted fitting already given its pasted wall).
bool namesACopy(const CopiesMade& made, const wchar_t* linkText)
{
    const AcDbObjectId named = idOfLinkHandle(linkText ? linkText : L"");
    if (named.isNull()) return false;
    return std::any_of(made.list.begin(), made.list.end(), [&named](const CopyMade& c) { return c.copy == named; });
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
            const AcDbObjectId itsCopy =
                copyInRound(made, item->resval.rstring ? item->resval.rstring : L"", copy.round);
            if (!itsCopy.isNull()) {
                acutRbSetString(item, handleTextOf(itsCopy).c_str());
                ++kept;
                changed = true;
            } else if (translate && (made.names.keepOthers || namesACopy(made, item->resval.rstring))) {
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

// The host puts a copy where the planner said: a copied pre-wall that shares its space with
// another pre-wall (in one line against the same face, or with its body) is named, with the wall
// it meets, in one warning for the command. The copy stays as the host made it; AUDIT names the
// pair again later.
void warnOfOverlappingCopies(const std::vector<AcDbObjectId>& copies)
{
    std::set<std::pair<AcDbObjectId, AcDbObjectId>> named;
    std::wstring lines;
    for (const AcDbObjectId& id : copies) {
        if (id.isNull() || id.isErased()) continue;
        std::unique_ptr<CInstwand> copy(openInstwand(id, 0));
        const CVorwand* preWall = asVorwand(copy.get());
        if (!preWall) continue;
        AcDbObjectId other = findInLineOverlap(*preWall);
        const bool inLine = !other.isNull();
        if (!inLine) other = findPlanOverlap(*preWall);
        if (other.isNull() || !named.insert(std::minmax(id, other)).second) continue;
        const wchar_t* text = inLine ? L"Die kopierte Installationswand %ls überlappt die Installationswand %ls in "
                                       L"derselben Flucht."
                                     : L"Der Körper der kopierten Installationswand %ls überlappt den der "
                                       L"Installationswand %ls.";
        lines += sformat(washplanText(text).c_str(), handleTextOf(id).c_str(), handleTextOf(other).c_str()) + L"\n";
    }
    if (lines.empty()) return;
    AfxMessageBox((lines + washplanText(L"Zwei Wände an einer Stelle ergeben doppelte Rahmen und Stücklisten; bitte "
                                        L"verschieben oder löschen Sie die Kopie."))
                      .c_str(),
                  MB_ICONWARNING);
}

void relinkWalls(const std::vector<AcDbObjectId>& selection, const std::vector<AcDbObjectId>& after,
                 const LinkNames& names)
{
    std::vector<AcDbObjectId> sources;
    for (const AcDbObjectId& id : selection)
        if (isWallBody(id)) sources.push_back(id);
    if (sources.empty()) return;
    std::vector<int> sourceNumbers;
    std::vector<std::wstring> sourceLinks;
    for (const AcDbObjectId& id : sources) {
        sourceNumbers.push_back(getInstwandNumber(id));
        sourceLinks.push_back(names.ofSource(id));
    }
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
        const std::wstring wall = names.ofLink(link.FindString(1005));
        auto source = std::find(sourceLinks.begin(), sourceLinks.end(), wall);
        if (wall.empty() || source == sourceLinks.end()) continue;  // links outside the selection stay
        const std::size_t s = static_cast<std::size_t>(source - sourceLinks.begin());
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
    warnOfOverlappingCopies(copies);
    DesktopUtils::UpdateData(L"Installationswände", 0);
}

// The pasted entities (among those after the remembered one) and their sources, the clipboard's
// copies, by the paste's own id map; with the handle texts of what COPYCLIP was given, which
// the links of the pasted entities still name. Links to objects not pasted along are kept only
// in a paste into the drawing copied from while each source there is still where it was.
struct PasteMade {
    std::vector<AcDbObjectId> sources;
    std::vector<AcDbObjectId> pasted;
    std::map<AcDbObjectId, std::wstring> sourceTexts;
    bool intoOrigin = false;
};

PasteMade pasteMade(const std::vector<AcDbObjectId>& after)
{
    PasteMade made;
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    std::map<AcDbObjectId, AcDbObjectId> sideOf;
    for (const ClonesHeard& heard : g_clonesHeard) {
        if (!g_clipboard.side || heard.from != g_clipboard.side || heard.to != db) continue;
        for (const auto& [side, pasted] : heard.pairs) sideOf[pasted] = side;
    }
    made.intoOrigin = g_clipboard.from == db;
    for (const AcDbObjectId& id : after) {
        const auto side = sideOf.find(id);
        if (side == sideOf.end()) continue;
        const auto source = g_clipboard.sourceOf.find(side->second);
        if (source == g_clipboard.sourceOf.end()) continue;
        made.sources.push_back(side->second);
        made.pasted.push_back(id);
        made.sourceTexts[side->second] = source->second.second;
        // Another drawing made at the address of the one copied from is not it: the source's
        // handle must name the source itself (only then is the source's id opened).
        if (made.intoOrigin &&
            (idOfLinkHandle(source->second.second) != source->second.first || source->second.first.isErased()))
            made.intoOrigin = false;
    }
    return made;
}

// The clone into another drawing the copy to the clipboard made becomes what the clipboard
// holds; without one (nothing selected) the clipboard and this stay as they were.
void rememberClipboardCopy()
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    for (const ClonesHeard& heard : g_clonesHeard) {
        if (heard.from != db || !heard.to || heard.to == db || heard.pairs.empty()) continue;
        ClipboardCopy copy;
        copy.from = db;
        copy.side = heard.to;
        for (const auto& [source, clone] : heard.pairs) copy.sourceOf[clone] = {source, handleTextOf(source)};
        g_clipboard = std::move(copy);
    }
}

void relinkCopies(bool paste)
{
    // The notification comes after the command has ended: the changes take the lock themselves.
    AcAxDocLock lock;
    std::vector<AcDbObjectId> after = entitiesAfterRemembered();
    // COPY and MIRROR end right after their own selection; a paste's sources are the clipboard's
    // copies its id map names.
    std::vector<AcDbObjectId> selection;
    LinkNames names;
    PasteMade pasteOf;
    if (paste) {
        pasteOf = pasteMade(after);
        selection = pasteOf.sources;
        after = pasteOf.pasted;
        names.pastedSourceTexts = &pasteOf.sourceTexts;
        names.keepOthers = pasteOf.intoOrigin;
    } else {
        selection = previousSelection();
    }
    carryModuleValues(selection, after);
    const CopiesMade made = copiesMade(selection, after, names);
    putRightKeptValues(made, false);
    relinkWalls(selection, after, names);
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
    g_clonesHeard.clear();
    g_hearClones = isOneOf(globalName, {L"COPYBASE", L"COPYCLIP", L"PASTECLIP"});
}

void washplanCommandEnded(const wchar_t* globalName)
{
    if (isOneOf(globalName, {L"COPY", L"MIRROR", L"PASTECLIP"})) {
        relinkCopies(isOneOf(globalName, {L"PASTECLIP"}));
        g_hearClones = false;
        g_clonesHeard.clear();
        return;
    }
    if (isOneOf(globalName, {L"COPYCLIP", L"COPYBASE"})) {
        rememberClipboardCopy();
        g_hearClones = false;
        g_clonesHeard.clear();
        return;
    }
    if (!isOneOf(globalName, {L"LAYOUT_CONTROL"})) return;
    const std::wstring file = GetNorvakVarsPtr()->getString(L"SLDB_QUICKLAYER_FILE", L"", 1);
    if (file == L"QL_Vorwandtechnik.inf") NorvakPasteToCommandLine(FmtCmd(L"_regenall").c_str(), 0, 1);
}

void washplanHearClones(const AcDbIdMapping& idMap)
{
    if (!g_hearClones) return;
    ClonesHeard heard{idMap.origDb(), idMap.destDb(), {}};
    for (const auto& [source, pair] : idMap.pairs())
        if (pair.isCloned() && !source.isNull() && !pair.value().isNull()) heard.pairs.emplace_back(source, pair.value());
    g_clonesHeard.push_back(std::move(heard));
}

AcDbObjectId washplanRememberedLastEntity()
{
    return g_lastEntity;
}

void washplanForgetLastEntity()
{
    g_lastEntity = AcDbObjectId::kNull;
}
