#include "nvkPipeWegSuche.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <map>
#include <string_view>

#include "AcDbObjectPointer.h"
#include "DatabaseSerial.h"
#include "NvkAnschlussBauteilData.h"
#include "nvkDbFlanschDataDict.h"
#include "nvkDbPipeBaseDataDict.h"
#include "nvkDbRohrDataDict.h"
#include "nvkDbUebergangDataDict.h"
#include "nvkPartsSet.h"
#include "sformat.h"

namespace {

constexpr double kDnTol = 1e-10;
// The group of the flange tables, under which the set keeps the one used last.
const std::wstring kFlangeGroup = L"Flansche";

bool rangesOverlap(double minA, double maxA, double minB, double maxB)
{
    return minA <= maxB + 1e-10 && minB <= maxA + 1e-10;
}

std::wstring itemName(const wchar_t* kind, bool reversed, double dnIn, double dnOut)
{
    return sformat(reversed ? L"R-%ls %.0f-%.0f" : L"%ls %.0f-%.0f", kind, dnIn, dnOut);
}

// A row's values before they are turned into items.
struct RowValues {
    AcDbObjectId row;
    double dn1 = 0.0, dn2 = 0.0, length = 0.0, socket1 = 0.0, socket2 = 0.0, offset = 0.0;
    int isPipe = 0;
};

bool saneDn(double dn) { return dn > 0.0 && dn < 1e300; }

// The kinds of row the chain reads, each from its own class: a transition row (length, socket
// depths, offset), else a flange row (its length, socket depth 0 at the entry and its own at
// the exit), else a pipe row (length 10, socket depths, a pipe). Rows of other classes give
// no item.
enum class RowKind { Other, Transition, Flange, Pipe };

// Which kind a row is follows from its class alone, and a table's rows are of one class:
// the class tree is asked once per class met, not for every row (a row is opened as a plain
// object and its class checked here, rather than cast on every open).
class RowKinds {
public:
    // The row as a parts row of a kind the chain reads, or null (kind Other).
    const nvkPartsDataDictRecord* of(const AcDbObject* object, RowKind& kind)
    {
        const AcRxClass* rowClass = object->isA();
        if (rowClass != m_class || !m_known) {
            m_class = rowClass;
            m_known = true;
            m_kind = RowKind::Other;
            if (!nvkPartsDataDictRecord::cast(object)) m_kind = RowKind::Other;
            else if (nvkDbUebergangDataDictRecord::cast(object)) m_kind = RowKind::Transition;
            else if (nvkDbFlanschDataDictRecord::cast(object)) m_kind = RowKind::Flange;
            else if (nvkDbRohrDataDictRecord::cast(object)) m_kind = RowKind::Pipe;
        }
        kind = m_kind;
        return m_kind == RowKind::Other ? nullptr : static_cast<const nvkPartsDataDictRecord*>(object);
    }

private:
    const AcRxClass* m_class = nullptr;
    bool m_known = false;
    RowKind m_kind = RowKind::Other;
};

// The values of an open row of a known kind.
void readRow(const nvkPartsDataDictRecord* record, RowKind kind, int levels, RowValues& v)
{
    v.dn1 = record->getDimValue1();
    v.dn2 = levels >= 2 ? record->getDimValue2() : nvkPartsDataDict::kUnset;
    switch (kind) {
    case RowKind::Transition: {
        const auto* row = static_cast<const nvkDbUebergangDataDictRecord*>(record);
        if (!saneDn(v.dn2)) v.dn2 = saneDn(row->dn2) ? row->dn2 : v.dn1;
        v.length = row->laenge;
        v.socket1 = row->muffenTiefeA;
        v.socket2 = row->muffenTiefeE;
        v.offset = row->exzentrizitaet;
        return;
    }
    case RowKind::Flange: {
        const auto* row = static_cast<const nvkDbFlanschDataDictRecord*>(record);
        if (!saneDn(v.dn2)) v.dn2 = v.dn1;
        v.length = row->flanschWert;
        v.socket1 = 0.0;
        v.socket2 = row->muffenTiefe;
        return;
    }
    case RowKind::Pipe: {
        const auto* row = static_cast<const nvkDbRohrDataDictRecord*>(record);
        if (!saneDn(v.dn2)) v.dn2 = v.dn1;
        v.length = 10.0;
        v.socket1 = row->muffenTiefeA;
        v.socket2 = row->muffenTiefeE;
        v.isPipe = 1;
        return;
    }
    case RowKind::Other:
        return;
    }
}

bool sameKey(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::max(std::fabs(a), std::fabs(b))); }

// What the items of one table take from the table.
struct TableValues {
    const wchar_t* kind = L"";
    AcDbObjectId table;
    bool isFlange = false;
    bool eccentric = false;
    int typeIn = -1, typeOut = -1;
    double minPn = 0.0, maxPn = 0.0;
};

// Numbers for the distinct DN values met (equal as numbers: -0 and 0 are one), so that the
// item lists can be put in DN order by counting rather than by comparing.
class DnNumbers {
public:
    DnNumbers() { m_values.reserve(64); }
    // The value's number; a value not met before gets the next one. A DN met before that is
    // a small whole number (most are) is answered here, inline, the rest by numberOf.
    std::uint32_t of(double dn)
    {
        if (dn >= 0.0 && dn < static_cast<double>(kDirect)) {
            const int whole = static_cast<int>(dn);
            const auto at = static_cast<std::size_t>(whole);
            if (static_cast<double>(whole) == dn && at < m_direct.size() && m_direct[at] != 0) return m_direct[at] - 1;
        }
        return numberOf(dn);
    }
    const std::vector<double>& values() const { return m_values; }

private:
    std::uint32_t numberOf(double dn)
    {
        // Most DNs are small whole numbers: those are looked up directly.
        if (dn >= 0.0 && dn < static_cast<double>(kDirect) && static_cast<double>(static_cast<int>(dn)) == dn) {
            const auto at = static_cast<std::size_t>(static_cast<int>(dn));
            // Only as large as the largest DN met needs (a list of small sizes fills little).
            if (at >= m_direct.size()) m_direct.resize(std::min(kDirect, std::max<std::size_t>(256, 2 * at + 1)));
            std::uint32_t& numberAndOne = m_direct[at];
            if (numberAndOne == 0) {
                m_values.push_back(dn);
                numberAndOne = static_cast<std::uint32_t>(m_values.size());
            }
            return numberAndOne - 1;
        }
        const std::uint64_t bits = keyBits(dn);
        if (m_slots.empty()) m_slots.assign(std::size_t(1) << (64 - m_shift), Slot{});
        std::size_t at = slotOf(bits);
        while (m_slots[at].number != kFree) {
            if (m_slots[at].bits == bits) return m_slots[at].number;
            at = (at + 1) & (m_slots.size() - 1);
        }
        const auto number = static_cast<std::uint32_t>(m_values.size());
        m_slots[at] = Slot{bits, number};
        m_values.push_back(dn);
        if (2 * ++m_hashed > m_slots.size()) grow();
        return number;
    }
    static constexpr std::uint32_t kFree = 0xffffffffu;
    static constexpr std::size_t kDirect = 4096;
    // By whole DN below kDirect, the number plus one (0: not met), so that growing it clears.
    std::vector<std::uint32_t> m_direct;
    struct Slot {
        std::uint64_t bits = 0;
        std::uint32_t number = kFree;
    };
    static std::uint64_t keyBits(double dn)
    {
        if (dn == 0.0) return 0;
        std::uint64_t bits = 0;
        std::memcpy(&bits, &dn, sizeof bits);
        return bits;
    }
    std::size_t slotOf(std::uint64_t bits) const
    {
        // The top bits of the product: DN values are mostly whole numbers, whose low bits are all 0.
        return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> m_shift);
    }
    void grow()
    {
        std::vector<Slot> old(2 * m_slots.size());
        old.swap(m_slots);
        --m_shift;
        for (const Slot& slot : old) {
            if (slot.number == kFree) continue;
            std::size_t at = slotOf(slot.bits);
            while (m_slots[at].number != kFree) at = (at + 1) & (m_slots.size() - 1);
            m_slots[at] = slot;
        }
    }
    int m_shift = 64 - 8;  // 256 slots to begin with
    std::size_t m_hashed = 0;  // values in the slots
    std::vector<Slot> m_slots;
    std::vector<double> m_values;
};

