// Drawing a manifold of 8, 16 and 32 nozzles with three installed valves each (their fitting
// chains from the sample steel set), redrawn in place (its companions replaced), in drawings of
// 1,000 and 100,000 pipe parts. Only the manifold's own objects are searched and joined, so the
// time should grow with the nozzles and not with the drawing.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>

#include <unistd.h>

#include "AcDbObjectPointer.h"
#include "CLeaf.h"
#include "CNode.h"
#include "DataFolder.h"
#include "HostInput.h"
#include "PrdFormat.h"
#include "TestDrawing.h"
#include "catalogue_fixture.h"
#include "nvkCatalogManager.h"
#include "nvkDbRohr.h"
#include "nvkPartsSet.h"
#include "nvkVerteilerAufbau.h"
#include "nvkVerteilerBalken.h"
#include "nvkVerteilerBalkenDaten.h"
#include "nvkVerteilerBauteile.h"
#include "nvkVerteilerEinbauteil.h"
#include "nvkVerteilerStutzen.h"
#include "nvkVerteilerZeichnen.h"

namespace {

// The installation's catalogues without indexes, and one index naming a valve of "ARM_NORD".
struct ValveCatalogue {
    // The process id in the folder's name keeps two runs at the same time from writing into each
    // other's catalogue list.
    std::filesystem::path folder;
    ValveCatalogue()
    {
        folder = std::filesystem::temp_directory_path() / ("bench_manifold_draw_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "IDX");
        const std::filesystem::path installation = std::filesystem::path(basekit::norvakDataFolder()) / "catalogues";
        CNode installed, list(L"Kataloge");
        basekit::PrdError error;
        basekit::readPrdFile((installation / "Kataloge.prd").wstring(), L':', installed, error);
        // Each installed catalogue is copied leaf by leaf without its AIF leaf, so the IDX entry
        // added below is the only one in the new list that names an index file.
        for (int i = 0; i < installed.NrOfChildren(); ++i) {
            const CNode* source = installed.GetChildAt(i);
            CNode* copy = list.AddChild(source->GetName());
            for (int l = 0; l < source->NrOfLeaves(); ++l) {
                const CLeaf* leaf = source->GetLeafAt(l);
                const std::wstring& key = leaf->GetKey();
                if (key == L"AIF") continue;
                // These three leaves hold paths relative to the installation, but the new list is
                // written to another folder, so they are made absolute. A value that is already
                // absolute stays as it is, because the path operator / then drops the left side.
                const bool path = key == L"ORDNER" || key == L"PRD" || key == L"DATENBANK";
                copy->AddLeaf(key, path ? (installation / leaf->GetValue()).wstring() : leaf->GetValue());
            }
        }
        CNode* idx = list.AddChild(L"IDX");
        idx->AddLeaf(L"MODUL", L"3D_PIPING");
        idx->AddLeaf(L"GRUPPEN", L"PRD_3D:SCAN");
        idx->AddLeaf(L"ORDNER", L"IDX");
        idx->AddLeaf(L"AIF", L"IDX/IDX.aif");
        idx->AddLeaf(L"PRD", L"IDX/IDX.prd");
        basekit::writePrdFile((folder / "Kataloge.prd").wstring(), list, nullptr);
        CNode index(L"1");
        // The second and fourth fields, ARM_NORD and AK-PN16-DN25, are the catalogue and article
        // by which the benchmark looks its valve up; a change here has to be made there too.
        index.AddLeaf(L"ARM_NORD_AK-PN16-DN25", L"Absperrklappe:ARM_NORD:Armaturenwerk Nord:AK-PN16-DN25:"
                                                 L"Absperrklappe PN16 DN 25:6:16:25:33:5:5:80:30:17:17");
        basekit::writePrdFile((folder / "IDX" / "IDX.aif").wstring(), index, nullptr);
        nvkCatalogManager::getInstance()->setCatalogListFile((folder / "Kataloge.prd").wstring());
        // Part types held from an earlier catalogue list are dropped, so that the lookup works
        // with the list just set.
        freeVerteilerBauteile();
    }
    ~ValveCatalogue()
    {
        freeVerteilerBauteile();
        nvkCatalogManager::getInstance()->setCatalogListFile(L"");
        // With an error code remove_all reports a failure instead of throwing; an exception
        // leaving the destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

void BM_ManifoldRedraw(benchmark::State& state)
{
    const int nozzles = static_cast<int>(state.range(0));
    const int pipes = static_cast<int>(state.range(1));
    // Declared first and so destroyed last: its destructor frees the part types, to which the
    // set-up's installed parts point until then.
    ValveCatalogue catalogue;
    ConstructionDrawing drawing;
    // The pipes lie 100 apart from y = 0 upwards and are not joined to anything, so they only add
    // to the size of the drawing.
    for (int i = 0; i < pipes; ++i) {
        auto* pipe = new nvkDbRohr();
        pipe->setGeometry(AcGePoint3d(0, i * 100.0, 0), AcGePoint3d(900, i * 100.0, 0), AcGeVector3d::kZAxis);
        addToModelSpace(drawing.db(), pipe);
    }
    nvkVerteilerBalkenDaten type;
    type.constructionWord = L"EV_SCALEBLOCK";
    type.kind = nvkVerteilerBalkenDaten::kScaleBlock;
    type.width = 120;
    type.height = 200;
    type.blockDrawing = (std::filesystem::path(basekit::norvakDataFolder()) / "partssets" / "RWB_STAHL_PN16" /
                         "ST-B90-DN50.dwg")
                            .wstring();
    nvkVerteilerAufbau setUp;
    setUp.getBalken()->setTyp(&type);
    // The nozzles' fitting chains come from the sample steel set.
    {
        AcDbObjectPointer<nvkPartsSet> steel(drawing.loadSampleSet(L"RWB_STAHL_PN16"), AcDb::kForRead);
        if (steel.openStatus() == Acad::eOk) setUp.getBalken()->partsSet = steel->getName();
    }
    setUp.getBalken()->nozzlePn = 16;
    setUp.ensureSize(nozzles, 3);
    const nvkVerteilerBauteil* valve = findVerteilerBauteil(2, L"ARM_NORD", L"AK-PN16-DN25");
    for (int n = 0; n < nozzles; ++n) {
        setUp.getStutzen(n, false)->dn = 25;
        setUp.getStutzen(n, false)->pn = 16;
        // A spacing belongs to a nozzle and its successor, so the last nozzle gets none: 8 nozzles
        // have 7 spacings, at indexes 0 to 6.
        if (n + 1 < nozzles) setUp.setStutzenAbstand(n, 150);
        // All levels share the one valve type found above; 32 nozzles carry 96 valves.
        for (int level = 0; level < 3; ++level) setUp.getEinbauteil(n, level)->type = valve;
    }
    setUp.update(0);
    HostInput::instance().clear();
    // Queued once for the first drawing, which gets a null id; the redraws in the timed loop pass
    // the id and get no further input.
    HostInput::instance().push(L"0,-5000,0");
    const AcDbObjectId id = createVerteilerInDrawing(setUp, AcDbObjectId(), 0);
    // A valve that was not found also ends the run, since the redraw would otherwise be timed
    // without installed parts.
    if (id.isNull() || !valve) {
        state.SkipWithError("the manifold could not be drawn");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(createVerteilerInDrawing(setUp, id, 0));
    state.SetComplexityN(nozzles);
}

}  // namespace

// The product gives six runs, with the nozzles as range(0) and the pipes as range(1). The fixed
// iteration count spares the library its trial calls, each of which would fill the drawing with up
// to 100,000 pipes again.
BENCHMARK(BM_ManifoldRedraw)
    ->ArgsProduct({{8, 16, 32}, {1000, 100000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_MAIN();
