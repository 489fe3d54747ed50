// Inside the adapter-chain search: candidate items, the cached item lists, paths and the
// bounded depth-first search over them. The entry points are in nvkUebergangSearch.h; this
// header is for the search's own files and its tests.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AcDbObjectId.h"

class NvkAnschluss;

// One catalogue part in one orientation. Owned by its item list.
struct nvkPipeWegItem {
    AcDbObjectId row;
    AcDbObjectId table;
    int reversed = 0;
    double dnIn = 0.0;
    double dnOut = 0.0;
    double minPn = 0.0;
    double maxPn = 0.0;
    int typeIn = -1;
    int typeOut = -1;
    double length = 0.0;
    double socketIn = 0.0;
    double socketOut = 0.0;
    double offset = 0.0;
    int isPipe = 0;
    bool isFlange = false;
    bool eccentric = false;  // from an eccentric reducer table
    std::wstring name;
    int index = 0;  // place in the list as built
};

// The candidate items of one parts set for one pressure and eccentric preference.
struct nvkPipeSetItemsList {
    AcDbObjectId partsSet1;
    AcDbObjectId partsSet2;
    double pressure = 0.0;
    bool eccentricPreferred = false;
    std::vector<std::unique_ptr<nvkPipeWegItem>> items;  // in build order

    // The order of use: build order with the flange items of the set's last-used flange table
    // moved in front of the first flange item. Rebuilt from the build order on every use, so
    // the order depends on the last-used table only, never on earlier searches.
    std::vector<const nvkPipeWegItem*> order;
    AcDbObjectId orderedForFlangeTable;
    bool ordered = false;
    // Items by (DN in, type in), in the order of use.
    std::map<std::pair<double, int>, std::vector<const nvkPipeWegItem*>> byEntry;

    void applyFlangeOrder(AcDbObjectId lastUsedFlangeTable);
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
// Two types fit when they are equal known types or one is listed as partner of the other.
bool nvkChainTypesFit(int own, int other);
// Flange faces (flange, square flange) depend on the pressure rating.
bool nvkChainTypeIsPnDependent(int type);

// One path of the search.
struct nvkPipeWeg {
    double totalLength = 0.0;
    double totalOffset = 0.0;
    int hasPipe = 0;
    std::vector<const nvkPipeWegItem*> items;
    std::vector<double> pipeLengths;
    int valid = 0;
    bool reached = false;
};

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
    // Runs the search; true when a path reaches the target. result() is then the chosen path.
    bool run();
    const nvkPipeWeg* result() const { return m_result; }
    int evaluations() const { return m_evaluations; }
    bool evaluationCapHit() const { return m_capHit; }

private:
    enum class Outcome { None, Reached, Below };

    bool extend(std::size_t path, double minPn, double maxPn, double dn, int type);
    Outcome evaluate(std::size_t path, const nvkPipeWegItem* item);
    std::vector<const nvkPipeWegItem*> candidates(double minPn, double maxPn, double dn, int type) const;
    bool reachesTarget(const nvkPipeWegItem* item) const;
    void addItem(nvkPipeWeg& path, const nvkPipeWegItem* item);
    std::size_t copyPath(const nvkPipeWeg& from);
    void dropPath(std::size_t path);
    void count(const nvkPipeWeg& path, int delta);

    const nvkPipeSetItemsList& m_list;
    nvkPipeWegRequest m_request;
    int m_best = 99999;
    int m_evaluations = 0;
    bool m_capHit = false;
    std::vector<std::unique_ptr<nvkPipeWeg>> m_paths;  // null: deleted
    // How many live paths hold each item at each position (length mode 0 check).
    std::vector<std::array<int, kMaxItems + 2>> m_held;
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
