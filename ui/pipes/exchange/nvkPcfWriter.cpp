/*
 * Turns connected pipe parts into the lines of a PCF text held in one shared state object.
 * pcfWritePipeline opens a block, pcfWalkNetwork goes depth-first from the start part, and
 * pcfWriteComponent appends one record per part, closed by writeTail with item code, insulation
 * and the chosen attributes. While records are written the materials gather in the state, so
 * pcfWriteMaterials belongs after the last block. The state has to be reset before an export,
 * because the functions append to whatever text it holds. PcfSelection tracks what is still to be
 * written and shrinks as blocks finish.
 */
#include "nvkPcfWriter.h"

#include <algorithm>
#include <cstdarg>
#include <cwchar>
#include <cwctype>
#include <filesystem>
#include <system_error>

#include "AcDbEntity.h"
#include "AcDbObjectPointer.h"
#include "CLeaf.h"
#include "CNode.h"
#include "CTranslationModule.h"
#include "NORVAKVARS.h"
#include "NvkAnschluss.h"
#include "TreeItems.h"
#include "nvkAttrHelper.h"
#include "nvkBauteildaten.h"
#include "nvkCatalogManager.h"
#include "nvkDbBogen.h"
#include "nvkDbConnectedObject.h"
#include "nvkDbEndbauteil.h"
#include "nvkDbFlansch.h"
#include "nvkDbNetComponent.h"
#include "nvkDbRohr.h"
#include "nvkDbTStueck.h"
#include "nvkDbUebergang.h"
#include "nvkIsoDictRec.h"
#include "nvkTubeplanModule.h"
#include "sformat.h"

