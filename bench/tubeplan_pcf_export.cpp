// The PCF export of one continuous run of 1,000, 10,000 and 100,000 parts of the sample steel
// set (pipes with a bend every tenth part, half of them insulated): the walk from the first
// part, every record with its tail, and the materials section.
//
// Goal: no faster growth than n log n; the walk keeps its own stack, so the deepest run does
// not touch the call stack's limit.
#include <benchmark/benchmark.h>

#include <map>
#include <vector>

#include "AcDbObjectPointer.h"
#include "catalogue_fixture.h"
#include "nvkDbBogen.h"
#include "nvkDbRohr.h"
#include "nvkIsoManager.h"
#include "nvkPcfWriter.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Drawing {
    ConstructionDrawing drawing;
    AcDbObjectId set;
    AcDbObjectId insulation;
    std::map<int, std::vector<AcDbObjectId>> runs;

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
    }

    // One run: blocks of nine pipes and a bend, each block joined to the next.
    const std::vector<AcDbObjectId>& run(int count)
    {
        auto it = runs.find(count);
        if (it != runs.end()) return it->second;
        std::vector<AcDbObjectId>& ids = runs[count];
        const AcDbObjectId pipeRow = TestDrawing::row(drawing.table(set, L"RWB_ROHR"), 50);
        const AcDbObjectId bendRow = TestDrawing::row(drawing.table(set, L"RWB_BOGEN90_3D"), 50);
        AcDbObjectId previous;
        for (int i = 0; static_cast<int>(ids.size()) < count; ++i) {
            const double y = (i / 10) * 2000.0;
            const double x = (i % 10) * 1000.0;
            AcDbObjectId id;
            if (i % 10 < 9) {
                auto* pipe = new nvkDbRohr();
                pipe->setDimensions(pipeRow);
                pipe->setGeometry(AcGePoint3d(x, y, 0), AcGePoint3d(x + 900.0, y, 0), AcGeVector3d::kZAxis);
                if (i % 2 == 0) {
                    pipe->setIsostaerke(20.0);
                    pipe->setIsoDictRecId(insulation);
                }
                id = addToModelSpace(drawing.db(), pipe);
            } else {
                auto* bend = new nvkDbBogen();
                bend->setDataWithStartPoint(bendRow, AcGePoint3d(x, y, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                            kPi / 2);
                id = addToModelSpace(drawing.db(), bend);
            }
            if (!previous.isNull()) nvkDbConnectedObject::connectAnschluesse(previous, 1, id, 0);
            previous = id;
            ids.push_back(id);
        }
        return ids;
    }
};

void BM_PcfExportRun(benchmark::State& state)
{
    const std::vector<AcDbObjectId>& ids = Drawing::get().run(static_cast<int>(state.range(0)));
    std::size_t size = 0;
    for (auto _ : state) {
        pcfWriterState().reset(0, {});
        pcfWriteHeader();
        PcfSelection remaining(ids);
        std::wstring name = L"ISO-1";
        pcfWritePipeline(remaining, ids.front(), name);
        pcfWriteMaterials();
        size = pcfWriterState().text.size();
        benchmark::DoNotOptimize(size);
    }
    state.counters["chars"] = static_cast<double>(size);
    state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(BM_PcfExportRun)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

BENCHMARK_MAIN();
