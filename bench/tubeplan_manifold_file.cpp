// Reading a manifold set-up of 40 nozzles on 8 levels from its file against installed-part type
// lists of 1,000, 10,000 and 100,000 catalogue fittings, and filling those lists from the
// fitting index file of a catalogue. Reading looks each part's type up by kind, catalogue and article, so its time
// should not grow with the list; filling grows linearly.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "CLeaf.h"
#include "CNode.h"
#include "nvkVerteilerAufbau.h"
#include "nvkVerteilerBauteile.h"
#include "PrdFormat.h"
#include "nvkCatalogManager.h"

namespace {

constexpr int kNozzles = 40;
constexpr int kLevels = 8;

std::wstring article(int i)
{
    return L"KH-" + std::to_wstring(i);
}

CNode* fittingIndex(int types)
{
    auto* root = new CNode(L"1");
    for (int i = 0; i < types; ++i) {
        auto* leaf = new CLeaf(L"ARM_" + article(i));
        leaf->SetFirstValue(std::wstring(L"Absperrkugelhahn"), L':');
        leaf->SetNextValue(std::wstring(L"ARM"));
        leaf->SetNextValue(std::wstring(L"Armaturenwerk"));
        leaf->SetNextValue(article(i));
        leaf->SetNextValue(L"Kugelhahn " + std::to_wstring(i));
        for (double value : {16.0, 40.0, 25.0 + i % 8, 90.0, 10.0, 10.0, 60.0, 50.0}) leaf->SetNextValue(value, L"%f");
        leaf->SetNextValue(std::wstring(L"17"));
        leaf->SetNextValue(std::wstring(L"17"));
        leaf->ExitSetValues();
        root->AddLeaf(leaf);
    }
    return root;
}

// A catalogue list of one piping catalogue whose index file holds the types, in a folder of
// its own; the list goes back to the installation's when it ends.
struct IndexedCatalogue {
    std::filesystem::path folder;

    explicit IndexedCatalogue(int types)
    {
        folder = std::filesystem::temp_directory_path() /
                 ("bench_manifold_index_" + std::to_string(::getpid()) + "_" + std::to_string(types));
        std::filesystem::create_directories(folder / "IDX");
        std::unique_ptr<CNode> index(fittingIndex(types));
        basekit::writePrdFile((folder / "IDX" / "IDX.aif").wstring(), *index, nullptr);
        CNode list(L"Kataloge");
        CNode* catalogue = list.AddChild(L"IDX");
        catalogue->AddLeaf(L"MODUL", L"3D_PIPING");
        catalogue->AddLeaf(L"GRUPPEN", L"PRD_3D:SCAN");
        catalogue->AddLeaf(L"ORDNER", L"IDX");
        catalogue->AddLeaf(L"AIF", L"IDX/IDX.aif");
        catalogue->AddLeaf(L"PRD", L"IDX/IDX.prd");
        basekit::writePrdFile((folder / "Kataloge.prd").wstring(), list, nullptr);
        nvkCatalogManager::getInstance()->setCatalogListFile((folder / "Kataloge.prd").wstring());
    }
    ~IndexedCatalogue()
    {
        nvkCatalogManager::getInstance()->setCatalogListFile(L"");
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

struct ManifoldFile {
    IndexedCatalogue catalogue;
    std::wstring path;

    explicit ManifoldFile(int types) : catalogue(types)
    {
        freeVerteilerBauteile();
        loadVerteilerBauteile(0);
        nvkVerteilerAufbau setUp;
        setUp.ensureSize(kNozzles, kLevels);
        // Types from the end of the list, where a search from the front would look longest.
        for (int n = 0; n < kNozzles; ++n)
            for (int level = 0; level < kLevels; ++level)
                setUp.getEinbauteil(n, level)->type =
                    findVerteilerBauteil(2, L"ARM", article(types - 1 - (n * kLevels + level) % types));
        path = (std::filesystem::temp_directory_path() /
                ("bench_manifold_" + std::to_string(::getpid()) + "_" + std::to_string(types) + ".manifold"))
                   .wstring();
        setUp.saveToFile(path);
    }
    ~ManifoldFile()
    {
        std::filesystem::remove(path);
        freeVerteilerBauteile();
    }
};

void BM_ManifoldReadFromFile(benchmark::State& state)
{
    ManifoldFile file(static_cast<int>(state.range(0)));
    nvkVerteilerAufbau setUp;
    for (auto _ : state) benchmark::DoNotOptimize(setUp.readFromFile(file.path));
    state.SetComplexityN(state.range(0));
}

void BM_ManifoldFillTypeList(benchmark::State& state)
{
    const int types = static_cast<int>(state.range(0));
    IndexedCatalogue catalogue(types);
    for (auto _ : state) {
        freeVerteilerBauteile();
        benchmark::DoNotOptimize(loadVerteilerBauteile(0));
    }
    freeVerteilerBauteile();
    state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(BM_ManifoldReadFromFile)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_ManifoldFillTypeList)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK_MAIN();
