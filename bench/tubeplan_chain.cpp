// The adapter-chain search: time per search on catalogues of about 500, 2,000 and 5,000 items
// (generated) and on the sample steel set, for four realistic joints, beside a breadth-first
// search over the same items (the oracle); and the first call on a parts set (building its
// item list) beside reading what it has to read: the set's tables and every value of every
// row it takes (BM_ReadRowValues); opening every row for one value alone (BM_ReadEveryRow)
// is the floor of that.
//
// Goals: a search within 2 times the oracle; the first call within 2 times the row reading
// (BM_ReadRowValues).
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AcDbObjectPointer.h"
#include "NvkAnschlussBauteilData.h"
#include "catalogue_fixture.h"
#include "nvkDbFlanschDataDict.h"
#include "nvkDbPipeBaseDataDict.h"
#include "nvkDbRohrDataDict.h"
#include "nvkDbUebergangDataDict.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsSet.h"
#include "nvkPipeWegSuche.h"
#include "nvkUebergangSearch.h"

namespace {

const int kFace = 0, kWeld = 1, kMale = 3;

// One drawing for the whole run, with the generated sets and the sample set.
struct Catalogues {
    ConstructionDrawing drawing;
    std::map<int, AcDbObjectId> generated;  // by the number of items asked for
    AcDbObjectId sample;

    static Catalogues& get()
    {
        static Catalogues catalogues;
        return catalogues;
    }

    // About `items` items: per size a pipe, a flange (two items), a gasket, two reducers
    // (two items each) and a welding nipple (two items): ten items per size.
    AcDbObjectId make(int items)
    {
        auto it = generated.find(items);
        if (it != generated.end()) return it->second;
        BuiltPartsSet set(drawing.db(), L"BENCH_" + std::to_wstring(items));
        const int sizes = items / 10;
        AcDbObjectId pipes = set.addTable(new nvkDbRohrDataDict(), L"ROHR", kWeld, kWeld, 1, 40, 1);
        AcDbObjectId flanges = set.addTable(new nvkDbFlanschDataDict(), L"FLANSCH", kFace, kWeld, 16, 16, 1);
        auto* gasketTable = new nvkDbUebergangDataDict();
        gasketTable->uebergangArt = nvkDbUebergangDataDict::kFlanschdichtung;
        AcDbObjectId gaskets = set.addTable(gasketTable, L"DICHTUNG", kFace, kFace, 16, 16, 1);
        AcDbObjectId reducers = set.addTable(new nvkDbUebergangDataDict(), L"RED", kWeld, kWeld, 1, 40, 2);
        auto* nippleTable = new nvkDbUebergangDataDict();
        nippleTable->uebergangArt = nvkDbUebergangDataDict::kSchraubuebergang;
        AcDbObjectId nipples = set.addTable(nippleTable, L"NIPPEL", kWeld, kMale, 1, 16, 2);
        for (int i = 0; i < sizes; ++i) {
            const double dn = dnAt(i);
            auto* pipe = new nvkDbRohrDataDictRecord();
            pipe->durchmesser = dn + 10;
            pipe->wandstaerke = 2;
            BuiltPartsSet::addRow(pipes, pipe, dn);
            auto* flange = new nvkDbFlanschDataDictRecord();
            flange->flanschWert = 60;
            BuiltPartsSet::addRow(flanges, flange, dn);
            auto* gasket = new nvkDbUebergangDataDictRecord();
            gasket->laenge = 2;
            BuiltPartsSet::addRow(gaskets, gasket, dn);
            for (int step : {1, 2}) {
                auto* reducer = new nvkDbUebergangDataDictRecord();
                reducer->laenge = 80;
                BuiltPartsSet::addRow(reducers, reducer, dn, dnAt(i + step));
            }
            auto* nipple = new nvkDbUebergangDataDictRecord();
            nipple->laenge = 60;
            BuiltPartsSet::addRow(nipples, nipple, dn, dn);
        }
        generated[items] = set.id();
        return set.id();
    }
    static double dnAt(int i) { return 10.0 + 5.0 * i; }