// The ranks of numbered values among themselves (all distinct), smallest first.
template <typename T>
std::vector<std::uint32_t> ranksOf(const std::vector<T>& values)
{
    std::vector<std::uint32_t> byValue(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) byValue[i] = static_cast<std::uint32_t>(i);
    std::sort(byValue.begin(), byValue.end(), [&](std::uint32_t a, std::uint32_t b) { return values[a] < values[b]; });
    std::vector<std::uint32_t> rank(values.size());
    for (std::size_t r = 0; r < byValue.size(); ++r) rank[byValue[r]] = static_cast<std::uint32_t>(r);
    return rank;
}

// Makes the items of the rows kept, table by table, each row as it comes (one item, two when
// it can be used the other way round), and numbers their DNs and types on the way.
class ItemMaker {
public:
    // `rows`: the rows of every table together, so that the list is allocated once; the
    // small lists get room for the usual counts too (a small set's list is mostly set-up).
    ItemMaker(nvkPipeSetItemsList& list, std::size_t tables, std::size_t rows) : m_list(list)
    {
        m_list.tableItems.reserve(tables);
        m_types.reserve(8);
        m_groupDn2.reserve(8);
        m_list.items.reserve(2 * rows);
        m_list.entryRank.reserve(2 * rows);
        m_exitNumber.reserve(2 * rows);
    }

    void beginTable(const TableValues& t)
    {
        const auto at = static_cast<std::uint32_t>(m_list.items.size());
        m_list.tableItems.push_back({at, at, t.table, t.isFlange});
        m_table = t;
        m_typeA = typeNumber(t.typeIn);
        m_typeE = typeNumber(t.typeOut);
        m_item.table = t.table;
        m_item.minPn = t.minPn;
        m_item.maxPn = t.maxPn;
        m_item.isFlange = t.isFlange;
        m_item.eccentric = t.eccentric;
        m_item.kind = t.kind;
    }

    std::size_t size() const { return m_list.items.size(); }
    // Takes back the items from `size` on (of the table begun last).
    void dropFrom(std::size_t size)
    {
        m_list.items.resize(size);
        m_list.entryRank.resize(size);
        m_exitNumber.resize(size);
        m_list.tableItems.back().end = static_cast<std::uint32_t>(size);
    }
    // Whether a row of a first-key group gives items: not when the group already has a row of
    // its second key (with one key level, not when it has a row at all). Notes the key kept.
    static bool keepInGroup(std::vector<double>& keptDn2, double dn2, int levels)
    {
        for (double kept : keptDn2)
            if (levels < 2 || sameKey(kept, dn2)) return false;
        keptDn2.push_back(dn2);
        return true;
    }
    std::vector<double>& groupScratch() { return m_groupDn2; }

    void add(const RowValues& v)
    {
        std::vector<nvkPipeWegItem>& items = m_list.items;
        put(v, false);
        std::uint32_t dn1 = 0, dn2 = 0;
        if (!numberable(v.dn1) || !numberable(v.dn2)) m_numbered = false;
        if (m_numbered) {
            dn1 = m_dns.of(v.dn1);
            dn2 = v.dn2 == v.dn1 ? dn1 : m_dns.of(v.dn2);
        }
        // Numbers for now, the entry's DN and type numbers in one; finish() turns them into ranks.
        m_list.entryRank.push_back(dn1 << kTypeBits | m_typeA);
        m_exitNumber.push_back(dn2);
        if (!(v.dn1 == v.dn2 && m_table.typeIn == m_table.typeOut)) {
            put(v, true);
            m_list.entryRank.push_back(dn2 << kTypeBits | m_typeE);
            m_exitNumber.push_back(dn1);
        }
        m_list.tableItems.back().end = static_cast<std::uint32_t>(items.size());
    }

