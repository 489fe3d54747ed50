/*
 * Finds a chain of catalogue pieces (pipes, gaskets, flanges, reducers, screwed transitions) that
 * joins a source connection to a target connection. nvkPipeWegItemsFor turns the tables of a parts
 * set into a cached item list, with a reversed twin where the two ends differ, and indexes it by
 * entry DN and connection type. The search then goes depth first: run starts an empty path, extend
 * adds the fitting candidates, evaluate accepts, drops or extends each path again. Paths hold
 * plain pointers into the list, so the list must outlive the search, and applyFlangeOrder must
 * have filled the index first.
 */
#include "nvkPipeWegSuche.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cwchar>

#include "AcDbObjectPointer.h"
#include "NvkAnschlussBauteilData.h"
#include "nvkDbFlanschDataDict.h"
#include "nvkDbPipeBaseDataDict.h"
#include "nvkDbRohrDataDict.h"
#include "nvkDbUebergangDataDict.h"
#include "nvkPartsSet.h"

namespace {

// Used for the final comparison with the target DN; between pieces the DN is a map key and has to
// match exactly.
constexpr double kDnTol = 1e-10;

// The ranges include their ends, so 6 to 16 and 16 to 40 overlap; the small margin absorbs
// rounding.
bool rangesOverlap(double minA, double maxA, double minB, double maxB)
{
    return minA <= maxB + 1e-10 && minB <= maxA + 1e-10;
}

std::wstring itemName(const wchar_t* kind, bool reversed, double dnIn, double dnOut)
{
    // DNs are printed without decimals and in the direction of travel: a reducer row 80 to 50
    // reads "ReduK 80-50", its reversed twin "R-ReduK 50-80".
    wchar_t text[160];
    std::swprintf(text, 160, reversed ? L"R-%ls %.0f-%.0f" : L"%ls %.0f-%.0f", kind, dnIn, dnOut);
    return text;
}

// A row's values before they are turned into items.
struct RowValues {
    AcDbObjectId row;
    double dn1 = 0.0, dn2 = 0.0, length = 0.0, socket1 = 0.0, socket2 = 0.0, offset = 0.0;
    int isPipe = 0;
};

// Refuses zero, negative values, NaN and huge markers such as DBL_MAX, so that readRow can replace
// a DN that is not set.
bool saneDn(double dn) { return dn > 0.0 && dn < 1e300; }

// The values of an open row: a transition row (length, socket depths, offset), else a flange
// row (its length, socket depth 0 at the entry and its own at the exit), else a pipe row
// (length 10, socket depths, a pipe). False for a row of another class.
bool readRow(const nvkPartsDataDictRecord* record, int levels, RowValues& v)
{
    v.dn1 = record->getDimValue1();
    v.dn2 = levels >= 2 ? record->getDimValue2() : nvkPartsDataDict::kUnset;
    if (const auto* row = nvkDbUebergangDataDictRecord::cast(record)) {
        // The exit DN comes from the second key, then from the row's own field, then from the
        // entry DN. A row with key 50, no second key and a field of 32 becomes 50-32; without
        // either it becomes 50-50.
        if (!saneDn(v.dn2)) v.dn2 = saneDn(row->dn2) ? row->dn2 : v.dn1;
        v.length = row->laenge;
        v.socket1 = row->muffenTiefeA;
        v.socket2 = row->muffenTiefeE;
        v.offset = row->exzentrizitaet;
        return true;
    }
    if (!saneDn(v.dn2)) v.dn2 = v.dn1;
    if (const auto* row = nvkDbFlanschDataDictRecord::cast(record)) {
        v.length = row->flanschWert;
        v.socket1 = 0.0;
        v.socket2 = row->muffenTiefe;
        return true;
    }
    if (const auto* row = nvkDbRohrDataDictRecord::cast(record)) {
        // Only a starting length, which addItem and evaluate increase. evaluate compares with
        // exactly 10.0 to recognise a pipe that has not grown yet, so the two values must change
        // together.
        v.length = 10.0;
        v.socket1 = row->muffenTiefeA;
        v.socket2 = row->muffenTiefeE;
        v.isPipe = 1;
        return true;
    }
    return false;
}

// Relative above 1 and absolute below it: keys near 100 may differ by 1e-7, keys under 1 by 1e-9.
bool sameKey(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::max(std::fabs(a), std::fabs(b))); }