    AcDbObjectId sampleSet()
    {
        if (sample.isNull()) sample = drawing.loadSampleSet(L"RWB_STAHL_PN16");
        return sample;
    }
};

// The four joints: equal DN (weld to a flange face), one reducer, a reducer and a flange,
// and a joint no chain makes (a type the catalogue has no part for).
enum Joint { kEqual, kReducer, kReducerFlange, kNone };

nvkPipeWegRequest jointRequest(Joint joint, double dn, double larger)
{
    nvkPipeWegRequest r;
    r.sourceDn = dn;
    r.sourceType = kWeld;
    r.sourceMinPn = 1;
    r.sourcePn = 40;
    r.targetMinPn = 16;
    r.targetPn = 16;
    switch (joint) {
    case kEqual: r.targetDn = dn; r.targetType = kFace; r.targetPnDependent = true; break;
    case kReducer: r.targetDn = larger; r.targetType = kWeld; r.targetMinPn = 1; r.targetPn = 40; break;
    case kReducerFlange: r.targetDn = larger; r.targetType = kFace; r.targetPnDependent = true; break;
    case kNone: r.targetDn = larger; r.targetType = 8; break;
    }
    return r;
}

// Breadth-first over the items with the search's candidate rules, without its bounds.
int oracle(const nvkPipeSetItemsList& list, const nvkPipeWegRequest& r)
{
    auto follows = [&](const nvkPipeWegItem& item, int type, double minPn, double maxPn, int position) {
        if (nvkChainTypeIsPnDependent(type) && nvkChainTypeIsPnDependent(item.typeIn) &&
            !(item.minPn <= maxPn + 1e-10 && minPn <= item.maxPn + 1e-10))
            return false;
        if (position >= 3) {
            if (item.dnIn > item.dnOut && r.targetDn > item.dnIn) return false;
            if (item.dnIn < item.dnOut && r.targetDn < item.dnIn) return false;
        }
        (void)type;
        return true;
    };
    auto reaches = [&](const nvkPipeWegItem& item) {
        return std::fabs(item.dnOut - r.targetDn) <= 1e-10 && nvkChainTypesFit(item.typeOut, r.targetType) &&
               (!(r.targetPnDependent && nvkChainTypeIsPnDependent(item.typeOut)) ||
                (item.minPn <= r.targetPn + 1e-10 && r.targetMinPn <= item.maxPn + 1e-10));
    };
    std::vector<char> seen(list.items.size(), 0);
    std::vector<const nvkPipeWegItem*> layer, next;
    auto expand = [&](double dn, int type, double minPn, double maxPn, int position) {
        for (int partner : nvkChainPartnerTypes(type)) {
            const auto range = list.entering(dn, partner);
            for (auto* entry = range.first; entry != range.second; ++entry) {
                const nvkPipeWegItem* item = *entry;
                if (seen[static_cast<std::size_t>(item->index)] || !follows(*item, type, minPn, maxPn, position)) continue;
                seen[static_cast<std::size_t>(item->index)] = 1;
                next.push_back(item);
            }
        }
    };
    expand(r.sourceDn, r.sourceType, r.sourceMinPn, r.sourcePn, 1);
    for (int depth = 1; !next.empty(); ++depth) {
        layer.swap(next);
        next.clear();
        for (const nvkPipeWegItem* item : layer)
            if (reaches(*item)) return depth;
        for (const nvkPipeWegItem* item : layer) expand(item->dnOut, item->typeOut, item->minPn, item->maxPn, depth + 1);
    }
    return 0;
}

nvkPipeSetItemsList* listFor(int items, double pressure)
{
    Catalogues& c = Catalogues::get();
    const AcDbObjectId set = items > 0 ? c.make(items) : c.sampleSet();
    return nvkPipeWegItemsFor(set, set, pressure, false);
}

// Sizes of the joints: in the middle of the generated range; DN 50 to 80 in the sample set.
void jointSizes(int items, double& dn, double& larger)
{
    if (items <= 0) {
        dn = 50;
        larger = 80;
        return;
    }
    const int sizes = items / 10;
    dn = Catalogues::dnAt(sizes / 2);
    larger = Catalogues::dnAt(sizes / 2 + 1);
}

void BM_Search(benchmark::State& state)
{
    const int items = static_cast<int>(state.range(0));
    const Joint joint = static_cast<Joint>(state.range(1));
    nvkPipeSetItemsList* list = listFor(items, 16.0);
    double dn = 0, larger = 0;
    jointSizes(items, dn, larger);
    const nvkPipeWegRequest r = jointRequest(joint, dn, larger);
    int found = 0, evaluations = 0;
    for (auto _ : state) {
        nvkPipeWegSuche search(*list, r);
        const bool ok = search.run();
        found = ok ? static_cast<int>(search.result()->items.size()) : 0;
        evaluations = search.evaluations();
        benchmark::DoNotOptimize(found);
    }
    state.counters["items"] = static_cast<double>(list->items.size());
    state.counters["chain"] = found;
    state.counters["evaluations"] = evaluations;
}

void BM_Oracle(benchmark::State& state)
{
    const int items = static_cast<int>(state.range(0));
    const Joint joint = static_cast<Joint>(state.range(1));
    nvkPipeSetItemsList* list = listFor(items, 16.0);
    double dn = 0, larger = 0;
    jointSizes(items, dn, larger);
    const nvkPipeWegRequest r = jointRequest(joint, dn, larger);
    int found = 0;
    for (auto _ : state) {
        found = oracle(*list, r);
        benchmark::DoNotOptimize(found);
    }
    state.counters["items"] = static_cast<double>(list->items.size());
    state.counters["chain"] = found;
}

void BM_FirstCall(benchmark::State& state)
{
    const int items = static_cast<int>(state.range(0));
    Catalogues& c = Catalogues::get();
    const AcDbObjectId set = items > 0 ? c.make(items) : c.sampleSet();
    std::size_t built = 0;
    for (auto _ : state) {
        clearUebergangSearchCache();
        nvkPipeSetItemsList* list = nvkPipeWegItemsFor(set, set, 16.0, false);
        built = list ? list->items.size() : 0;
        benchmark::DoNotOptimize(list);
    }
    clearUebergangSearchCache();
    state.counters["items"] = static_cast<double>(built);
}

// Every row of every table of the set opened for read once, one value read from each (the
// table list taken before the timing).
void BM_ReadEveryRow(benchmark::State& state)
{
    const int items = static_cast<int>(state.range(0));
    Catalogues& c = Catalogues::get();
    const AcDbObjectId setId = items > 0 ? c.make(items) : c.sampleSet();
    std::vector<AcDbObjectId> tables;
    {
        AcDbObjectPointer<nvkPartsSet> set(setId, AcDb::kForRead);
        tables = set->allDataDictIds();
    }
    int rows = 0;
    for (auto _ : state) {
        rows = 0;
        double sum = 0;
        for (AcDbObjectId tableId : tables) {
            AcDbObjectPointer<nvkPartsDataDict> table(tableId, AcDb::kForRead);
            if (table.openStatus() != Acad::eOk) continue;
            for (int i = 0; i < table->numRecords(); ++i) {
                AcDbObjectPointer<nvkPartsDataDictRecord> row(table->recordIdAt(i), AcDb::kForRead);
                if (row.openStatus() != Acad::eOk) continue;
                sum += row->getDimValue1();
                ++rows;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["rows"] = rows;
}

// What the first call has to read, read plainly once: the set opened for its tables; of each
// table its group, whether it serves the pressure, its connection types, pressure range and
// key levels; of each row of the tables the chain takes (pipes, gaskets, flanges, reducers,
// screwed transitions serving the pressure) its keys at the table's levels and the length,
// socket depths and offset of its kind. Rows are opened as parts rows, as above, and their
// kind is told by their class, checked against the class of the row before.
void BM_ReadRowValues(benchmark::State& state)
{
    const int items = static_cast<int>(state.range(0));
    Catalogues& c = Catalogues::get();
    const AcDbObjectId setId = items > 0 ? c.make(items) : c.sampleSet();
    const std::set<std::wstring> groups = {L"Rohre", L"Flanschdichtungen", L"Flansche", L"Reduzierungen",
                                           L"Schraubuebergaenge"};
    int rows = 0;
    for (auto _ : state) {
        rows = 0;
        double sum = 0;
        std::vector<AcDbObjectId> tables;
        {
            AcDbObjectPointer<nvkPartsSet> set(setId, AcDb::kForRead);
            tables = set->allDataDictIds();
            sum += set->getLruDictFor(L"Flansche").isNull() ? 0.0 : 1.0;
        }
        const AcRxClass* rowClass = nullptr;
        enum { kOther, kTransition, kFlange, kPipe } kind = kOther;
        for (AcDbObjectId tableId : tables) {
            AcDbObjectPointer<nvkDbPipeBaseDataDict> table(tableId, AcDb::kForRead);
            if (table.openStatus() != Acad::eOk) continue;
            if (!groups.count(table->getGroupName()) || !table->servesPressure(16.0)) continue;
            if (table->isSchlauchSystem()) continue;  // the chain takes nothing from a hose table
            sum += table->getVerbindungstypAt(0) + table->getVerbindungstypAt(1) + table->minPressure() +
                   table->maxPressure();
            const int levels = table->getLeveldataCount();
            const int count = table->numRecords();
            for (int i = 0; i < count; ++i) {
                AcDbObjectPointer<nvkPartsDataDictRecord> row(table->recordIdAt(i), AcDb::kForRead);
                if (row.openStatus() != Acad::eOk) continue;
                if (row->isA() != rowClass) {
                    rowClass = row->isA();
                    kind = nvkDbUebergangDataDictRecord::cast(row.object())  ? kTransition
                           : nvkDbFlanschDataDictRecord::cast(row.object()) ? kFlange
                           : nvkDbRohrDataDictRecord::cast(row.object())    ? kPipe
                                                                            : kOther;
                }
                sum += row->getDimValue1();
                if (levels >= 2) sum += row->getDimValue2();
                if (kind == kTransition) {
                    const auto* r = static_cast<const nvkDbUebergangDataDictRecord*>(row.object());
                    sum += r->dn2 + r->laenge + r->muffenTiefeA + r->muffenTiefeE + r->exzentrizitaet;
                } else if (kind == kFlange) {
                    const auto* r = static_cast<const nvkDbFlanschDataDictRecord*>(row.object());
                    sum += r->flanschWert + r->muffenTiefe;
                } else if (kind == kPipe) {
                    const auto* r = static_cast<const nvkDbRohrDataDictRecord*>(row.object());
                    sum += r->muffenTiefeA + r->muffenTiefeE;
                }
                ++rows;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["rows"] = rows;
}

void joints(benchmark::internal::Benchmark* b)
{
    for (int items : {500, 2000, 5000, 0})
        for (int joint : {kEqual, kReducer, kReducerFlange, kNone}) b->Args({items, joint});
}

void sizes(benchmark::internal::Benchmark* b)
{
    for (int items : {500, 2000, 5000, 0}) b->Args({items});
}

}  // namespace

// Catalogue size 0 is the sample steel set.
BENCHMARK(BM_Search)->Apply(joints)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Oracle)->Apply(joints)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstCall)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadEveryRow)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadRowValues)->Apply(sizes)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