    // Entries are ordered by (DN, type): one count per pair of ranks. Without numbers, or
    // with far more pairs than items, the list is ordered by comparing (applyFlangeOrder).
    void finish()
    {
        std::vector<std::uint32_t>& entryRank = m_list.entryRank;
        std::vector<std::uint32_t>& exitRank = m_exitNumber;
        const std::size_t dnCount = m_dns.values().size(), typeCount = m_types.size();
        if (!m_numbered || dnCount > (std::size_t(1) << (32 - kTypeBits)) ||
            dnCount * typeCount > 8 * m_list.items.size() + 1024) {
            entryRank.clear();
            m_list.tableItems.clear();
            return;
        }
        const std::vector<std::uint32_t> dnRank = ranksOf(m_dns.values());
        const std::vector<std::uint32_t> typeRank = ranksOf(m_types);
        const auto types = static_cast<std::uint32_t>(typeCount);
        m_list.entryRanks = static_cast<std::uint32_t>(dnCount * typeCount);
        // Numbers to ranks, and how many items each rank has: what goes where in the entries
        // depends on the order of use, but how many go under each key does not.
        std::vector<std::uint32_t>& entryStart = m_list.entryRankStart;
        entryStart.assign(static_cast<std::size_t>(m_list.entryRanks) + 1, 0);
        std::vector<std::uint32_t> exitNext(dnCount + 1, 0);
        for (std::size_t i = 0; i < entryRank.size(); ++i) {
            // Each value once into a local: the stores could alias the counts, and reading
            // them back would wait for every store before.
            const std::uint32_t entry = dnRank[entryRank[i] >> kTypeBits] * types + typeRank[entryRank[i] & kTypeMask];
            const std::uint32_t exit = dnRank[exitRank[i]];
            entryRank[i] = entry;
            exitRank[i] = exit;
            ++entryStart[entry + 1];
            ++exitNext[exit + 1];
        }
        for (std::size_t r = 1; r < entryStart.size(); ++r) entryStart[r] += entryStart[r - 1];
        for (std::size_t r = 1; r < exitNext.size(); ++r) exitNext[r] += exitNext[r - 1];
        // The values of the ranks: every item of a rank has exactly these.
        std::vector<double> dnOfRank(dnCount);
        for (std::size_t n = 0; n < dnCount; ++n) dnOfRank[dnRank[n]] = m_dns.values()[n];
        std::vector<int> typeOfRank(typeCount);
        for (std::size_t n = 0; n < typeCount; ++n) typeOfRank[typeRank[n]] = m_types[n];
        // The keys in use and where their entries start; distinct ranks have distinct keys
        // (no -0 and no NaN among them). Entry rank r is DN rank r / types, type rank r % types.
        std::size_t inUse = 0;
        for (std::uint32_t r = 0; r < m_list.entryRanks; ++r) inUse += entryStart[r] != entryStart[r + 1] ? 1 : 0;
        m_list.entryKeys.clear();
        m_list.entryStarts.clear();
        m_list.entryKeys.reserve(inUse);
        m_list.entryStarts.reserve(inUse + 1);
        for (std::uint32_t r = 0; r < m_list.entryRanks; ++r) {
            if (entryStart[r] == entryStart[r + 1]) continue;
            m_list.entryKeys.push_back({dnOfRank[r / types], typeOfRank[r % types]});
            m_list.entryStarts.push_back(entryStart[r]);
        }
        m_list.entryStarts.push_back(entryStart.back());
        // The exits by DN in build order within one DN: the order of use does not move them.
        const nvkPipeWegItem* first = m_list.items.data();
        m_list.exits.resize(exitRank.size());
        for (std::size_t i = 0; i < exitRank.size(); ++i) {
            const std::uint32_t exit = exitRank[i];
            m_list.exits[exitNext[exit]++] = {dnOfRank[exit], first + i};
        }
    }

private:
    // A DN that is no number has no rank; a -0 is left to the comparison too, as its entries
    // keep their own zero.
    static bool numberable(double dn) { return !std::isnan(dn) && !(dn == 0.0 && std::signbit(dn)); }
    // A set has a handful of connection types; one with more than fit beside a DN number
    // is put in order by comparing.
    static constexpr unsigned kTypeBits = 4;
    static constexpr std::uint32_t kTypeMask = (1u << kTypeBits) - 1;
    std::uint32_t typeNumber(int type)
    {
        const auto at = std::find(m_types.begin(), m_types.end(), type);
        if (at != m_types.end()) return static_cast<std::uint32_t>(at - m_types.begin());
        m_types.push_back(type);
        if (m_types.size() > kTypeMask + 1) m_numbered = false;
        return static_cast<std::uint32_t>(m_types.size() - 1) & kTypeMask;
    }

    // One item of the row, the other way round when `reversed`: a copy of the table's item
    // with the row's values written into it where it lies. The row's values go straight to
    // the list: an item put together on the side and copied in is read back right after its
    // fields were written, and that read waits for the writes.
    void put(const RowValues& v, bool reversed)
    {
        std::vector<nvkPipeWegItem>& items = m_list.items;
        const int index = static_cast<int>(items.size());
        nvkPipeWegItem& item = items.emplace_back(m_item);
        item.row = v.row;
        item.index = index;
        item.length = v.length;
        item.offset = v.offset;
        item.isPipe = v.isPipe;
        item.reversed = reversed ? 1 : 0;
        item.dnIn = reversed ? v.dn2 : v.dn1;
        item.dnOut = reversed ? v.dn1 : v.dn2;
        item.typeIn = reversed ? m_table.typeOut : m_table.typeIn;
        item.typeOut = reversed ? m_table.typeIn : m_table.typeOut;
        item.socketIn = reversed ? v.socket2 : v.socket1;
        item.socketOut = reversed ? v.socket1 : v.socket2;
    }

    nvkPipeSetItemsList& m_list;
    TableValues m_table;
    // The fields every item of the current table shares; the rest is the row's.
    nvkPipeWegItem m_item;
    DnNumbers m_dns;
    std::vector<int> m_types;
    std::uint32_t m_typeA = 0, m_typeE = 0;
    std::vector<std::uint32_t> m_exitNumber;  // per item the number, then the rank, of its exit DN
    std::vector<double> m_groupDn2;        // the second keys kept in the current first-key group
    bool m_numbered = true;               // no DN is not a number
};

// What the rows of a table give: rows of a key (pair) seen before give no second item, as a
// look-up by keys finds the first row only.
struct TableRows {
    int levels = 0;
    int count = 0;
};

// One row opened for read and its values, when it is a row of a kind the chain reads.
bool openRow(const nvkDbPipeBaseDataDict& table, int i, RowKinds& kinds, int levels, RowValues& v)
{
    AcDbObjectPointer<AcDbObject> object(table.recordIdAt(i), AcDb::kForRead);
    if (object.openStatus() != Acad::eOk) return false;
    RowKind rowKind = RowKind::Other;
    const nvkPartsDataDictRecord* record = kinds.of(object.object(), rowKind);
    if (!record) return false;
    v = RowValues{};
    v.row = object->objectId();
    readRow(record, rowKind, levels, v);
    return true;
}

// The items of a table whose rows are not sorted by first key: the rows are taken by first
// key in the order the keys first occur, then by second key in row order. `rows` is working
// storage.
void readUnsortedTable(ItemMaker& maker, RowKinds& kinds, std::vector<RowValues>& rows,
                       const nvkDbPipeBaseDataDict& table, const TableRows& t)
{
    rows.clear();
    rows.reserve(static_cast<std::size_t>(std::max(t.count, 0)));
    RowValues v;
    for (int i = 0; i < t.count; ++i)
        if (openRow(table, i, kinds, t.levels, v)) rows.push_back(v);
    std::vector<std::vector<std::size_t>> groups;
    std::map<double, std::size_t> groupOf;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto found = groupOf.find(rows[i].dn1);
        if (found == groupOf.end()) {
            found = groupOf.emplace(rows[i].dn1, groups.size()).first;
            groups.emplace_back();
        }
        groups[found->second].push_back(i);
    }
    std::vector<double> keptDn2;
    for (const std::vector<std::size_t>& group : groups) {
        keptDn2.clear();
        for (std::size_t i : group) {
            if (!maker.keepInGroup(keptDn2, rows[i].dn2, t.levels)) continue;
            maker.add(rows[i]);
        }
    }
}