// Appends one table to the list in four steps: read the rows, group them by first key, remove
// repeated keys, then add a forward item and, where the ends differ, a reversed one. The order of
// appending matters, since it decides between equally good candidates later.
void addItems(nvkPipeSetItemsList& list, const wchar_t* kind, AcDbObjectId tableId, bool isFlange, bool eccentric)
{
    AcDbObjectPointer<nvkDbPipeBaseDataDict> table(tableId, AcDb::kForRead);
    if (table.openStatus() != Acad::eOk) return;
    // A hose table is no source of straight pieces.
    if (table->isSchlauchSystem()) return;
    // Connection types and pressure range belong to the table, so its items all share them.
    const int typeIn = table->getVerbindungstypAt(0);
    const int typeOut = table->getVerbindungstypAt(1);
    const double minPn = table->minPressure();
    // A table without a maximum serves every pressure.
    const double maxPn = table->maxPressure() > 0.0 ? table->maxPressure() : DBL_MAX;
    // Every row is opened once. The rows are taken by first key in the order the keys first
    // occur, then by second key in row order; a key (pair) seen before gives no second item,
    // as a look-up by keys finds the first row only.
    const int levels = table->getLeveldataCount();
    std::vector<RowValues> read;
    read.reserve(static_cast<std::size_t>(table->numRecords()));
    for (int i = 0; i < table->numRecords(); ++i) {
        // A row that cannot be opened, or whose class readRow does not know, is left out and the
        // rest of the table is still used.
        AcDbObjectPointer<nvkPartsDataDictRecord> record(table->recordIdAt(i), AcDb::kForRead);
        if (record.openStatus() != Acad::eOk) continue;
        RowValues v;
        v.row = record->objectId();
        if (readRow(record.object(), levels, v)) read.push_back(v);
    }
    // Each group holds indexes into read, in row order. The map only finds a group; the vector
    // keeps the order in which the keys first appeared, which the sorted map would lose.
    std::vector<std::vector<std::size_t>> groups;
    std::map<double, std::size_t> groupOf;
    for (std::size_t i = 0; i < read.size(); ++i) {
        auto found = groupOf.find(read[i].dn1);
        if (found == groupOf.end()) {
            found = groupOf.emplace(read[i].dn1, groups.size()).first;
            groups.emplace_back();
        }
        groups[found->second].push_back(i);
    }
    std::vector<RowValues> rows;
    rows.reserve(read.size());
    for (const std::vector<std::size_t>& group : groups) {
        const std::size_t first = rows.size();
        for (std::size_t i : group) {
            bool seen = false;
            // The comparison starts at the group's own first kept row. With two key levels the
            // rows (50,25), (50,32), (50,25) leave two; with one level whatever follows the first
            // row of a group counts as seen.
            for (std::size_t k = first; k < rows.size() && !seen; ++k)
                seen = levels < 2 || sameKey(rows[k].dn2, read[i].dn2);
            if (!seen) rows.push_back(read[i]);
        }
    }
    for (const RowValues& v : rows) {
        auto item = std::make_unique<nvkPipeWegItem>();
        item->row = v.row;
        item->table = tableId;
        item->dnIn = v.dn1;
        item->dnOut = v.dn2;
        item->minPn = minPn;
        item->maxPn = maxPn;
        item->typeIn = typeIn;
        item->typeOut = typeOut;
        item->length = v.length;
        item->socketIn = v.socket1;
        item->socketOut = v.socket2;
        item->offset = v.offset;
        item->isPipe = v.isPipe;
        item->isFlange = isFlange;
        item->eccentric = eccentric;
        item->name = itemName(kind, false, item->dnIn, item->dnOut);
        // Exact equality of the DNs is meant. With equal DN and type at both ends a twin would
        // stand under the same entry key and only double the work.
        const bool symmetric = std::fabs(v.dn1 - v.dn2) <= 0.0 && typeIn == typeOut;
        // Copied before the move below, which leaves item empty. The index is set to the position
        // in list.items because the search uses it to address its counters.
        nvkPipeWegItem forward = *item;
        item->index = static_cast<int>(list.items.size());
        list.items.push_back(std::move(item));
        if (symmetric) continue;
        auto back = std::make_unique<nvkPipeWegItem>(forward);
        // Only the values tied to an end change places; row and table stay, so the twin still
        // leads to the same catalogue entry.
        back->reversed = 1;
        std::swap(back->dnIn, back->dnOut);
        std::swap(back->typeIn, back->typeOut);
        std::swap(back->socketIn, back->socketOut);
        back->name = itemName(kind, true, back->dnIn, back->dnOut);
        back->index = static_cast<int>(list.items.size());
        list.items.push_back(std::move(back));
    }
}

