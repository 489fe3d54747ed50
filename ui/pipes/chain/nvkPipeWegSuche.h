// Inside the adapter-chain search: candidate items, the cached item lists, paths and the
// bounded depth-first search over them. The entry points are in nvkUebergangSearch.h; this
// header is for the search's own files and its tests.
#pragma once

#include <cstdint>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AcDbObjectId.h"

class NvkAnschluss;

// One catalogue part in one orientation. Owned by its item list. Kept small and without
// owned storage: a list is made of thousands of them on its first use, and freed whole.
struct nvkPipeWegItem {
    AcDbObjectId row;
    AcDbObjectId table;
    double dnIn = 0.0;
    double dnOut = 0.0;
    double minPn = 0.0;
    double maxPn = 0.0;
    double length = 0.0;
    double socketIn = 0.0;
    double socketOut = 0.0;
    double offset = 0.0;
    const wchar_t* kind = L"";  // the kind word of the item's name
    int reversed = 0;
    int typeIn = -1;
    int typeOut = -1;
    int isPipe = 0;
    int index = 0;  // place in the list as built
    bool isFlange = false;
    bool eccentric = false;  // from an eccentric reducer table
    // "kind DNin-DNout", reversed items "R-kind DNin-DNout".
    std::wstring label() const;
};

// A short list of fixed capacity (a path never holds more than 12 entries). Only the entries
// in use are set and copied: a search makes and copies paths all the time, and clearing or
// copying the whole capacity cost more than the rest of a short search.
template <typename T>
struct nvkPipeWegList {
    static constexpr std::size_t kCapacity = 12;
    T values[kCapacity];
    std::size_t count = 0;
    nvkPipeWegList() = default;
    nvkPipeWegList(const nvkPipeWegList& other) : count(other.count)
    {
        for (std::size_t i = 0; i < count; ++i) values[i] = other.values[i];
    }
    nvkPipeWegList& operator=(const nvkPipeWegList& other)
    {
        count = other.count;
        for (std::size_t i = 0; i < count; ++i) values[i] = other.values[i];
        return *this;
    }
    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    void push_back(const T& value) { values[count++] = value; }
    T& back() { return values[count - 1]; }
    const T& back() const { return values[count - 1]; }
    T& operator[](std::size_t i) { return values[i]; }
    const T& operator[](std::size_t i) const { return values[i]; }
    const T* begin() const { return values; }
    const T* end() const { return values + count; }
};

// One path of the search.
struct nvkPipeWeg {
    double totalLength = 0.0;
    double totalOffset = 0.0;
    int hasPipe = 0;
    nvkPipeWegList<const nvkPipeWegItem*> items;
    nvkPipeWegList<double> pipeLengths;
    int valid = 0;
    bool reached = false;
    bool alive = true;
};

// Working storage of the searches on one list, kept between searches so that a search
// allocates next to nothing once the list has served one. A search uses it while it lives
// (its result stays valid that long); a second search alive on the same list at that time
// gets storage of its own.
struct nvkPipeWegScratch {
    bool inUse = false;
    // Item index -> the breadth-first pass that last reached it (no clearing per pass).
    std::vector<std::uint32_t> seen;
    std::uint32_t pass = 0;
    std::vector<const nvkPipeWegItem*> layer, next, expanded;
    // Candidates by path length: the depth-first search holds one list per level.
    std::vector<std::vector<const nvkPipeWegItem*>> found;
    std::vector<double> distance;  // of the candidates being sorted, to the target DN
    // Candidate lists sorted before, with the target DN they were sorted for: the order is a
    // function of the list and that DN alone, and the same lists come again and again (the
    // source's at every search of a joint, a pipe's exit the same as its entry).
    struct SortedCandidates {
        double targetDn = 0.0;
        std::vector<const nvkPipeWegItem*> unsorted, sorted;
    };
    std::vector<SortedCandidates> sortedBefore;
    std::size_t nextSorted = 0;  // the entry replaced next once all are in use
    // The sorted candidates of a connection (DN, type, pressure range where it counts) met
    // earlier in the same search: a pipe's exit is its entry again, and paths meet the same
    // connections over and over. Only within one search, whose partner types stay as they
    // were when it began.
    struct ConnectionCandidates {
        std::uint64_t search = 0;
        double dn = 0.0, minPn = 0.0, maxPn = 0.0;
        int type = 0;
        std::vector<const nvkPipeWegItem*> sorted;
    };
    std::vector<ConnectionCandidates> connections;
    std::size_t nextConnection = 0;
    std::uint64_t searches = 0;  // searches begun on this storage
    std::vector<nvkPipeWeg> paths;
    std::vector<int> touched;
    std::vector<std::pair<int, std::vector<int>>> partners;
};