// The rows of one table, each opened once, and their items. `rows` is working storage.
void readTable(ItemMaker& maker, RowKinds& kinds, std::vector<RowValues>& rows, const wchar_t* kind,
               AcDbObjectId tableId, bool isFlange, bool eccentric)
{
    AcDbObjectPointer<nvkDbPipeBaseDataDict> table(tableId, AcDb::kForRead);
    if (table.openStatus() != Acad::eOk) return;
    // A hose table is no source of straight pieces.
    if (table->isSchlauchSystem()) return;
    TableValues t;
    t.kind = kind;
    t.table = tableId;
    t.isFlange = isFlange;
    t.eccentric = eccentric;
    t.typeIn = table->getVerbindungstypAt(0);
    t.typeOut = table->getVerbindungstypAt(1);
    t.minPn = table->minPressure();
    // A table without a maximum serves every pressure.
    t.maxPn = table->maxPressure() > 0.0 ? table->maxPressure() : DBL_MAX;
    TableRows r;
    r.levels = table->getLeveldataCount();
    r.count = table->numRecords();
    maker.beginTable(t);
    // Catalogue tables keep their rows sorted by first key: then the rows of one first key
    // follow each other, the order of first occurrence is the row order, and each row's items
    // are made as it is read. A row out of that order sends the table to the general way.
    const std::size_t tableStart = maker.size();
    std::vector<double>& keptDn2 = maker.groupScratch();
    keptDn2.clear();
    RowValues v;
    bool any = false;
    double previous = 0.0;
    for (int i = 0; i < r.count; ++i) {
        if (!openRow(*table.object(), i, kinds, r.levels, v)) continue;
        if (any && !(previous <= v.dn1)) {
            maker.dropFrom(tableStart);
            readUnsortedTable(maker, kinds, rows, *table.object(), r);
            return;
        }
        if (!any || !sameKey(v.dn1, previous)) keptDn2.clear();
        any = true;
        previous = v.dn1;
        if (maker.keepInGroup(keptDn2, v.dn2, r.levels)) maker.add(v);
    }
}

// The list of the first set, and that set's last-used flange table, read while the set is
// open anyway.
std::unique_ptr<nvkPipeSetItemsList> buildList(AcDbObjectId set1, AcDbObjectId set2, double pressure,
                                               bool eccentricPreferred, AcDbObjectId& lastUsedFlangeTable)
{
    struct GroupTables {
        const wchar_t* kind;
        std::vector<AcDbObjectId> tables;
        bool isFlange;
    };
    std::vector<GroupTables> groups;
    groups.reserve(4);
    std::vector<std::pair<AcDbObjectId, bool>> reducerTables;  // table, eccentric
    // The rows of all tables together, for the list's size.
    std::size_t rowCount = 0;
    {
        AcDbObjectPointer<nvkPartsSet> set(set1, AcDb::kForRead);
        if (set.openStatus() != Acad::eOk) return nullptr;
        lastUsedFlangeTable = set->getLruDictFor(kFlangeGroup);
        // The tables of each group that serve the pressure, in the set's order, as the set's
        // group query gives them; every table is opened once for all groups, not once per group.
        enum { kPipes, kGaskets, kFlanges, kReducers, kNipples, kGroups };
        const std::wstring_view groupNames[kGroups] = {L"Rohre", L"Flanschdichtungen", L"Flansche", L"Reduzierungen",
                                                       L"Schraubuebergaenge"};
        std::vector<AcDbObjectId> tablesOf[kGroups];
        for (AcDbObjectId id : set->allDataDictIds()) {
            AcDbObjectPointer<nvkPartsDataDict> table(id, AcDb::kForRead);
            if (table.openStatus() != Acad::eOk) continue;
            const std::wstring group = table->getGroupName();
            for (int g = 0; g < kGroups; ++g) {
                if (group != groupNames[g]) continue;
                if (table->servesPressure(pressure)) {
                    tablesOf[g].push_back(id);
                    rowCount += static_cast<std::size_t>(std::max(table->numRecords(), 0));
                }
                break;
            }
        }
        groups.push_back({L"Rohr", std::move(tablesOf[kPipes]), false});
        groups.push_back({L"Dichtung", std::move(tablesOf[kGaskets]), false});
        groups.push_back({L"Flansch", std::move(tablesOf[kFlanges]), true});
        // Reducers by table kind: eccentric ones first when they are preferred, else last.
        const std::vector<AcDbObjectId>& reducers = tablesOf[kReducers];
        const wchar_t* kinds[3] = {L"Reduzierung rawData V1", L"Reduzierung rotbody V1", L"ExzReduzierung rawData V1"};
        if (eccentricPreferred) {
            kinds[0] = L"ExzReduzierung rawData V1";
            kinds[1] = L"Reduzierung rawData V1";
            kinds[2] = L"Reduzierung rotbody V1";
        }
        std::vector<std::pair<AcDbObjectId, std::wstring>> kindOf;
        for (AcDbObjectId id : reducers) {
            AcDbObjectPointer<nvkDbUebergangDataDict> table(id, AcDb::kForRead);
            if (table.openStatus() != Acad::eOk) continue;
            std::wstring kind = table->tableKind();
            // A table read back from a drawing has no kind name; its reducer kind tells.
            if (kind.empty())
                kind = table->getUebergangArt() == nvkDbUebergangDataDict::kExzentrisch ? L"ExzReduzierung rawData V1"
                                                                                        : L"Reduzierung rawData V1";
            kindOf.emplace_back(id, kind);
        }
        for (const wchar_t* kind : kinds) {
            for (const auto& entry : kindOf) {
                if (entry.second == kind)
                    reducerTables.emplace_back(entry.first, entry.second == L"ExzReduzierung rawData V1");
            }
        }
        groups.push_back({L"Übergang", std::move(tablesOf[kNipples]), false});
    }
    auto list = std::make_unique<nvkPipeSetItemsList>();
    list->partsSet1 = set1;
    list->partsSet2 = set2;
    list->pressure = pressure;
    list->eccentricPreferred = eccentricPreferred;
    std::size_t tableCount = reducerTables.size();
    for (const GroupTables& group : groups) tableCount += group.tables.size();
    ItemMaker maker(*list, tableCount, rowCount);
    RowKinds kinds;
    std::vector<RowValues> rows;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        if (g == 3) {
            for (const auto& reducer : reducerTables)
                readTable(maker, kinds, rows, eccentricPreferred ? L"ReduE" : L"ReduK", reducer.first, false,
                          reducer.second);
        }
        for (AcDbObjectId table : groups[g].tables)
            readTable(maker, kinds, rows, groups[g].kind, table, groups[g].isFlange, false);
    }
    maker.finish();
    return list;
}

}  // namespace

// --- Item lists ---