// Collects the tables from set1; set2 is merely stored as part of the cache key. Returns null when
// set1 cannot be opened.
std::unique_ptr<nvkPipeSetItemsList> buildList(AcDbObjectId set1, AcDbObjectId set2, double pressure,
                                               bool eccentricPreferred)
{
    struct GroupTables {
        const wchar_t* kind;
        std::vector<AcDbObjectId> tables;
        bool isFlange;
    };
    // The sequence of these groups is also the sequence of the items in the list.
    std::vector<GroupTables> groups;
    std::vector<std::pair<AcDbObjectId, bool>> reducerTables;  // table, eccentric
    {
        AcDbObjectPointer<nvkPartsSet> set(set1, AcDb::kForRead);
        if (set.openStatus() != Acad::eOk) return nullptr;
        auto tablesOf = [&](const wchar_t* group) {
            AcDbObjectIdArray ids;
            set->getDataDicts(group, pressure, ids);
            return std::vector<AcDbObjectId>(ids.begin(), ids.end());
        };
        groups.push_back({L"Rohr", tablesOf(L"Rohre"), false});
        groups.push_back({L"Dichtung", tablesOf(L"Flanschdichtungen"), false});
        groups.push_back({L"Flansch", tablesOf(L"Flansche"), true});
        // Reducers by table kind: eccentric ones first when they are preferred, else last.
        std::vector<AcDbObjectId> reducers = tablesOf(L"Reduzierungen");
        const wchar_t* kinds[3] = {L"Reduzierung rawData V1", L"Reduzierung rotbody V1", L"ExzReduzierung rawData V1"};
        if (eccentricPreferred) {
            kinds[0] = L"ExzReduzierung rawData V1";
            kinds[1] = L"Reduzierung rawData V1";
            kinds[2] = L"Reduzierung rotbody V1";
        }
        std::vector<AcDbObjectId> sorted;
        std::vector<std::pair<AcDbObjectId, std::wstring>> kindOf;
        for (AcDbObjectId id : reducers) {
            // A table that does not open as a transition table is skipped without ending the
            // build.
            AcDbObjectPointer<nvkDbUebergangDataDict> table(id, AcDb::kForRead);
            if (table.openStatus() != Acad::eOk) continue;
            std::wstring kind = table->tableKind();
            // A table read back from a drawing has no kind name; its reducer kind tells.
            if (kind.empty())
                kind = table->getUebergangArt() == nvkDbUebergangDataDict::kExzentrisch ? L"ExzReduzierung rawData V1"
                                                                                        : L"Reduzierung rawData V1";
            kindOf.emplace_back(id, kind);
        }
        // Sorts by kind while keeping the set's own order within a kind. A table whose kind is
        // none of the three names is not taken over.
        for (const wchar_t* kind : kinds) {
            for (const auto& entry : kindOf) {
                if (entry.second == kind)
                    reducerTables.emplace_back(entry.first, entry.second == L"ExzReduzierung rawData V1");
            }
        }
        groups.push_back({L"Übergang", tablesOf(L"Schraubuebergaenge"), false});
    }
    auto list = std::make_unique<nvkPipeSetItemsList>();
    list->partsSet1 = set1;
    list->partsSet2 = set2;
    list->pressure = pressure;
    list->eccentricPreferred = eccentricPreferred;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        // Index 3 is the group of screwed transitions, so reducers land after the flanges and
        // before it. A group inserted earlier in the vector would shift this position.
        if (g == 3) {
            for (const auto& reducer : reducerTables)
                addItems(*list, eccentricPreferred ? L"ReduE" : L"ReduK", reducer.first, false, reducer.second);
        }
        for (AcDbObjectId table : groups[g].tables) addItems(*list, groups[g].kind, table, groups[g].isFlange, false);
    }
    return list;
}

}  // namespace

// --- Item lists ---