// The candidate items of one parts set for one pressure and eccentric preference.
struct nvkPipeSetItemsList {
    AcDbObjectId partsSet1;
    AcDbObjectId partsSet2;
    // The drawing the sets belong to: ids of a closed drawing may come again in a later one.
    std::uint64_t drawing = 0;
    double pressure = 0.0;
    bool eccentricPreferred = false;
    // In build order; the list never grows after it is built, so item addresses stay.
    std::vector<nvkPipeWegItem> items;

    // The order of use is build order with the flange items of the set's last-used flange
    // table moved in front of the first flange item; it orders the items of one key in the
    // entries. Made from the build order on every change of that table, so it depends on the
    // last-used table only, never on earlier searches.
    AcDbObjectId orderedForFlangeTable;
    bool ordered = false;
    // Items by their entry key (DN in, type in), in the order of use within one key.
    using EntryKey = std::pair<double, int>;
    std::vector<const nvkPipeWegItem*> entries;
    // The distinct keys of the entries in order, and where each one's entries start (one
    // more start: the end), so that a look-up searches the few keys, not every entry.
    std::vector<EntryKey> entryKeys;
    std::vector<std::uint32_t> entryStarts;
    // The items by exit DN (items whose exit DN is no number left out: they reach nothing),
    // so that a search can tell at once when no item at all ends at its target.
    std::vector<std::pair<double, const nvkPipeWegItem*>> exits;
    // Per item the rank of its (DN in, type in) among those of the list, and how many ranks
    // there are: set when the list is built from a parts set, so that the entries are put in
    // order by counting (the exits are put in order once, when the list is built). A list
    // without them (or with a DN that is no number or -0) is put in order by comparing, to
    // the same order.
    std::vector<std::uint32_t> entryRank;
    std::uint32_t entryRanks = 0;
    // Where the entries of each entry rank begin (one more: the end).
    std::vector<std::uint32_t> entryRankStart;
    // The items of each table in build order, so that the flange order needs no item read.
    struct TableItems {
        std::uint32_t begin = 0, end = 0;
        AcDbObjectId table;
        bool isFlange = false;
    };
    std::vector<TableItems> tableItems;
    // Working counts of a search (kept here so that a search allocates nothing per item):
    // per position, and in the last entry whether the search has listed the item to be
    // cleared at its end.
    mutable std::vector<std::array<int, 13>> held;
    mutable nvkPipeWegScratch scratch;

    void applyFlangeOrder(AcDbObjectId lastUsedFlangeTable);
    // The items in the order of use the entries were last put in.
    std::vector<const nvkPipeWegItem*> orderOfUse() const;
    // The items that enter with that DN and type, in the order of use.
    std::pair<const nvkPipeWegItem* const*, const nvkPipeWegItem* const*> entering(double dn, int type) const;

private:
    template <typename F>
    void visitOrderOfUse(AcDbObjectId lastUsedFlangeTable, F&& f) const;
};

// The cache of item lists, newest first.
std::vector<std::unique_ptr<nvkPipeSetItemsList>>& nvkPipeWegCache();
// The list of the key, built from the first parts set when the cache has none (null when the
// parts set does not open).
nvkPipeSetItemsList* nvkPipeWegItemsFor(AcDbObjectId partsSet1, AcDbObjectId partsSet2, double pressure,
                                        bool eccentricPreferred);

// --- Connection rules used by the search ---
// Partner types of a type: those registered for it; a type with none registered takes its own
// kind only (equal types fit).
std::vector<int> nvkChainPartnerTypes(int type);
// Two types fit when one is listed as partner of the other, or when they are equal known types
// and the type joins its own kind (see nvkChainSameTypesFit).
bool nvkChainTypesFit(int own, int other);
// Whether a type joins its own kind: a type with no partners registered does (it takes its own
// kind only), one whose registered partners leave itself out does not.
bool nvkChainSameTypesFit(int type);
// Flange faces (flange, square flange) depend on the pressure rating.
bool nvkChainTypeIsPnDependent(int type);

// The inputs of one search, in catalogue units.
struct nvkPipeWegRequest {
    int lengthMode = 0;
    int offsetMode = 0;
    double tol = 1.0;
    double requiredLength = 1.7976931348623157e308;
    double requiredOffset = 0.0;
    double offsetAllowance = 0.0;
    double sourceSocket = 0.0;
    double targetSocket = 0.0;
    double sourceMinPn = 0.0, sourcePn = 0.0, sourceDn = 0.0;
    int sourceType = -1;
    double targetMinPn = 0.0, targetPn = 0.0, targetDn = 0.0;
    int targetType = -1;
    bool targetPnDependent = false;
};