namespace {

// Maps character by character, so the length stays the same. Product types pass through here
// because the valve markers they are searched for are in capitals.
std::wstring upper(std::wstring text)
{
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

// Reads an object variable of the part holding a node-tree text; null when there is none or
// it does not parse.
std::unique_ptr<CNode> objectTree(const wchar_t* key, AcDbObjectId id)
{
    NORVAKVARS* vars = nvkTubeplanVars();
    std::wstring text;
    if (!vars || !vars->get(key, text, VST_OBJECT, id) || text.empty()) return nullptr;
    CNode* tree = nullptr;
    if (!TreeItems::ReadFromString(text, tree, 0) || !tree) return nullptr;
    // The parser hands back a raw pointer; from here the caller owns the tree and it is freed with
    // the unique_ptr.
    return std::unique_ptr<CNode>(tree);
}

// A null node or a missing leaf gives an empty text, so callers can pass the result of a lookup
// without testing it. Values within a leaf are separated by colons.
std::wstring firstValue(CNode* node, const wchar_t* key)
{
    CLeaf* leaf = node ? node->FindLeaf(key) : nullptr;
    std::wstring value;
    if (leaf) leaf->GetFirstValue(value, L':');
    return value;
}

// Gives 0.0 for a port the part does not have, which then appears as a bore of 0.00 in the point
// line.
double portDn(const nvkDbConnectedObject* part, int index)
{
    const NvkAnschluss* port = part->getAnschluss(index);
    return port ? port->getDn() : 0.0;
}

// A missing port yields the origin, which cannot be told from a real position. Callers that may
// ask for too many ports have to test the port first, as pcfWriteValve does.
AcGePoint3d portPosition(const nvkDbConnectedObject* part, int index)
{
    const NvkAnschluss* port = part->getAnschluss(index);
    return port ? port->getPosition() : AcGePoint3d();
}

// A drawing's text as one line of the file: a line break in it would start records of its own.
std::wstring oneLine(std::wstring text)
{
    std::replace(text.begin(), text.end(), L'\r', L' ');
    std::replace(text.begin(), text.end(), L'\n', L' ');
    return text;
}

// The insulation thickness the record reports: a reducer its larger one, a tee its run's,
// the other pipe parts their own; everything else none.
double insulationOf(const nvkDbConnectedObject* part)
{
    if (const auto* reducer = nvkDbUebergang::cast(part)) return reducer->getMaxIsostaerke();
    if (const auto* tee = nvkDbTStueck::cast(part)) return tee->isostaerkeA();
    // The casts serve as type tests only; the thickness is then read through the base class
    // nvkDbMediumObject that these four types share.
    if (nvkDbRohr::cast(part) || nvkDbBogen::cast(part) || nvkDbEndbauteil::cast(part) || nvkDbFlansch::cast(part))
        return static_cast<const nvkDbMediumObject*>(part)->getIsostaerke();
    return 0.0;
}

// Writes the closing lines shared by the records. A gasket gets item code and attributes but
// neither insulation nor identifier. The attribute tree and the FmAttribs pairs in the state are
// refilled for this part before the chosen names are looked up.
void writeTail(const nvkDbConnectedObject* part, bool gasket)
{
    PcfWriterState& state = pcfWriterState();
    if (std::unique_ptr<nvkBauteildaten> data(part->getBauteilDaten(15)); data) {
        const std::wstring article = oneLine(data->getArtikelNummer());
        const std::wstring text = oneLine(data->getKurztext());
        pcfWriteKeyValue(L"ITEM-CODE", L"%ls", article.c_str());
        // The description stands in the record only when there is no article number to refer to;
        // otherwise it is found under its code in the MATERIALS section.
        if (article.empty()) pcfWriteKeyValue(L"ITEM-DESCRIPTION", L"%ls", text.c_str());
        // Parts sharing an article number share one entry, and the text of the last one written
        // stays.
        state.materials[article] = text;
    }
    if (!gasket) {
        const double thickness = insulationOf(part);
        // Anything below 1 mm counts as not insulated: 0.9 writes INSULATION-OFF, while 1.0 writes
        // the spec line with "1.0 mm" and then INSULATION-ON.
        if (thickness < 1.0) {
            pcfWriteKeyValue(L"INSULATION-OFF", L"");
        } else {
            // The name stays empty when the part has no record or the record cannot be opened; the
            // thickness is written all the same.
            std::wstring name;
            const AcDbObjectId recordId = part->getIsoDictRecId();
            if (!recordId.isNull()) {
                AcDbObjectPointer<nvkIsoDictRec> record(recordId, AcDb::kForRead);
                if (record.openStatus() == Acad::eOk) name = oneLine(record->name());
            }
            pcfWriteKeyValue(L"INSULATION-SPEC", L"%ls %.1f mm", name.c_str(), thickness);
            pcfWriteKeyValue(L"INSULATION-ON", L"");
        }
        pcfWriteKeyValue(L"COMPONENT-IDENTIFIER", L"%ls", part->getDbHandle().text().c_str());
    }
    pcfCollectAttributeGroups(part);
    pcfLoadFmAttribs(part);
    // The attribute tree takes precedence and the FmAttribs pairs are the fallback. A name found
    // in neither still gets its line, with an empty value, so each record lists the same
    // attributes in the same order.
    for (const std::wstring& name : state.attributes) {
        std::wstring value;
        if (const std::wstring* found = pcfFindAttributeNode(name)) {
            value = *found;
        } else {
            for (const auto& [key, mapped] : state.fmAttribs) {
                if (key != name) continue;
                value = mapped;
                // "<other>" names another attribute whose value is written instead.
                if (value.size() >= 2 && value.front() == L'<' && value.back() == L'>') {
                    // With the value "<DN>" the attribute DN is looked up in the tree and its
                    // formatted value is written. The lookup goes one level deep, and an unknown
                    // name gives an empty value rather than the bracketed text.
                    const std::wstring* other = pcfFindAttributeNode(value.substr(1, value.size() - 2));
                    value = other ? *other : std::wstring();
                }
                // The first pair of that name wins; later duplicates are ignored.
                break;
            }
        }
        pcfWriteKeyValue(oneLine(name).c_str(), L"%ls", oneLine(value).c_str());
    }
    state.fmAttribs.clear();
}

}  // namespace

// ---- selection ----

PcfSelection::PcfSelection(const std::vector<AcDbObjectId>& ids)
{
    // An id given twice is kept once, at its first position, because the insert into the set
    // reports the duplicate.
    for (const AcDbObjectId& id : ids)
        if (m_members.insert(id).second) m_order.push_back(id);
}

// Only the set is changed, which keeps removal cheap; the list drops the id at the next call of
// ids().
void PcfSelection::remove(const AcDbObjectId& id) { m_members.erase(id); }

// Compacts the list in place, which is why m_order is mutable, and returns a copy. Callers can
// therefore remove ids from the selection while looping over the result.
std::vector<AcDbObjectId> PcfSelection::ids() const
{
    m_order.erase(std::remove_if(m_order.begin(), m_order.end(), [this](const AcDbObjectId& id) { return !contains(id); }),
                  m_order.end());
    return m_order;
}

// ---- state and lines ----

void PcfWriterState::reset(int exportMode, const std::vector<std::wstring>& chosen)
{
    text.clear();
    mode = exportMode;
    attributes = chosen;
    materials.clear();
    attributeTree.clear();
    fmAttribs.clear();
    visited.clear();
    visitedSet.clear();
}

// The object is built on the first call and lives until the module ends, so references to it stay
// valid between calls.
PcfWriterState& pcfWriterState()
{
    static PcfWriterState state;
    return state;
}

// The text must come without a line break of its own, since CR LF is added here; drawing texts go
// through oneLine first.
void pcfAppendLine(const std::wstring& text)
{
    std::wstring& buffer = pcfWriterState().text;
    buffer += text;
    buffer += L"\r\n";
}

// Only the value passes through the format, so a "%" in the key does no harm. Texts from the
// drawing must be arguments, never the format itself. The key SKEY with "%ls%ls", "VV" and "FL"
// gives "     SKEY     VVFL"; an empty format leaves the key with the spaces around it.
void pcfWriteKeyValue(const wchar_t* key, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::wstring value = basekit::vformat(format, args);
    va_end(args);
    std::wstring& buffer = pcfWriterState().text;
    buffer += L"     ";
    buffer += key;
    buffer += L"     ";
    buffer += value;
    buffer += L"\r\n";
}

// Uses a single space between the fields, unlike pcfWriteKeyValue. Kind 0 at (10, 0, 2.5) with
// bore 50 gives "     END-POINT 10.0000 0.0000 2.5000 50.00". For a negative kind the bore is
// ignored, so callers pass 0.0.
void pcfWritePoint(int kind, const AcGePoint3d& point, double bore)
{
    std::wstring name;
    if (kind < 0) name = L"CENTRE-POINT";
    else if (kind == 0) name = L"END-POINT";
    else if (kind <= 1000) name = sformat(L"BRANCH%i-POINT", kind);
    else name = sformat(L"PORT%i-POINT", kind);
    if (kind < 0)
        pcfWriterState().text += sformat(L"     %ls %.4f %.4f %.4f\r\n", name.c_str(), point.x, point.y, point.z);
    else
        pcfWriterState().text +=
            sformat(L"     %ls %.4f %.4f %.4f %.2f\r\n", name.c_str(), point.x, point.y, point.z, bore);
}

void pcfWriteHeader()
{
    pcfAppendLine(L"ISOGEN-FILES        ISOGEN.FLS");
    pcfAppendLine(L"UNITS-BORE          MM");
    pcfAppendLine(L"UNITS-CO-ORDS       MM");
    pcfAppendLine(L"UNITS-BOLT-DIA\t    MM");
    pcfAppendLine(L"UNITS-BOLT-LENGTH   MM");
    pcfAppendLine(L"UNITS-ROTATION      RADIANS");
    pcfAppendLine(L"UNITS-STIFFNESS     NM");
    pcfAppendLine(L"UNITS-WEIGHT\t\t\t\tKGS");
    pcfAppendLine(L"UNITS-WEIGHT-LENGTH METER");
}

// The map is ordered by item code, so the section comes out sorted with each code once. Here
// ITEM-CODE starts at the line's beginning, whereas inside a component record it is indented.
void pcfWriteMaterials()
{
    const PcfWriterState& state = pcfWriterState();
    if (state.materials.empty()) return;
    pcfAppendLine(L"MATERIALS");
    for (const auto& [code, description] : state.materials) {
        // Parts without an article number share the empty key; their descriptions already stand in
        // their own records.
        if (code.empty()) continue;
        pcfAppendLine(L"ITEM-CODE " + oneLine(code));
        // The description goes in as it stands: a "%" in it is no format.
        pcfWriteKeyValue(L"DESCRIPTION", L"%ls", description.c_str());
    }
}

// ---- codes, product types, attributes ----

std::wstring pcfEndTypeCode(const nvkDbConnectedObject* part, int portIndex)
{
    // A null part or a missing port gets the same code as an unlisted connection type, BW, so the
    // result is never empty and can be appended to an SKEY prefix directly.
    const NvkAnschluss* port = part ? part->getAnschluss(portIndex) : nullptr;
    if (!port) return L"BW";
    switch (port->getVerbindungsTyp()) {
    case 0: case 4: case 13: case 14: case 15: case 16: case 17: case 18: return L"FL";
    case 2: case 3: case 19: case 20: case 23: case 24: case 25: return L"SC";
    case 6: return L"PL";
    case 7: case 8: case 9: case 10: case 11: case 12: return L"MP";
    case 21: case 22: return L"SW";
    default: return L"BW";
    }
}

void pcfLoadProductTypes()
{
    PcfWriterState& state = pcfWriterState();
    // The map survives reset, so the catalogues are read once and later valves and exports return
    // here. While no catalogue has supplied an entry, each call scans again.
    if (!state.productTypes.empty()) return;
    std::vector<nvkCatalogInfo*> catalogues;
    nvkDtCatalogManager::getDtInstance()->getCatalogList(catalogues, nullptr, L"PRD_3D:SCAN");
    for (nvkCatalogInfo* info : catalogues) {
        if (info->getStrModulkennung() != L"3D_PIPING") continue;
        const std::wstring path = info->getStrAifPathName();
        std::error_code ec;
        // The error_code overload makes an unreachable path count as no file instead of throwing,
        // so one bad catalogue does not stop the others.
        if (path.empty() || !std::filesystem::is_regular_file(std::filesystem::path(path), ec)) continue;
        CNode index;
        if (!index.ReadFromFile(path, false, L':', nullptr, 0)) continue;
        CTranslationModule* translation = nvkTubeplanTranslation();
        if (translation) translation->ScanWordbookFiles(path);
        for (int i = 0; i < index.NrOfLeaves(); ++i) {
            CLeaf* leaf = index.GetLeafAt(i);
            std::wstring values[4];
            leaf->GetFirstValue(values[0], L':');
            // Values are read in sequence, so the third has to be fetched to reach the fourth
            // although it is not used.
            for (int v = 1; v < 4; ++v) leaf->GetNextValue(values[v]);
            std::wstring type = values[0].empty() ? nvkTubeplanText(L"sonstiges") : values[0];
            // The key joins the second and fourth value without a separator; pcfWriteValve must
            // build its key in the same way. A key met again in a later leaf or catalogue replaces
            // the earlier type.
            state.productTypes[values[1] + values[3]] = upper(type);
        }
    }
    state.productTypesLoaded = true;
}

// Fills attributeTree from the stored attribute data and the part's own info node, merged when
// both exist. The list is cleared first, so a false result leaves it empty and no values of the
// previous part remain.
bool pcfCollectAttributeGroups(const nvkDbConnectedObject* part)
{
    PcfWriterState& state = pcfWriterState();
    state.attributeTree.clear();
    std::unique_ptr<CNode> stored = objectTree(L"NVK_ATTR_DATA", part->objectId());
    // The stored tree is unpacked before it is merged or read.
    if (stored) nvkAttrHelper::deCompressRootNode(stored.get());
    std::unique_ptr<CNode> own(part->getInfoNode());
    CNode* tree = nullptr;
    if (stored && own) tree = nvkAttrHelper::mergeNewNodesWithExistingNodes(stored.get(), own.get());
    else tree = stored ? stored.get() : own.get();
    if (!tree || tree->NrOfChildren() == 0) return false;
    for (int i = 0; i < tree->NrOfChildren(); ++i) {
        CNode* child = tree->GetChildAt(i);
        const std::wstring& name = child->GetName();
        // Only names starting with "NVK_" are taken, and of these the ones going on with "IN" are
        // left out: "NVK_DN" is listed as "DN", while "NVK_INFO" is skipped. The first test also
        // ensures the name is long enough for the second.
        if (name.compare(0, 4, L"NVK_") != 0) continue;
        if (name.compare(4, 2, L"IN") == 0) continue;
        state.attributeTree.push_back(
            {name.substr(4), {firstValue(child, L"formattedValue"), firstValue(child, L"unitLabel")}});
    }
    return true;
}

bool pcfLoadFmAttribs(const nvkDbConnectedObject* part)
{
    PcfWriterState& state = pcfWriterState();
    state.fmAttribs.clear();
    std::unique_ptr<CNode> tree = objectTree(L"FmAttribs", part->objectId());
    if (!tree) return false;
    for (int i = 0; i < tree->NrOfLeaves(); ++i) {
        CLeaf* leaf = tree->GetLeafAt(i);
        std::wstring name, value;
        leaf->GetFirstValue(name, L':');
        leaf->GetNextValue(value);
        // Kept as a list rather than a map, so order and duplicates survive; writeTail takes the
        // first match.
        state.fmAttribs.emplace_back(name, value);
    }
    return true;
}

// The pointer leads into the state's attribute list and is good only until the next
// pcfCollectAttributeGroups, so the value should be copied at once.
const std::wstring* pcfFindAttributeNode(const std::wstring& name)
{
    for (const auto& [key, value] : pcfWriterState().attributeTree)
        if (key == name) return &value.first;
    return nullptr;
}

// ---- records ----

bool pcfWriteValve(const nvkDbNetComponent* component)
{
    // The product types have to be loaded before the lookup below, as the map is filled on demand.
    pcfLoadProductTypes();
    const PcfWriterState& state = pcfWriterState();
    const auto found = state.productTypes.find(component->getCatalogKuerzel() + component->getArtikelNummer());
    if (found != state.productTypes.end()) {
        struct Row {
            std::vector<const wchar_t*> markers;
            const wchar_t* keyword;
            const wchar_t* prefix;
            int ports;
        };
        static const Row rows[] = {
            {{L"ABSPERRVENTIL"}, L"VALVE", L"VV", 2}, {{L"ABSPERRKLAPPE"}, L"VALVE", L"VY", 2},
            {{L"ABSPERRHAHN"}, L"VALVE", L"VK", 2},   {{L"SCHIEBER"}, L"VALVE", L"VS", 2},
            {{L"KUGEL"}, L"VALVE", L"VB", 2},         {{L"3-WEGE", L"DREIWEGE"}, L"VALVE", L"V3", 3},
            // Four-way valves share the three-way prefix.
            {{L"4-WEGE", L"VIERWEGE"}, L"VALVE", L"V3", 4},
        };
        const Row* chosen = nullptr;
        for (const Row& row : rows) {
            for (const wchar_t* marker : row.markers)
                if (found->second.find(marker) != std::wstring::npos) chosen = &row;
            // The first matching row wins, so the order of the table matters: a type holding both
            // ABSPERRHAHN and KUGEL gets the prefix VK, not VB. With no match the part becomes an
            // INSTRUMENT with the prefix II and two ports.
            if (chosen) break;
        }
        const std::wstring code = pcfEndTypeCode(component, 0);
        pcfAppendLine(chosen ? chosen->keyword : L"INSTRUMENT");
        pcfWriteKeyValue(L"SKEY", L"%ls%ls", chosen ? chosen->prefix : L"II", code.c_str());
        const int ports = chosen ? chosen->ports : 2;
        // A type naming more ports than the part has: a missing port is no point at the origin.
        for (int i = 0; i < ports; ++i)
            if (component->getAnschluss(i))
                pcfWritePoint(i < 2 ? 0 : i - 1, portPosition(component, i), portDn(component, i));
        pcfWritePoint(-1, component->axisPoint(), 0.0);
    }
    writeTail(component, false);
    return true;
}

// The result steers the walk: false means the part's neighbours are not followed, true that they
// are, even when nothing was written. Components are sorted out first; the remaining types are
// tried in turn.
bool pcfWriteComponent(const nvkDbConnectedObject* part)
{
    if (const auto* component = nvkDbNetComponent::cast(part)) {
        // The returned data object is owned here and freed on leaving the block.
        std::unique_ptr<nvkBauteildaten> data(component->getBauteilDaten(15));
        if (!data) return false;
        const int kind = data->getBauteilArt();
        // Other components write nothing; the walk goes on through them.
        if (kind == 2020 || kind == 2030) return pcfWriteValve(component);
        return true;
    }
    bool gasket = false;
    // Writes the opening shared by the pipe parts. A null keyword or an empty SKEY leaves out its
    // line, as for a gasket, which has a keyword but no SKEY.
    auto keyAndEnds = [&](const wchar_t* keyword, const std::wstring& skey, double dn0, double dn1) {
        if (keyword) pcfAppendLine(keyword);
        if (!skey.empty()) pcfWriteKeyValue(L"SKEY", L"%ls", skey.c_str());
        pcfWritePoint(0, part->startPoint(), dn0);
        pcfWritePoint(0, part->endPoint(), dn1);
    };
    if (const auto* pipe = nvkDbRohr::cast(part)) {
        keyAndEnds(L"PIPE", L"PIPE", pipe->dn(), pipe->dn());
    } else if (const auto* bend = nvkDbBogen::cast(part)) {
        keyAndEnds(L"ELBOW", L"ELBW", bend->dn(), bend->dn());
        pcfWritePoint(-1, bend->axisPoint(), 0.0);
        // Converts radians to hundredths of a degree: a quarter turn of pi/2 becomes 90 and is
        // written as 9000.
        pcfWriteKeyValue(L"ANGLE", L"%.0f", bend->angle() * 180.0 / 3.14159265358979323846 * 100.0);
        pcfWriteKeyValue(L"BEND-RADIUS", L"%.4f", bend->bogenRadius());
    } else if (const auto* tee = nvkDbTStueck::cast(part)) {
        keyAndEnds(L"TEE", L"TE" + pcfEndTypeCode(part, 0), tee->dnA(), tee->dnE());
        // The tee's run is covered by the two end points with dnA and dnE; its port 2 is the
        // branch and carries dnT.
        pcfWritePoint(1, portPosition(part, 2), tee->dnT());
        pcfWritePoint(-1, tee->axisPoint(), 0.0);
    } else if (const auto* reducer = nvkDbUebergang::cast(part)) {
        const int kind = reducer->getUebergangArt();
        static const wchar_t* const keywords[] = {L"REDUCER-CONCENTRIC", L"REDUCER-ECCENTRIC", L"COUPLING", L"GASKET"};
        static const wchar_t* const prefixes[] = {L"RC", L"RE", L"CO", nullptr};
        const bool known = kind >= 0 && kind <= 3;
        gasket = kind == 3;
        // The range check comes before the table access, so a kind outside 0 to 3 never indexes
        // the arrays. Kind 0 with a flanged first port gives "RCFL".
        const std::wstring skey = known && prefixes[kind] ? prefixes[kind] + pcfEndTypeCode(part, 0) : std::wstring();
        keyAndEnds(known ? keywords[kind] : nullptr, skey, portDn(part, 0), portDn(part, 1));
    } else if (nvkDbEndbauteil::cast(part)) {
        keyAndEnds(L"CAP", L"KA" + pcfEndTypeCode(part, 0), portDn(part, 0), portDn(part, 0));
    } else if (nvkDbFlansch::cast(part)) {
        keyAndEnds(L"FLANGE", L"FL" + pcfEndTypeCode(part, 1), portDn(part, 0), portDn(part, 0));
    }
    writeTail(part, gasket);
    return true;
}

// ---- walk ----

namespace {

struct WalkFrame {
    std::vector<std::pair<AcDbObjectId, int>> next;  // (connected part, its port number)
    std::size_t index = 0;
};

// Opens and writes one part; answers whether the walk goes on from it, with its neighbours.
bool visit(PcfSelection& selection, AcDbObjectId id, int incomingPort, WalkFrame& frame)
{
    PcfWriterState& state = pcfWriterState();
    // The part is open for reading only within this function. The frame takes ids and port
    // numbers, not pointers, so nothing refers to the part once it is closed.
    AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
    if (part.openStatus() != Acad::eOk) {
        // An id that cannot be opened as a connected part leaves the selection, so it is not
        // offered as a start later.
        selection.remove(id);
        return false;
    }
    if (!pcfWriteComponent(part.object())) return false;
    // This matters for the start part; neighbours have already been marked by pcfWalkNetwork, and
    // the insert result keeps them from being listed twice.
    if (state.visitedSet.insert(id).second) state.visited.push_back(id);
    const int count = part->anschlussAnzahl(true);
    for (int i = 0; i < count; ++i) {
        // The port the walk came in by leads back to the previous part. The start part is given
        // -1, which matches no port, so all its connections are followed.
        if (i == incomingPort) continue;
        const NvkAnschluss* port = part->getAnschluss(i);
        if (port && port->isConnected()) frame.next.emplace_back(port->getConBauteilId(), port->getConAnsNr());
    }
    return true;
}

}  // namespace

void pcfWalkNetwork(PcfSelection& selection, AcDbObjectId partId, int incomingPort)
{
    // The walk keeps its own stack, so a long run cannot exhaust the call stack; a neighbour is
    // tested when its turn comes, so the order is that of a depth-first recursion.
    PcfWriterState& state = pcfWriterState();
    std::vector<WalkFrame> stack(1);
    // The start part is written without testing whether it belongs to the selection; only
    // neighbours are tested.
    if (!visit(selection, partId, incomingPort, stack.back())) return;
    while (!stack.empty()) {
        WalkFrame& top = stack.back();
        if (top.index >= top.next.size()) {
            // All neighbours of this part are done, which corresponds to returning from a
            // recursive call.
            stack.pop_back();
            continue;
        }
        // The pair is copied and the index moved on before anything is pushed, because push_back
        // may move the frames and leave "top" dangling.
        const auto [id, port] = top.next[top.index++];
        if (!selection.contains(id) || state.visitedSet.count(id)) continue;
        // Marked before it is visited, so a closed loop of pipes cannot lead back into the same
        // part and write it twice.
        state.visitedSet.insert(id);
        state.visited.push_back(id);
        WalkFrame frame;
        if (visit(selection, id, port, frame)) stack.push_back(std::move(frame));
    }
}

AcDbObjectId pcfFindStartComponent(const PcfSelection& selection)
{
    const std::vector<AcDbObjectId> ids = selection.ids();
    // With no run end, the first pipe part starts: a line or text ahead of it in the drawing
    // would start an empty run. None at all: no start.
    AcDbObjectId firstPart;
    for (const AcDbObjectId& id : ids) {
        AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
        if (part.openStatus() != Acad::eOk) continue;
        if (firstPart.isNull()) firstPart = id;
        const int count = part->anschlussAnzahl(true);
        int inside = 0;
        for (int i = 0; i < count; ++i) {
            const NvkAnschluss* port = part->getAnschluss(i);
            if (port && port->isConnected() && selection.contains(port->getConBauteilId())) ++inside;
        }
        // The end of a run, or a branch whose third side lies outside the selection.
        if (inside == 1 || (inside == 2 && count > 2)) return id;
    }
    return firstPart;
}

// Counts up the number after the last dash and drops leading zeros and whatever follows the
// digits: "ISO-007" gives "ISO-8" and "ISO-7b" also "ISO-8".
std::wstring pcfNextBlockName(const std::wstring& name)
{
    const std::size_t dash = name.rfind(L'-');
    if (dash == std::wstring::npos) return name + L"-2";
    // The number the tail starts with (blanks and a "+" before it allowed, none counts as 0),
    // counted on as decimal text: no width of integer can overflow.
    const std::wstring tail = name.substr(dash + 1);
    std::size_t at = tail.find_first_not_of(L" \t\n\v\f\r");
    if (at != std::wstring::npos && tail[at] == L'+') ++at;
    std::wstring digits;
    for (; at < tail.size() && tail[at] >= L'0' && tail[at] <= L'9'; ++at) digits += tail[at];
    const std::size_t significant = digits.find_first_not_of(L'0');
    digits = significant == std::wstring::npos ? L"0" : digits.substr(significant);
    int position = static_cast<int>(digits.size()) - 1;
    // Adds one from the right as on paper, turning nines into zeros until a smaller digit takes
    // the carry. "129" becomes "130"; for "99" the position runs below zero and a leading 1 makes
    // "100".
    for (; position >= 0 && digits[position] == L'9'; --position) digits[position] = L'0';
    if (position < 0) digits.insert(digits.begin(), L'1');
    else ++digits[position];
    return name.substr(0, dash + 1) + digits;
}

// Three separate runs starting with the name "ISO-7" in mode 1 give the blocks ISO-7, ISO-8 and
// ISO-9, and name is left as "ISO-9".
void pcfWritePipeline(PcfSelection& selection, AcDbObjectId startId, std::wstring& name)
{
    PcfWriterState& state = pcfWriterState();
    for (;;) {
        pcfAppendLine(L"PIPELINE-REFERENCE  " + name);
        pcfAppendLine(L"ITEM-ATTRIBUTE0 MANUFACTURER");
        pcfWalkNetwork(selection, startId, -1);
        // Written parts leave the selection before the visited lists are cleared; from then on the
        // selection alone keeps them from being written again in a later block.
        for (const AcDbObjectId& id : state.visited) selection.remove(id);
        state.visited.clear();
        state.visitedSet.clear();
        // Lines, texts and other objects that are not pipe parts are dropped here. Otherwise the
        // selection would never become empty and the loop would go on with no part to start from.
        for (const AcDbObjectId& id : selection.ids()) {
            AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
            if (part.openStatus() != Acad::eOk) selection.remove(id);
        }
        // Mode 0 stops after one block even if parts remain in the selection.
        if (selection.empty() || state.mode == 0) return;
        startId = pcfFindStartComponent(selection);
        name = pcfNextBlockName(name);
    }
}
