// Installation-wall numbering in a drawing of N walls, each with one linked fitting:
// BM_NextWallNumber finds the number a new wall gets (a scan of the drawing's wall bodies, then
// a sort); BM_CopyOneWall runs the copy reactor for a copy of one wall with its fitting (the
// previous selection, the walk past the remembered entity, the relinking and the renumbering,
// which scans the drawing for the next number). Both should grow as N log N at most.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbPolyFaceMesh.h"
#include "AcDbSymbolTables.h"
#include "AcEdInput.h"
#include "AcEdSelectionSet.h"
#include "AcGeMatrix3d.h"
#include "AcRx.h"
#include "CInstwand.h"
#include "HostInput.h"
#include "HostLog.h"
#include "NORVAKVARS.h"
#include "RESBUFCLASS.h"
#include "WashplanCopyReactor.h"
#include "nvkDrawingUtil.h"
#include "nvkLayerUtil.h"
#include "tNetGeometry.h"

extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* packet);

namespace {

const wchar_t* const kSourceLayer = L"EG_BAD_A_00_VWÄNDE_$OHNE$";

void initModule()
{
    static const bool initialised = (acrxEntryPoint(AcRx::kInitAppMsg, nullptr), true);
    (void)initialised;
}

tNetGeometry prism(double x)
{
    tNetGeometry g;
    g.prepare(6);
    const AcGePoint3d base[3] = {{x, 0, 0}, {x + 1000, 0, 0}, {x, 1000, 0}};
    for (int k = 0; k < 3; ++k) {
        g.vertices[k + 1] = base[k];
        g.vertices[k + 4] = base[k] + AcGeVector3d(0, 0, 1150);
    }
    g.addFace(1, 3, 6, 4);
    g.addFace(2, 1, 4, 5);
    g.addFace(3, 2, 5, 6);
    g.addFace(4, 6, 5, 4);
    return g;
}

AcDbObjectId addWall(double x, const wchar_t* layer, int number)
{
    const AcDbObjectId id = makePNet(prism(x), layer, 256);
    RESBUFCLASS data;
    data.AddString(1001, L"NORVAK_Iwand");
    data.AddString(1000, L"KORLA_FRAMBOX");
    data.AddInt(1071, 5);
    data.attachTo(id);
    // Walls on the general layer carry their number as a per-object setting.
    if (number > 0) GetNorvakVarsPtr()->set(L"IW_ID", number, 4, id);
    return id;
}

AcDbObjectId addFitting(AcDbObjectId wall, AcDbObjectId block, double x)
{
    auto* reference = new AcDbBlockReference(AcGePoint3d(x, 100, 0), block);
    reference->setLayer(L"INSTWAND");
    const AcDbObjectId id = ObjektEinfuegen(reference);
    RESBUFCLASS link;
    link.AddString(1001, L"NORVAK_IwEinricht");
    link.AddString(1005, handleTextOf(wall).c_str());
    link.attachTo(id);
    return id;
}

struct Drawing {
    std::unique_ptr<AcDbDatabase> db;
    AcDbObjectId source;
    AcDbObjectId sourceFitting;
};

// N walls with one fitting each: N - 1 numbered 1 .. N-1 on the general layer (a gap at the
// middle number), and the wall to copy on the layer of number 00 ... its plan-type key.
Drawing& drawingOf(int walls)
{
    static std::map<int, Drawing> drawings;
    auto found = drawings.find(walls);
    if (found != drawings.end()) {
        acdbHostApplicationServices()->setWorkingDatabase(found->second.db.get());
        return found->second;
    }
    initModule();
    Drawing& d = drawings[walls];
    d.db = std::make_unique<AcDbDatabase>(true, true);
    acdbHostApplicationServices()->setWorkingDatabase(d.db.get());
    for (const wchar_t* app : {L"NORVAK_Iwand", L"NORVAK_IwEinricht"}) d.db->registerApplication(app);
    nvkLayerUtil::getLayerId(L"INSTWAND");
    nvkLayerUtil::getLayerId(kSourceLayer);
    AcDbBlockTable* blocks = nullptr;
    d.db->getBlockTable(blocks, AcDb::kForWrite);
    AcDbObjectId block;
    auto* record = new AcDbBlockTableRecord();
    record->setName(L"WC");
    blocks->add(block, record);
    record->close();
    blocks->close();
    for (int n = 1; n < walls; ++n) {
        if (n == walls / 2) continue;
        const AcDbObjectId wall = addWall(n * 2000.0, L"INSTWAND", n);
        addFitting(wall, block, n * 2000.0);
    }
    d.source = addWall(-5000, kSourceLayer, 0);
    d.sourceFitting = addFitting(d.source, block, -5000);
    return d;
}

void BM_NextWallNumber(benchmark::State& state)
{
    const int walls = static_cast<int>(state.range(0));
    drawingOf(walls);
    int next = 0;
    for (auto _ : state) {
        next = findNextInstwandNumber();
        benchmark::DoNotOptimize(next);
    }
    state.counters["next"] = next;
    state.SetComplexityN(walls);
}

void BM_CopyOneWall(benchmark::State& state)
{
    const int walls = static_cast<int>(state.range(0));
    Drawing& d = drawingOf(walls);
    HostLog::instance().setEcho(false);
    for (auto _ : state) {
        washplanCommandWillStart(L"COPY");
        // The copy command's selection: the wall and its fitting.
        auto tokens = std::make_shared<std::vector<std::wstring>>(
            std::vector<std::wstring>{handleTextOf(d.source), handleTextOf(d.sourceFitting), L""});
        HostInput::instance().setSource([tokens](InputToken& token) {
            if (tokens->empty()) return false;
            token.text = tokens->front();
            tokens->erase(tokens->begin());
            return true;
        });
        ads_name set;
        acedSSGet(nullptr, nullptr, nullptr, nullptr, set);
        acedSSFree(set);
        HostInput::instance().setSource(nullptr);
        std::vector<AcDbObjectId> copies;
        for (const AcDbObjectId& id : {d.source, d.sourceFitting}) {
            AcDbEntity* entity = nullptr;
            acdbOpenObject(entity, id, AcDb::kForRead);
            auto* copy = static_cast<AcDbEntity*>(entity->clone());
            entity->close();
            copy->transformBy(AcGeMatrix3d::translation(AcGeVector3d(0, 3000, 0)));
            copies.push_back(ObjektEinfuegen(copy));
        }
        washplanCommandEnded(L"COPY");
        state.PauseTiming();
        if (getInstwandNumber(copies[0]) != walls / 2) state.SkipWithError("the copy did not take the free number");
        for (const AcDbObjectId& id : copies) {
            AcDbEntity* entity = nullptr;
            if (acdbOpenObject(entity, id, AcDb::kForWrite) != Acad::eOk) continue;
            entity->erase();
            entity->close();
        }
        state.ResumeTiming();
    }
    state.SetComplexityN(walls);
}

}  // namespace

BENCHMARK(BM_NextWallNumber)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_CopyOneWall)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK_MAIN();