// Calls `f` with each item in the order of use for that last-used flange table.
template <typename F>
void nvkPipeSetItemsList::visitOrderOfUse(AcDbObjectId lastUsedFlangeTable, F&& f) const
{
    if (!tableItems.empty()) {
        // From the tables' item ranges: the first flange item is the first item of the first
        // flange table with items.
        const TableItems* firstFlange = nullptr;
        for (const TableItems& t : tableItems) {
            if (t.isFlange && t.begin < t.end) {
                firstFlange = &t;
                break;
            }
        }
        const bool move = firstFlange && !lastUsedFlangeTable.isNull() && firstFlange->table != lastUsedFlangeTable;
        auto moved = [&](const TableItems& t) { return move && t.isFlange && t.table == lastUsedFlangeTable; };
        auto visit = [&](const TableItems& t) {
            for (std::uint32_t i = t.begin; i < t.end; ++i) f(&items[i]);
        };
        for (const TableItems& t : tableItems) {
            if (&t == firstFlange && move) {
                for (const TableItems& u : tableItems)
                    if (moved(u)) visit(u);
            }
            if (!moved(t)) visit(t);
        }
        return;
    }
    std::size_t firstFlange = items.size();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].isFlange) {
            firstFlange = i;
            break;
        }
    }
    const bool move = firstFlange < items.size() && !lastUsedFlangeTable.isNull() &&
                      items[firstFlange].table != lastUsedFlangeTable;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (move && i == firstFlange) {
            for (std::size_t j = firstFlange; j < items.size(); ++j) {
                if (items[j].isFlange && items[j].table == lastUsedFlangeTable) f(&items[j]);
            }
        }
        if (move && items[i].isFlange && items[i].table == lastUsedFlangeTable) continue;
        f(&items[i]);
    }
}

std::vector<const nvkPipeWegItem*> nvkPipeSetItemsList::orderOfUse() const
{
    std::vector<const nvkPipeWegItem*> order;
    order.reserve(items.size());
    visitOrderOfUse(orderedForFlangeTable, [&](const nvkPipeWegItem* item) { order.push_back(item); });
    return order;
}

void nvkPipeSetItemsList::applyFlangeOrder(AcDbObjectId lastUsedFlangeTable)
{
    if (ordered && orderedForFlangeTable == lastUsedFlangeTable) return;
    const bool ranked = entryRank.size() == items.size() && !items.empty() &&
                        entryRankStart.size() == static_cast<std::size_t>(entryRanks) + 1;
    if (ranked) {
        // By counting: the ranks order the keys as the comparison does, and items of equal
        // keys keep their order. The items themselves are not read again; the keys in use and
        // the exits were set when the list was built.
        std::vector<std::uint32_t> next(entryRankStart.begin(), entryRankStart.end() - 1);
        const nvkPipeWegItem* first = items.data();
        entries.resize(items.size());
        visitOrderOfUse(lastUsedFlangeTable, [&](const nvkPipeWegItem* item) {
            const std::uint32_t rank = entryRank[static_cast<std::size_t>(item - first)];
            entries[next[rank]++] = item;
        });
    } else {
        entries.clear();
        entries.reserve(items.size());
        visitOrderOfUse(lastUsedFlangeTable, [&](const nvkPipeWegItem* item) { entries.push_back(item); });
        auto keyOf = [](const nvkPipeWegItem* item) { return EntryKey{item->dnIn, item->typeIn}; };
        std::stable_sort(entries.begin(), entries.end(),
                         [&](const nvkPipeWegItem* a, const nvkPipeWegItem* b) { return keyOf(a) < keyOf(b); });
        exits.clear();
        exits.reserve(items.size());
        for (const nvkPipeWegItem& item : items) {
            if (!std::isnan(item.dnOut)) exits.push_back({item.dnOut, &item});
        }
        std::stable_sort(exits.begin(), exits.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        entryKeys.clear();
        entryStarts.clear();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (i > 0 && keyOf(entries[i]) == keyOf(entries[i - 1])) continue;
            entryKeys.push_back(keyOf(entries[i]));
            entryStarts.push_back(static_cast<std::uint32_t>(i));
        }
        entryStarts.push_back(static_cast<std::uint32_t>(entries.size()));
    }
    orderedForFlangeTable = lastUsedFlangeTable;
    ordered = true;
}

std::pair<const nvkPipeWegItem* const*, const nvkPipeWegItem* const*> nvkPipeSetItemsList::entering(double dn, int type) const
{
    const EntryKey key{dn, type};
    const auto at = std::lower_bound(entryKeys.begin(), entryKeys.end(), key);
    if (at == entryKeys.end() || !(*at == key)) return {entries.data(), entries.data()};
    const std::size_t k = static_cast<std::size_t>(at - entryKeys.begin());
    return {entries.data() + entryStarts[k], entries.data() + entryStarts[k + 1]};
}

std::wstring nvkPipeWegItem::label() const { return itemName(kind, reversed != 0, dnIn, dnOut); }

std::vector<std::unique_ptr<nvkPipeSetItemsList>>& nvkPipeWegCache()
{
    static std::vector<std::unique_ptr<nvkPipeSetItemsList>> cache;
    return cache;
}

nvkPipeSetItemsList* nvkPipeWegItemsFor(AcDbObjectId partsSet1, AcDbObjectId partsSet2, double pressure,
                                        bool eccentricPreferred)
{
    auto& cache = nvkPipeWegCache();
    // Lists of drawings that are gone are dropped: their ids may name other sets now.
    cache.erase(std::remove_if(cache.begin(), cache.end(),
                               [](const auto& cached) { return !arxDatabaseSerialAlive(cached->drawing); }),
                cache.end());
    const std::uint64_t drawing = arxDatabaseSerial(partsSet1.database());
    nvkPipeSetItemsList* list = nullptr;
    for (auto& cached : cache) {
        if (cached->drawing == drawing && cached->partsSet1 == partsSet1 && cached->partsSet2 == partsSet2 &&
            cached->pressure == pressure && cached->eccentricPreferred == eccentricPreferred) {
            list = cached.get();
            break;
        }
    }
    AcDbObjectId lastUsed;
    if (!list) {
        std::unique_ptr<nvkPipeSetItemsList> built =
            buildList(partsSet1, partsSet2, pressure, eccentricPreferred, lastUsed);
        if (!built) return nullptr;
        built->drawing = drawing;
        list = built.get();
        cache.insert(cache.begin(), std::move(built));
    } else {
        AcDbObjectPointer<nvkPartsSet> set(partsSet1, AcDb::kForRead);
        if (set.openStatus() == Acad::eOk) lastUsed = set->getLruDictFor(kFlangeGroup);
    }
    list->applyFlangeOrder(lastUsed);
    return list;
}

// --- Connection rules ---

std::vector<int> nvkChainPartnerTypes(int type)
{
    if (type == kVerbindungUnbekannt) return {};
    std::vector<int> partners = NvkAnschlussBauteilData::getGueltigeVerbindungenFor(type);
    if (partners.empty()) partners.push_back(type);
    return partners;
}

bool nvkChainSameTypesFit(int type)
{
    // A type whose registered partners leave itself out (a plain pipe end, whose partner is
    // the press socket) does not join its own kind: two plain ends need a fitting between.
    const std::vector<int> partners = NvkAnschlussBauteilData::getGueltigeVerbindungenFor(type);
    return partners.empty() || std::find(partners.begin(), partners.end(), type) != partners.end();
}