void nvkPipeSetItemsList::applyFlangeOrder(AcDbObjectId lastUsedFlangeTable)
{
    // The flag is needed next to the id because a null id is a valid argument: without it the
    // first call with no last used flange could look already done and leave the index empty.
    if (ordered && orderedForFlangeTable == lastUsedFlangeTable) return;
    order.clear();
    order.reserve(items.size());
    std::size_t firstFlange = items.size();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i]->isFlange) {
            firstFlange = i;
            break;
        }
    }
    // Nothing moves without a flange, without a last used table, or when that table already comes
    // first.
    const bool move = firstFlange < items.size() && !lastUsedFlangeTable.isNull() &&
                      items[firstFlange]->table != lastUsedFlangeTable;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // At the place of the first flange the items of the last used table are put in, and the
        // check below skips them later so that none appears twice. With table B last used, P1 A1
        // A2 B1 becomes P1 B1 A1 A2.
        if (move && i == firstFlange) {
            for (std::size_t j = firstFlange; j < items.size(); ++j) {
                if (items[j]->isFlange && items[j]->table == lastUsedFlangeTable) order.push_back(items[j].get());
            }
        }
        if (move && items[i]->isFlange && items[i]->table == lastUsedFlangeTable) continue;
        order.push_back(items[i].get());
    }
    // Rebuilt from the new order, so each key's vector lists the preferred flanges first. The
    // pointers stay owned by items.
    byEntry.clear();
    for (const nvkPipeWegItem* item : order) byEntry[{item->dnIn, item->typeIn}].push_back(item);
    orderedForFlangeTable = lastUsedFlangeTable;
    ordered = true;
}

std::vector<std::unique_ptr<nvkPipeSetItemsList>>& nvkPipeWegCache()
{
    // Created on first use and shared by all callers. A list pointer handed out is good only while
    // its entry stays in here.
    static std::vector<std::unique_ptr<nvkPipeSetItemsList>> cache;
    return cache;
}

nvkPipeSetItemsList* nvkPipeWegItemsFor(AcDbObjectId partsSet1, AcDbObjectId partsSet2, double pressure,
                                        bool eccentricPreferred)
{
    auto& cache = nvkPipeWegCache();
    nvkPipeSetItemsList* list = nullptr;
    // The pressure is compared exactly; a slightly different value gets its own list.
    for (auto& cached : cache) {
        if (cached->partsSet1 == partsSet1 && cached->partsSet2 == partsSet2 && cached->pressure == pressure &&
            cached->eccentricPreferred == eccentricPreferred) {
            list = cached.get();
            break;
        }
    }
    if (!list) {
        std::unique_ptr<nvkPipeSetItemsList> built = buildList(partsSet1, partsSet2, pressure, eccentricPreferred);
        // A failed build is not stored, so a later call tries again.
        if (!built) return nullptr;
        // The raw pointer is taken before the move. It stays valid when the vector shifts its
        // entries, as only the owning pointers move and not the lists.
        list = built.get();
        cache.insert(cache.begin(), std::move(built));
    }
    // Read on each call, also for a cached list, because the last used flange table can change
    // between calls. If the set does not open, the id stays null and the list keeps its plain
    // order.
    AcDbObjectId lastUsed;
    {
        AcDbObjectPointer<nvkPartsSet> set(partsSet1, AcDb::kForRead);
        if (set.openStatus() == Acad::eOk) lastUsed = set->getLruDictFor(L"Flansche");
    }
    list->applyFlangeOrder(lastUsed);
    return list;
}

// --- Connection rules ---

std::vector<int> nvkChainPartnerTypes(int type)
{
    // An unknown type has no partner and so ends a chain, while a known type without listed
    // partners joins with its own kind.
    if (type == kVerbindungUnbekannt) return {};
    std::vector<int> partners = NvkAnschlussBauteilData::getGueltigeVerbindungenFor(type);
    if (partners.empty()) partners.push_back(type);
    return partners;
}

// It is enough that one of the two types lists the other, since the partner lists need not mirror
// each other.
bool nvkChainTypesFit(int own, int other)
{
    if (own == kVerbindungUnbekannt || other == kVerbindungUnbekannt) return false;
    if (NvkAnschlussBauteilData::fitsVerbindungstyp(own, other)) return true;
    for (int partner : NvkAnschlussBauteilData::getGueltigeVerbindungenFor(own)) {
        if (partner == other) return true;
    }
    for (int partner : NvkAnschlussBauteilData::getGueltigeVerbindungenFor(other)) {
        if (partner == own) return true;
    }
    return false;
}

