// Quantity take-off and audit of Traycore's cable-tray parts: 1,000 and 10,000 parts of the
// sample cable-tray parts set (straight trays with a cut-out and 90° bends, each linked to
// its catalogue row) are taken off and audited once per iteration. The cost should grow
// linearly with the number of parts (BigO below); a take-off opens the part's catalogue table
// and row once each, an audit of a linked part opens neither.
//
// The parts sets are read from $NORVAK_DATA_DIR/partssets, else from the nearest "data"
// folder above the working directory or the program.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "AcDbAuditInfo.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcRx.h"
#include "nvkDbCableTray.h"
#include "nvkDbCabletrayDataDict.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"

extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* packet);

namespace {

std::filesystem::path partsSetsFolder()
{
    if (const char* data = std::getenv("NORVAK_DATA_DIR")) return std::filesystem::path(data) / "partssets";
    std::vector<std::filesystem::path> starts = {std::filesystem::current_path()};
    char exe[PATH_MAX] = {};
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    if (n > 0) starts.push_back(std::filesystem::path(std::string(exe, n)).parent_path());
    for (auto dir : starts) {
        for (; !dir.empty(); dir = dir.parent_path()) {
            if (std::filesystem::exists(dir / "data" / "partssets")) return dir / "data" / "partssets";
            if (dir == dir.parent_path()) break;
        }
    }
    return "data/partssets";
}

AcDbObjectId rowOf(AcDbObjectId setId, const wchar_t* tableName, double height, double width)
{
    nvkPartsSet* set = nullptr;
    if (acdbOpenObject(set, setId, AcDb::kForRead) != Acad::eOk) return AcDbObjectId();
    const AcDbObjectId tableId = set->getDataDictId(tableName);
    set->close();
    nvkDbCabletrayDataDict* table = nullptr;
    if (acdbOpenObject(table, tableId, AcDb::kForRead) != Acad::eOk) return AcDbObjectId();
    double rowWidth = 0.0;
    AcDbObjectId row;
    table->getClosestHoehe(height, rowWidth, row);
    table->getClosestBreite(width, row);
    table->close();
    return row;
}

// A drawing with `count` linked parts, made once per size.
struct Drawing {
    std::unique_ptr<AcDbDatabase> db;
    std::vector<AcDbObjectId> parts;
};

Drawing& drawingWith(int count)
{
    static std::map<int, std::unique_ptr<Drawing>> drawings;
    auto& slot = drawings[count];
    if (slot) return *slot;
    static bool initialised = false;
    if (!initialised) {
        acrxEntryPoint(AcRx::kInitAppMsg, nullptr);
        nvkPartsSetsManager::instance()->setPartsSetsFolders({partsSetsFolder().wstring()});
        initialised = true;
    }
    slot = std::make_unique<Drawing>();
    slot->db = std::make_unique<AcDbDatabase>(true, true);
    acdbHostApplicationServices()->setWorkingDatabase(slot->db.get());
    const AcDbObjectId setId = nvkPartsSetsManager::instance()->loadPartsSet(L"NTK_KABELTRASSEN", slot->db.get());
    const AcDbObjectId trayRow = rowOf(setId, L"NTK_RINNE", 60, 200);
    const AcDbObjectId bendRow = rowOf(setId, L"NTK_BOGEN90", 60, 200);
    AcDbBlockTableRecord* space = nullptr;
    acdbOpenObject(space, slot->db->modelSpaceId(), AcDb::kForWrite);
    for (int i = 0; i < count; ++i) {
        const bool bend = i % 4 == 3;
        auto* part = new nvkDbCableTray();
        part->setBauteilTyp(bend ? kEtBogen : kEtKanal);
        part->addAnschluss();
        part->addAnschluss();
        for (auto [index, value] : {std::pair{0, 3000.0}, {1, 60.0}, {2, 200.0}, {4, 200.0}, {11, 100.0}}) {
            part->setParameterDouble(index, value);
        }
        if (bend) part->setParameterDouble(15, 90.0);
        const AcGePoint3d start(0.0, 1000.0 * i, 0.0);
        part->setDataWithStartPoint(bend ? bendRow : trayRow, start, AcGeVector3d(1, 0, 0), AcGeVector3d(0, -1, 0));
        part->setMaterialId(bend ? bendRow : trayRow);
        if (!bend) part->addAusschnitt(100.0, 40.0, 1000.0, 30.0, 0.0, 0.0);
        AcDbObjectId id;
        space->appendAcDbEntity(id, part);
        part->close();
        slot->parts.push_back(id);
    }
    space->close();
    return *slot;
}

void BM_TakeoffAndAudit(benchmark::State& state)
{
    Drawing& drawing = drawingWith(static_cast<int>(state.range(0)));
    acdbHostApplicationServices()->setWorkingDatabase(drawing.db.get());
    double area = 0.0;
    for (auto _ : state) {
        AcDbAuditInfo audit(false);
        for (const AcDbObjectId& id : drawing.parts) {
            nvkDbCableTray* part = nullptr;
            if (acdbOpenObject(part, id, AcDb::kForWrite) != Acad::eOk) continue;
            const elektroAufmassEntry entry = part->getAufmassDaten(false, 0.0, std::wstring());
            area += entry.flaeche;
            part->audit(&audit);
            part->close();
        }
        benchmark::DoNotOptimize(area);
        if (audit.numErrors() != 0) state.SkipWithError("the sample parts have audit errors");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(BM_TakeoffAndAudit)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