bool nvkChainTypesFit(int own, int other)
{
    if (own == kVerbindungUnbekannt || other == kVerbindungUnbekannt) return false;
    if (own == other) return NvkAnschlussBauteilData::fitsVerbindungstyp(own, other) && nvkChainSameTypesFit(own);
    if (NvkAnschlussBauteilData::fitsVerbindungstyp(own, other)) return true;
    for (int partner : NvkAnschlussBauteilData::getGueltigeVerbindungenFor(own)) {
        if (partner == other) return true;
    }
    for (int partner : NvkAnschlussBauteilData::getGueltigeVerbindungenFor(other)) {
        if (partner == own) return true;
    }
    return false;
}

bool nvkChainTypeIsPnDependent(int type)
{
    return type == kVerbindungFlansch || type == kVerbindungVierkantFlansch;
}

// --- The search ---

nvkPipeWegSuche::nvkPipeWegSuche(const nvkPipeSetItemsList& items, const nvkPipeWegRequest& request)
    : m_list(items),
      m_request(request),
      m_ownScratch(items.scratch.inUse ? std::make_unique<nvkPipeWegScratch>() : nullptr),
      m_scratch(m_ownScratch ? *m_ownScratch : items.scratch),
      m_paths(m_scratch.paths),
      m_held(items.held),
      m_touched(m_scratch.touched)
{
    m_scratch.inUse = true;
    m_search = ++m_scratch.searches;
    m_paths.clear();
    m_touched.clear();
    if (m_held.size() != items.items.size()) m_held.assign(items.items.size(), std::array<int, 13>{});
}

nvkPipeWegSuche::~nvkPipeWegSuche()
{
    for (int index : m_touched) m_held[static_cast<std::size_t>(index)].fill(0);
    m_scratch.inUse = false;
}

[[gnu::always_inline]] inline void nvkPipeWegSuche::hold(const nvkPipeWegItem* item, std::size_t position, int delta)
{
    if (position >= 12) return;
    auto& held = m_held[static_cast<std::size_t>(item->index)];
    if (!held[12]) {
        held[12] = 1;
        m_touched.push_back(item->index);
    }
    held[position] += delta;
}

inline void nvkPipeWegSuche::count(const nvkPipeWeg& path, int delta)
{
    for (std::size_t i = 0; i < path.items.size(); ++i) hold(path.items[i], i, delta);
}

inline void nvkPipeWegSuche::addItem(nvkPipeWeg& path, const nvkPipeWegItem* item, bool held)
{
    path.valid = 1;
    if (!path.items.empty() && item->socketIn > 1e-10 && path.items.back()->isPipe && !path.pipeLengths.empty()) {
        path.pipeLengths.back() += item->socketIn;
        path.totalLength += item->socketIn;
    }
    double length = item->length;
    if (item->isPipe) {
        const double before = path.items.empty() ? m_request.sourceSocket : path.items.back()->socketOut;
        length = std::max(item->length, before);
        path.pipeLengths.push_back(length);
        path.hasPipe = 1;
    }
    if (!held) hold(item, path.items.size(), +1);
    path.items.push_back(item);
    path.totalLength += length;
    path.totalOffset += item->offset;
}

inline void nvkPipeWegSuche::dropPath(std::size_t path)
{
    if (!m_paths[path].alive) return;
    count(m_paths[path], -1);
    m_paths[path].alive = false;
}

inline const std::vector<int>& nvkPipeWegSuche::partners(int type)
{
    auto& known = m_scratch.partners;
    for (std::size_t i = 0; i < m_partnerCount; ++i) {
        if (known[i].first == type) return known[i].second;
    }
    // Looked up afresh by every search: types may be registered between two searches.
    if (m_partnerCount == known.size()) known.emplace_back();
    auto& entry = known[m_partnerCount++];
    entry.first = type;
    const std::vector<int> fresh = nvkChainPartnerTypes(type);
    entry.second.assign(fresh.begin(), fresh.end());
    return entry.second;
}

inline bool nvkPipeWegSuche::fitsTargetType(int type)
{
    for (std::size_t i = 0; i < m_targetFitCount; ++i) {
        if (m_targetFits[i].first == type) return m_targetFits[i].second;
    }
    // nvkChainTypesFit, answered from the partner lists this search keeps anyway for unequal
    // types; equal types fit when the type joins its own kind.
    const int target = m_request.targetType;
    auto lists = [](const std::vector<int>& partnerTypes, int other) {
        return std::find(partnerTypes.begin(), partnerTypes.end(), other) != partnerTypes.end();
    };
    bool fits = false;
    if (type != kVerbindungUnbekannt && target != kVerbindungUnbekannt) {
        if (type == target)
            fits = NvkAnschlussBauteilData::fitsVerbindungstyp(type, target) && nvkChainSameTypesFit(type);
        else
            fits = NvkAnschlussBauteilData::fitsVerbindungstyp(type, target) || lists(partners(type), target) ||
                   lists(partners(target), type);
    }
    if (m_targetFitCount < m_targetFits.size()) m_targetFits[m_targetFitCount++] = {type, fits};
    return fits;
}

inline void nvkPipeWegSuche::candidates(double minPn, double maxPn, double dn, int type,
                                 std::vector<const nvkPipeWegItem*>& found, bool sorted)
{
    found.clear();
    const bool ownPnDependent = nvkChainTypeIsPnDependent(type);
    for (int partner : partners(type)) {
        const auto range = m_list.entering(dn, partner);
        const bool checkPn = ownPnDependent && nvkChainTypeIsPnDependent(partner);
        for (auto* entry = range.first; entry != range.second; ++entry) {
            const nvkPipeWegItem* item = *entry;
            if (checkPn && !rangesOverlap(item->minPn, item->maxPn, minPn, maxPn)) continue;
            found.push_back(item);
        }
    }
    if (sorted) sortByTargetDistance(found);
}

void nvkPipeWegSuche::sortByTargetDistance(std::vector<const nvkPipeWegItem*>& found)
{
    // Nearest exit size to the target first; an exchange sort, as the order of equally near
    // items is part of the result. Candidates already in order (often) are left as they are.
    const double target = m_request.targetDn;
    const std::size_t n = found.size();
    auto& memo = m_scratch.sortedBefore;
    for (const nvkPipeWegScratch::SortedCandidates& before : memo) {
        if (before.targetDn == target && before.unsorted.size() == n &&
            std::equal(found.begin(), found.end(), before.unsorted.begin())) {
            std::copy(before.sorted.begin(), before.sorted.end(), found.begin());
            return;
        }
    }
    std::vector<double>& distance = m_scratch.distance;
    distance.resize(found.size());
    bool inOrder = true;
    for (std::size_t i = 0; i < found.size(); ++i) {
        distance[i] = std::fabs(found[i]->dnOut - target);
        if (i > 0 && distance[i] < distance[i - 1]) inOrder = false;
    }
    if (inOrder) return;
    constexpr std::size_t kSortedKept = 8;
    if (memo.size() < kSortedKept) {
        memo.emplace_back();
        m_scratch.nextSorted = memo.size() - 1;
    }
    nvkPipeWegScratch::SortedCandidates& kept = memo[m_scratch.nextSorted];
    m_scratch.nextSorted = (m_scratch.nextSorted + 1) % kSortedKept;
    kept.targetDn = target;
    kept.unsorted.assign(found.begin(), found.end());
    // The place being filled is kept in registers while the rest is scanned; the exchanges
    // are selects rather than branches (the outcome of each comparison is hard to predict).
    double* keys = distance.data();
    const nvkPipeWegItem** items = found.data();
    for (std::size_t i = 0; i < n; ++i) {
        double nearest = keys[i];
        const nvkPipeWegItem* item = items[i];
        for (std::size_t j = i + 1; j < n; ++j) {
            const double key = keys[j];
            const nvkPipeWegItem* other = items[j];
            const bool nearer = key < nearest;
            keys[j] = nearer ? nearest : key;
            items[j] = nearer ? item : other;
            nearest = nearer ? key : nearest;
            item = nearer ? other : item;
        }
        keys[i] = nearest;
        items[i] = item;
    }
    kept.sorted.assign(found.begin(), found.end());
}