// Pressure ranges are compared only where both sides of a joint are flanged.
bool nvkChainTypeIsPnDependent(int type)
{
    return type == kVerbindungFlansch || type == kVerbindungVierkantFlansch;
}

// --- The search ---

nvkPipeWegSuche::nvkPipeWegSuche(const nvkPipeSetItemsList& items, const nvkPipeWegRequest& request)
    : m_list(items), m_request(request), m_held(items.items.size())
{
    // One row of counters per item, one counter per position in a path: how many stored paths have
    // that item there.
    for (auto& held : m_held) held.fill(0);
}

// Adds or removes a whole path in those counters. Whatever adds a path to m_paths or frees one has
// to call this, or the pruning in evaluate works with wrong numbers. Positions beyond the array
// are not counted.
void nvkPipeWegSuche::count(const nvkPipeWeg& path, int delta)
{
    for (std::size_t i = 0; i < path.items.size() && i < m_held[0].size(); ++i)
        m_held[static_cast<std::size_t>(path.items[i]->index)][i] += delta;
}

void nvkPipeWegSuche::addItem(nvkPipeWeg& path, const nvkPipeWegItem* item)
{
    path.valid = 1;
    // The pipe before a socket reaches into it, so the socket depth lengthens the pipe already in
    // the path and the total with it.
    if (!path.items.empty() && item->socketIn > 1e-10 && path.items.back()->isPipe && !path.pipeLengths.empty()) {
        path.pipeLengths.back() += item->socketIn;
        path.totalLength += item->socketIn;
    }
    double length = item->length;
    if (item->isPipe) {
        const double before = path.items.empty() ? m_request.sourceSocket : path.items.back()->socketOut;
        // A pipe must at least fill the socket it starts in. After a socket of 15 the starting 10
        // becomes 15; a next piece with an entry socket of 12 then makes it 27.
        length = std::max(item->length, before);
        path.pipeLengths.push_back(length);
        path.hasPipe = 1;
    }
    // Taken before the append, so it is the new item's own position; the counter is raised here
    // because extend counts only the copied part.
    const std::size_t position = path.items.size();
    path.items.push_back(item);
    if (position < m_held[0].size()) m_held[static_cast<std::size_t>(item->index)][position] += 1;
    path.totalLength += length;
    path.totalOffset += item->offset;
}

std::size_t nvkPipeWegSuche::copyPath(const nvkPipeWeg& from)
{
    // The copy is counted before more is added to it. Callers get an index and not a reference
    // into m_paths, as the vector grows during the recursion.
    auto copy = std::make_unique<nvkPipeWeg>(from);
    copy->reached = false;
    count(*copy, +1);
    m_paths.push_back(std::move(copy));
    return m_paths.size() - 1;
}

void nvkPipeWegSuche::dropPath(std::size_t path)
{
    // The slot stays behind as null, so the indexes held further up the recursion remain right; a
    // second call does nothing. A path merely marked invalid, by contrast, stays stored and
    // counted.
    if (!m_paths[path]) return;
    count(*m_paths[path], -1);
    m_paths[path].reset();
}

std::vector<const nvkPipeWegItem*> nvkPipeWegSuche::candidates(double minPn, double maxPn, double dn, int type) const
{
    std::vector<const nvkPipeWegItem*> found;
    const bool ownPnDependent = nvkChainTypeIsPnDependent(type);
    for (int partner : nvkChainPartnerTypes(type)) {
        // The DN is looked up exactly, so a piece follows only if its entry DN equals the exit DN
        // before it.
        auto it = m_list.byEntry.find({dn, partner});
        if (it == m_list.byEntry.end()) continue;
        const bool checkPn = ownPnDependent && nvkChainTypeIsPnDependent(partner);
        for (const nvkPipeWegItem* item : it->second) {
            if (checkPn && !rangesOverlap(item->minPn, item->maxPn, minPn, maxPn)) continue;
            found.push_back(item);
        }
    }
    // Nearest exit size to the target first; an exchange sort, as the order of equally near
    // items is part of the result.
    const double target = m_request.targetDn;
    // Equally near items can change places: with distances A 30, B 30, C 0 the swap gives C B A,
    // where a stable sort would give C A B.
    for (std::size_t i = 0; i < found.size(); ++i) {
        for (std::size_t j = i + 1; j < found.size(); ++j) {
            if (std::fabs(found[j]->dnOut - target) < std::fabs(found[i]->dnOut - target)) std::swap(found[i], found[j]);
        }
    }
    return found;
}