// The state of one search.
class nvkPipeWegSuche {
public:
    static constexpr int kMaxItems = 10;
    static constexpr int kMaxEvaluations = 1500;

    nvkPipeWegSuche(const nvkPipeSetItemsList& items, const nvkPipeWegRequest& request);
    ~nvkPipeWegSuche();
    // Runs the search; true when a path reaches the target. result() is then the chosen path.
    bool run();
    const nvkPipeWeg* result() const { return m_result; }
    int evaluations() const { return m_evaluations; }
    bool evaluationCapHit() const { return m_capHit; }

private:
    enum class Outcome { None, Reached, Below };

    // The small steps are inline (defined with the search, used nowhere else): called a few
    // dozen times per search, a call each through the library's symbol table cost more than
    // their work.
    bool extend(std::size_t path, double minPn, double maxPn, double dn, int type);
    Outcome evaluate(std::size_t path, const nvkPipeWegItem* item);
    // What the target's socket and the length and offset asked for make of a path whose last
    // item reaches the target: accepted, marked invalid (an exact length its pipe cannot take),
    // or to be extended further.
    enum class Arrival { GoOn, Accepted, Invalid };
    inline Arrival arriveAtTarget(nvkPipeWeg& path, const nvkPipeWegItem* item);
    // Whether a path may be extended from its last item; a path that may not is dropped (or
    // only marked invalid when it holds the item earlier itself).
    inline bool mayGoOn(std::size_t path, const nvkPipeWegItem* item);
    inline void candidates(double minPn, double maxPn, double dn, int type,
                           std::vector<const nvkPipeWegItem*>& found, bool sorted);
    void sortByTargetDistance(std::vector<const nvkPipeWegItem*>& found);
    // The sorted candidates of a connection met before in this search (false when none) and
    // the keeping of them.
    inline bool candidatesMetBefore(double minPn, double maxPn, double dn, int type,
                                    std::vector<const nvkPipeWegItem*>& found);
    inline void keepCandidates(double minPn, double maxPn, double dn, int type,
                               const std::vector<const nvkPipeWegItem*>& found);
    inline const std::vector<int>& partners(int type);
    inline bool fitsTargetType(int type);
    // The fewest items any chain can have (a breadth-first pass over the items, without the
    // search's position rules): 0 when no chain exists at all.
    int lowerBound();
    // Whether any item of the list ends at the target: without one there is no chain, and
    // the breadth-first pass need not run.
    bool anyItemReachesTarget();
    inline bool reachesTarget(const nvkPipeWegItem* item);
    inline void addItem(nvkPipeWeg& path, const nvkPipeWegItem* item, bool held);
    inline void dropPath(std::size_t path);
    inline void count(const nvkPipeWeg& path, int delta);
    inline void hold(const nvkPipeWegItem* item, std::size_t position, int delta);

    const nvkPipeSetItemsList& m_list;
    nvkPipeWegRequest m_request;
    int m_best = 99999;
    int m_evaluations = 0;
    bool m_capHit = false;
    std::unique_ptr<nvkPipeWegScratch> m_ownScratch;  // only when the list's is in use
    nvkPipeWegScratch& m_scratch;
    std::vector<nvkPipeWeg>& m_paths;  // alive false: deleted
    // How many live paths hold each item at each position (length mode 0 check): the list's
    // counts, and the items touched, which are zeroed again at the end.
    std::vector<std::array<int, 13>>& m_held;
    std::vector<int>& m_touched;
    std::size_t m_partnerCount = 0;  // entries of m_scratch.partners that belong to this search
    // Whether an item's exit type fits the target's, by exit type (few types per search).
    std::array<std::pair<int, bool>, 8> m_targetFits{};
    std::size_t m_targetFitCount = 0;
    int m_lowerBound = 0;
    bool m_rootCandidates = false;  // the source's candidates are in m_scratch.found[0]
    bool m_done = false;
    std::uint64_t m_search = 0;  // the number of this search on its storage
    const nvkPipeWeg* m_result = nullptr;
};

// Figures of the last search of the process (tests and benchmarks).
struct nvkUebergangSearchStats {
    int evaluations = 0;
    bool capHit = false;
    bool searched = false;  // false when the search ended before the depth-first search
    int items = 0;          // items in the list used
};
const nvkUebergangSearchStats& nvkLastUebergangSearchStats();