inline bool nvkPipeWegSuche::candidatesMetBefore(double minPn, double maxPn, double dn, int type,
                                                 std::vector<const nvkPipeWegItem*>& found)
{
    // The pressure range only filters candidates of a flange face.
    if (!nvkChainTypeIsPnDependent(type)) minPn = maxPn = 0.0;
    for (const nvkPipeWegScratch::ConnectionCandidates& met : m_scratch.connections) {
        if (met.search == m_search && met.dn == dn && met.type == type && met.minPn == minPn && met.maxPn == maxPn) {
            found.assign(met.sorted.begin(), met.sorted.end());
            return true;
        }
    }
    return false;
}

inline void nvkPipeWegSuche::keepCandidates(double minPn, double maxPn, double dn, int type,
                                            const std::vector<const nvkPipeWegItem*>& found)
{
    if (!nvkChainTypeIsPnDependent(type)) minPn = maxPn = 0.0;
    constexpr std::size_t kKept = 8;
    auto& kept = m_scratch.connections;
    std::size_t at = m_scratch.nextConnection;
    if (kept.size() < kKept) {
        kept.emplace_back();
        at = kept.size() - 1;
    }
    m_scratch.nextConnection = (at + 1) % kKept;
    nvkPipeWegScratch::ConnectionCandidates& entry = kept[at];
    entry.search = m_search;
    entry.dn = dn;
    entry.type = type;
    entry.minPn = minPn;
    entry.maxPn = maxPn;
    entry.sorted.assign(found.begin(), found.end());
}

inline bool nvkPipeWegSuche::reachesTarget(const nvkPipeWegItem* item)
{
    if (std::fabs(item->dnOut - m_request.targetDn) > kDnTol) return false;
    if (!fitsTargetType(item->typeOut)) return false;
    if (m_request.targetPnDependent && nvkChainTypeIsPnDependent(item->typeOut) &&
        !rangesOverlap(item->minPn, item->maxPn, m_request.targetMinPn, m_request.targetPn))
        return false;
    return true;
}

bool nvkPipeWegSuche::anyItemReachesTarget()
{
    // The exit DNs a little beyond the tolerance either way; each item there is then asked
    // exactly as the breadth-first pass would ask it.
    const double target = m_request.targetDn;
    const double low = target - 2 * kDnTol, high = target + 2 * kDnTol;
    const auto& exits = m_list.exits;
    auto at = std::lower_bound(exits.begin(), exits.end(), low,
                               [](const auto& exit, double dn) { return exit.first < dn; });
    for (; at != exits.end() && at->first <= high; ++at) {
        if (reachesTarget(at->second)) return true;
    }
    return false;
}

int nvkPipeWegSuche::lowerBound()
{
    std::vector<std::uint32_t>& seen = m_scratch.seen;
    if (seen.size() != m_list.items.size()) {
        seen.assign(m_list.items.size(), 0);
        m_scratch.pass = 0;
    }
    if (++m_scratch.pass == 0) {
        std::fill(seen.begin(), seen.end(), 0);
        m_scratch.pass = 1;
    }
    const std::uint32_t pass = m_scratch.pass;
    std::vector<const nvkPipeWegItem*>& layer = m_scratch.layer;
    std::vector<const nvkPipeWegItem*>& next = m_scratch.next;
    std::vector<const nvkPipeWegItem*>& found = m_scratch.expanded;
    layer.clear();
    next.clear();
    const double target = m_request.targetDn;
    auto expand = [&](double minPn, double maxPn, double dn, int type, int position) {
        candidates(minPn, maxPn, dn, type, found, false);
        for (const nvkPipeWegItem* item : found) {
            std::uint32_t& mark = seen[static_cast<std::size_t>(item->index)];
            if (mark == pass) continue;
            // From the third item on every size change leads towards the target.
            if (position >= 3 && ((item->dnIn > item->dnOut && target > item->dnIn) ||
                                  (item->dnIn < item->dnOut && target < item->dnIn)))
                continue;
            mark = pass;
            next.push_back(item);
        }
    };
    expand(m_request.sourceMinPn, m_request.sourcePn, m_request.sourceDn, m_request.sourceType, 1);
    // The source's candidates are the depth-first search's first ones too.
    m_scratch.found[0] = found;
    m_rootCandidates = true;
    for (int depth = 1; !next.empty(); ++depth) {
        layer.swap(next);
        next.clear();
        for (const nvkPipeWegItem* item : layer) {
            if (reachesTarget(item)) return depth;
        }
        for (const nvkPipeWegItem* item : layer) expand(item->minPn, item->maxPn, item->dnOut, item->typeOut, depth + 1);
    }
    return 0;
}

bool nvkPipeWegSuche::extend(std::size_t pathIndex, double minPn, double maxPn, double dn, int type)
{
    if (m_evaluations > kMaxEvaluations) {
        m_capHit = true;
        m_paths[pathIndex].valid = 0;
        return false;
    }
    // One candidate list per level: the deeper levels this one leads to use their own.
    const std::size_t depth = m_paths[pathIndex].items.size();
    std::vector<const nvkPipeWegItem*>& found = m_scratch.found[depth];
    if (depth == 0 && m_rootCandidates) {
        sortByTargetDistance(found);
        keepCandidates(minPn, maxPn, dn, type, found);
    } else if (!candidatesMetBefore(minPn, maxPn, dn, type, found)) {
        candidates(minPn, maxPn, dn, type, found, true);
        keepCandidates(minPn, maxPn, dn, type, found);
    }
    if (found.empty()) {
        m_paths[pathIndex].valid = 0;
        return false;
    }
    // The first candidate goes onto the path itself, each other one onto a copy of the path
    // as it stands now. A copy is made only when its turn comes (most searches end before),
    // but it holds its items from now on, as the searches of the candidates before it must
    // see them held. Which path comes first in the list does not matter: every path that
    // reaches the target is shorter than the ones before it.
    const int copies = static_cast<int>(found.size()) - 1;
    nvkPipeWeg saved;
    if (copies > 0) {
        saved = m_paths[pathIndex];
        saved.reached = false;
        for (std::size_t i = 0; i < depth; ++i) hold(saved.items[i], i, copies);
        for (std::size_t i = 1; i < found.size(); ++i) hold(found[i], depth, +1);
    }
    addItem(m_paths[pathIndex], found[0], false);
    bool below = false;
    for (std::size_t i = 0; i < found.size(); ++i) {
        std::size_t extended = pathIndex;
        if (i > 0) {
            extended = m_paths.size();
            m_paths.push_back(saved);
            addItem(m_paths.back(), found[i], true);
        }
        const Outcome outcome = evaluate(extended, found[i]);
        if (outcome == Outcome::Reached || m_done) return true;
        if (outcome == Outcome::Below) below = true;
    }
    return below;
}

