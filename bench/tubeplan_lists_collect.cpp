// The pipe parts list of a selection: time to collect the lines (own lines, insulation, weld
// seams, accessories, filing and merging) of 1,000, 10,000 and 100,000 parts of the sample steel
// set, welded runs of pipes with a bend every tenth part, in twelve sizes, half of them insulated.
//
// Goal: no faster growth than n log n (100,000 parts within 15 times 10,000).
#include <benchmark/benchmark.h>

#include <map>
#include <vector>

#include "AcDbObjectPointer.h"
#include "catalogue_fixture.h"
#include "nvkDbBogen.h"
#include "nvkDbRohr.h"
#include "nvkIsoDictRec.h"
#include "nvkIsoManager.h"
#include "nvkPipeListCollect.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
const double kSizes[] = {15, 20, 25, 32, 40, 50, 65, 80, 100, 125, 150, 200};

struct Drawing {
    ConstructionDrawing drawing;
    AcDbObjectId set;
    AcDbObjectId insulation;
    std::map<int, AcDbObjectIdArray> selections;

    static Drawing& get()
    {
        static Drawing d;
        return d;
    }
    Drawing()
    {
        set = drawing.loadSampleSet(L"RWB_STAHL_PN16");
        drawing.setCurrentPartsSet(L"RWB_STAHL_PN16");
        insulation = nvkIsoManager::createNewIsoDictRec(L"Kautschuk", drawing.db());
        AcDbObjectPointer<nvkIsoDictRec> record(insulation, AcDb::kForWrite);
        record->setBezeichnung(L"Kautschuk");
        record->setAusgabeArt(0);
        record->setGewicht(60.0);
    }

    // Runs of ten parts (nine pipes and a bend), each run in one size, joined end to end.
    const AcDbObjectIdArray& parts(int count)
    {
        auto it = selections.find(count);
        if (it != selections.end()) return it->second;
        AcDbObjectIdArray& ids = selections[count];
        const AcDbObjectId pipes = drawing.table(set, L"RWB_ROHR");
        const AcDbObjectId bends = drawing.table(set, L"RWB_BOGEN90_3D");
        for (int run = 0; ids.length() < count; ++run) {
            const double dn = kSizes[run % 12];
            const AcDbObjectId pipeRow = TestDrawing::row(pipes, dn);
            const AcDbObjectId bendRow = TestDrawing::row(bends, dn);
            const double y = run * 2000.0;
            AcDbObjectId previous;
            for (int i = 0; i < 10 && ids.length() < count; ++i) {
                AcDbObjectId id;
                if (i < 9) {
                    auto* pipe = new nvkDbRohr();
                    pipe->setDimensions(pipeRow);
                    pipe->setGeometry(AcGePoint3d(i * 1000.0, y, 0), AcGePoint3d(i * 1000.0 + 900.0 + (run % 7) * 10.0, y, 0),
                                      AcGeVector3d::kZAxis);
                    if (run % 2 == 0) {
                        pipe->setIsostaerke(20.0 + 10.0 * (run % 3));
                        pipe->setIsoDictRecId(insulation);
                    }
                    id = addToModelSpace(drawing.db(), pipe);
                } else {
                    auto* bend = new nvkDbBogen();
                    bend->setDataWithStartPoint(bendRow, AcGePoint3d(9000.0, y, 0), AcGeVector3d::kXAxis,
                                                AcGeVector3d::kYAxis, kPi / 2);
                    id = addToModelSpace(drawing.db(), bend);
                }
                if (!previous.isNull()) nvkDbConnectedObject::connectAnschluesse(previous, 1, id, 0);
                previous = id;
                ids.append(id);
            }
        }
        return ids;
    }
};

void BM_CollectPartsList(benchmark::State& state)
{
    const AcDbObjectIdArray& selection = Drawing::get().parts(static_cast<int>(state.range(0)));
    std::size_t lines = 0;
    for (auto _ : state) {
        nvkPipeListGroups groups;
        collectStuecklisteData(groups, selection);
        lines = groups.stuecklisteLines().size();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(BM_CollectPartsList)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

BENCHMARK_MAIN();