bool nvkPipeWegSuche::reachesTarget(const nvkPipeWegItem* item) const
{
    if (std::fabs(item->dnOut - m_request.targetDn) > kDnTol) return false;
    if (!nvkChainTypesFit(item->typeOut, m_request.targetType)) return false;
    // The pressure test applies only if the target asks for it and the last piece ends in a
    // flange.
    if (m_request.targetPnDependent && nvkChainTypeIsPnDependent(item->typeOut) &&
        !rangesOverlap(item->minPn, item->maxPn, m_request.targetMinPn, m_request.targetPn))
        return false;
    return true;
}

bool nvkPipeWegSuche::extend(std::size_t pathIndex, double minPn, double maxPn, double dn, int type)
{
    // Bounds the whole search and not one path. Solutions found before the limit stay in m_paths
    // and are still used.
    if (m_evaluations > kMaxEvaluations) {
        m_capHit = true;
        m_paths[pathIndex]->valid = 0;
        return false;
    }
    const std::vector<const nvkPipeWegItem*> found = candidates(minPn, maxPn, dn, type);
    if (found.empty()) {
        m_paths[pathIndex]->valid = 0;
        return false;
    }
    // Saved because the first candidate goes into the existing path and changes it, while the
    // others start from the state before.
    const nvkPipeWeg saved = *m_paths[pathIndex];
    std::vector<std::size_t> extended;
    extended.reserve(found.size());
    addItem(*m_paths[pathIndex], found[0]);
    extended.push_back(pathIndex);
    // The copies all exist before the first is evaluated, so their items already count as held
    // while it is explored.
    for (std::size_t i = 1; i < found.size(); ++i) {
        // Copy the saved state (counted as held), then add the candidate.
        const std::size_t index = copyPath(saved);
        addItem(*m_paths[index], found[i]);
        extended.push_back(index);
    }
    bool below = false;
    for (std::size_t i = 0; i < extended.size(); ++i) {
        if (!m_paths[extended[i]]) continue;
        const Outcome outcome = evaluate(extended[i], found[i]);
        // Siblings have the same number of items, so after a direct hit none of them can be
        // shorter. After a hit deeper down the loop goes on, as a sibling may reach the target
        // with fewer pieces.
        if (outcome == Outcome::Reached) return true;
        if (outcome == Outcome::Below) below = true;
    }
    return below;
}