inline nvkPipeWegSuche::Arrival nvkPipeWegSuche::arriveAtTarget(nvkPipeWeg& path, const nvkPipeWegItem* item)
{
    const double tol = m_request.tol;
    if (item->isPipe && !path.pipeLengths.empty()) {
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
        const double d = m_request.requiredLength - path.totalLength;
        bool fits = false;
        if (std::fabs(d) <= tol) {
            // Within the tolerance the chain fits, but its last pipe still takes up the rest,
            // shorter or longer: the chain's free end must lie on the target port to be joined
            // to it. Fittings alone cannot be cut; they keep the gap the tolerance allows.
            if (!path.pipeLengths.empty() && path.pipeLengths.back() + d > 0.0) {
                path.pipeLengths.back() += d;
                path.totalLength += d;
            }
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
            return Arrival::Invalid;
        }
        break;
    }
    case 1:
        accepted = (path.hasPipe || path.totalLength >= m_request.requiredLength - tol) &&
                   (m_request.offsetMode != 1 || std::fabs(path.totalOffset - m_request.requiredOffset) <= tol);
        break;
    default:
        break;
    }
    if (offsetChecked) {
        accepted = m_request.offsetMode != 1 || m_request.offsetAllowance > m_request.requiredOffset ||
                   std::fabs(path.totalOffset - m_request.requiredOffset) <= tol;
    }
    return accepted ? Arrival::Accepted : Arrival::GoOn;
}

inline bool nvkPipeWegSuche::mayGoOn(std::size_t pathIndex, const nvkPipeWegItem* item)
{
    nvkPipeWeg& path = m_paths[pathIndex];
    const int itemCount = static_cast<int>(path.items.size());
    const double tol = m_request.tol;
    const auto& items = path.items;
    if (itemCount >= 2 && items[static_cast<std::size_t>(itemCount) - 2] == item) {
        dropPath(pathIndex);
        return false;
    }
    if (m_request.lengthMode == 2 && path.totalLength > m_request.requiredLength + tol) {
        dropPath(pathIndex);
        return false;
    }
    if (m_request.offsetMode == 1 && path.totalOffset > m_request.requiredOffset + tol) {
        dropPath(pathIndex);
        return false;
    }
    if (itemCount > kMaxItems) {
        dropPath(pathIndex);
        return false;
    }
    if (itemCount >= 3) {
        const double target = m_request.targetDn;
        if ((item->dnIn > item->dnOut && target > item->dnIn) || (item->dnIn < item->dnOut && target < item->dnIn)) {
            dropPath(pathIndex);
            return false;
        }
    }
    if (m_request.lengthMode == 0) {
        // Reached before at an earlier position: by this path itself, or by another path,
        // whose continuation from there is explored (or was cut by a bound this one cannot
        // beat).
        const std::size_t last = static_cast<std::size_t>(itemCount) - 1;
        int ownCount[12] = {};
        bool ownEarlier = false;
        for (std::size_t i = 0; i < last; ++i) {
            if (items[i] == item) {
                ownEarlier = true;
                ownCount[i] += 1;
            }
        }
        if (ownEarlier) {
            path.valid = 0;
            return false;
        }
        const auto& held = m_held[static_cast<std::size_t>(item->index)];
        for (std::size_t i = 0; i < last && i < 12; ++i) {
            if (held[i] - ownCount[i] > 0) {
                dropPath(pathIndex);
                return false;
            }
        }
    } else if (!item->isPipe) {
        for (int i = 0; i + 1 < itemCount; ++i) {
            if (items[static_cast<std::size_t>(i)] == item) {
                dropPath(pathIndex);
                return false;
            }
        }
    }
    return true;
}

nvkPipeWegSuche::Outcome nvkPipeWegSuche::evaluate(std::size_t pathIndex, const nvkPipeWegItem* item)
{
    ++m_evaluations;
    nvkPipeWeg& path = m_paths[pathIndex];
    const int itemCount = static_cast<int>(path.items.size());
    if (itemCount >= m_best) {
        dropPath(pathIndex);
        return Outcome::None;
    }
    if (reachesTarget(item)) {
        const Arrival arrival = arriveAtTarget(path, item);
        if (arrival == Arrival::Invalid) return Outcome::None;
        if (arrival == Arrival::Accepted) {
            m_best = std::min(m_best, itemCount);
            path.reached = true;
            // No chain can be shorter than the bound: what the search would still try can
            // only be dropped, so it ends here with the same result.
            if (m_best <= m_lowerBound) m_done = true;
            return Outcome::Reached;
        }
    }
    if (!mayGoOn(pathIndex, item)) return Outcome::None;
    const double minPn = item->minPn, maxPn = item->maxPn, dnOut = item->dnOut;
    const int typeOut = item->typeOut;
    return extend(pathIndex, minPn, maxPn, dnOut, typeOut) ? Outcome::Below : Outcome::None;
}

bool nvkPipeWegSuche::run()
{
    m_result = nullptr;
    m_paths.clear();
    m_paths.reserve(16);
    m_rootCandidates = false;
    // A path holds at most twelve items, so there are at most thirteen levels of candidates.
    if (m_scratch.found.size() < nvkPipeWegList<const nvkPipeWegItem*>::kCapacity + 1)
        m_scratch.found.resize(nvkPipeWegList<const nvkPipeWegItem*>::kCapacity + 1);
    // No chain at all, or none within the search's eleven items: the depth-first search
    // could not find one either.
    m_lowerBound = anyItemReachesTarget() ? lowerBound() : 0;
    if (m_lowerBound == 0 || m_lowerBound > kMaxItems + 1) return false;
    m_paths.push_back(nvkPipeWeg());
    const bool found = extend(0, m_request.sourceMinPn, m_request.sourcePn, m_request.sourceDn, m_request.sourceType);
    if (!found) return false;
    // The first of the reached paths with the fewest items.
    for (const nvkPipeWeg& path : m_paths) {
        if (!path.alive || !path.valid || !path.reached) continue;
        if (!m_result || path.items.size() < m_result->items.size()) m_result = &path;
    }
    return m_result != nullptr;
}