nvkPipeWegSuche::Outcome nvkPipeWegSuche::evaluate(std::size_t pathIndex, const nvkPipeWegItem* item)
{
    ++m_evaluations;
    nvkPipeWeg& path = *m_paths[pathIndex];
    const int itemCount = static_cast<int>(path.items.size());
    const double tol = m_request.tol;
    // A path as long as the best one known cannot improve on it.
    if (itemCount >= m_best) {
        dropPath(pathIndex);
        return Outcome::None;
    }
    if (reachesTarget(item)) {
        if (item->isPipe && !path.pipeLengths.empty()) {
            // The last pipe also enters the target's socket, and an ungrown pipe's 10 counts
            // towards that: a socket of 25 adds 15, one of 8 adds nothing. A pipe that has grown
            // gets the full depth.
            double grow = m_request.targetSocket;
            if (path.pipeLengths.back() == 10.0) grow = std::max(0.0, grow - 10.0);
            path.pipeLengths.back() += grow;
            path.totalLength += grow;
        }
        bool accepted = false;
        bool offsetChecked = false;
        switch (m_request.lengthMode) {
        case 0:
            offsetChecked = true;
            break;
        case 2: {
            // The last pipe takes up what is missing: 500 required and 320 reached gives it 180
            // more. With a pipe in the path no fit means it is too long, and it ends here; without
            // one the path may still be extended.
            const double d = m_request.requiredLength - path.totalLength;
            bool fits = false;
            if (std::fabs(d) <= tol) {
                fits = true;
            } else if (d > tol && !path.pipeLengths.empty()) {
                path.pipeLengths.back() += d;
                path.totalLength += d;
                fits = true;
            }
            if (fits) {
                offsetChecked = true;
            } else if (path.hasPipe) {
                path.valid = 0;
                return Outcome::None;
            }
            break;
        }
        case 1:
            // In this mode any pipe in the chain satisfies the length; without one the pieces
            // alone must reach it.
            accepted = (path.hasPipe || path.totalLength >= m_request.requiredLength - tol) &&
                       (m_request.offsetMode != 1 ||
                        std::fabs(path.totalOffset - m_request.requiredOffset) <= tol);
            break;
        default:
            break;
        }
        if (offsetChecked) {
            accepted = m_request.offsetMode != 1 || m_request.offsetAllowance > m_request.requiredOffset ||
                       std::fabs(path.totalOffset - m_request.requiredOffset) <= tol;
        }
        if (accepted) {
            m_best = std::min(m_best, itemCount);
            path.reached = true;
            return Outcome::Reached;
        }
    }
    // Extension further.
    const auto& items = path.items;
    // The same item twice in a row is not followed. A reversed twin is a separate item and may
    // come next.
    if (itemCount >= 2 && items[static_cast<std::size_t>(itemCount) - 2] == item) {
        dropPath(pathIndex);
        return Outcome::None;
    }
    if (m_request.lengthMode == 2 && path.totalLength > m_request.requiredLength + tol) {
        dropPath(pathIndex);
        return Outcome::None;
    }
    if (m_request.offsetMode == 1 && path.totalOffset > m_request.requiredOffset + tol) {
        dropPath(pathIndex);
        return Outcome::None;
    }
    if (itemCount > kMaxItems) {
        dropPath(pathIndex);
        return Outcome::None;
    }
    // From the third piece on, a step away from the target DN is cut: with target 100 a reducer 80
    // to 50 is dropped. The first two pieces are exempt.
    if (itemCount >= 3) {
        const double target = m_request.targetDn;
        if ((item->dnIn > item->dnOut && target > item->dnIn) || (item->dnIn < item->dnOut && target < item->dnIn)) {
            dropPath(pathIndex);
            return Outcome::None;
        }
    }
    if (m_request.lengthMode == 0) {
        // Reached before at an earlier position: by this path itself, or by another path,
        // whose continuation from there is explored (or was cut by a bound this one cannot
        // beat).
        const std::size_t last = static_cast<std::size_t>(itemCount) - 1;
        bool ownEarlier = false;
        int ownCount[nvkPipeWegSuche::kMaxItems + 2] = {};
        // The last position is the item under test and is left out.
        for (std::size_t i = 0; i < last; ++i) {
            if (items[i] == item) {
                ownEarlier = true;
                if (i < m_held[0].size()) ownCount[i] += 1;
            }
        }
        if (ownEarlier) {
            path.valid = 0;
            return Outcome::None;
        }
        const auto& held = m_held[static_cast<std::size_t>(item->index)];
        for (std::size_t i = 0; i < last && i < held.size(); ++i) {
            // Another stored path has this item at an earlier position, so the same continuation
            // takes fewer pieces there.
            if (held[i] - ownCount[i] > 0) {
                dropPath(pathIndex);
                return Outcome::None;
            }
        }
    } else if (!item->isPipe) {
        // With a length to meet, pipes may recur but other items may not.
        for (int i = 0; i + 1 < itemCount; ++i) {
            if (items[static_cast<std::size_t>(i)] == item) {
                dropPath(pathIndex);
                return Outcome::None;
            }
        }
    }
    // The item's exit becomes the entry condition of the next step. A hit found there is reported
    // as Below, so the caller still tries its other candidates.
    return extend(pathIndex, item->minPn, item->maxPn, item->dnOut, item->typeOut) ? Outcome::Below : Outcome::None;
}

bool nvkPipeWegSuche::run()
{
    m_paths.clear();
    // The empty path at index 0 is what extend grows from. The counters, the best length and the
    // number of evaluations are not reset here, so each search takes a new object.
    m_paths.push_back(std::make_unique<nvkPipeWeg>());
    const bool found = extend(0, m_request.sourceMinPn, m_request.sourcePn, m_request.sourceDn, m_request.sourceType);
    m_result = nullptr;
    if (!found) return false;
    // The first of the reached paths with the fewest items.
    for (const auto& path : m_paths) {
        if (!path || !path->valid || !path->reached) continue;
        // The strict comparison keeps the earlier path on a tie, so candidate order decides. The
        // result points into m_paths and lives no longer than this object or its next run.
        if (!m_result || path->items.size() < m_result->items.size()) m_result = path.get();
    }
    return m_result != nullptr;
}
