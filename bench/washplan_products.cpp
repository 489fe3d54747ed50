// CIWProduct::setFromNode over 1,000 and 10,000 catalogue nodes spread over 100 catalogue
// folders, each folder with its extra-data file (half of its products have an entry there).
// Goal: linear (10,000 within 12 times 1,000) and each extra-data file read once per pass; the
// counter "files" reports the files read per pass.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "CIWProduct.h"
#include "CNode.h"
#include "TextCodec.h"

namespace {

// Product counts must be multiples of this: the constructor makes products / kFolders nodes per
// folder, and the timed loop indexes up to products.
constexpr int kFolders = 100;

// Nodes are stored folder by folder, so index / perFolder finds a node's folder. With 1,000
// products perFolder is 10, and node 57 is product 7 of folder 5.
struct Catalogue {
    std::filesystem::path root;
    std::vector<std::wstring> folders;
    std::vector<std::unique_ptr<CNode>> nodes;

    explicit Catalogue(int products)
    {
        // The process id and the product count keep runs and sizes in separate folders.
        root = std::filesystem::temp_directory_path() /
               ("washplan_products_" + std::to_string(::getpid()) + "_" + std::to_string(products));
        const int perFolder = products / kFolders;
        for (int f = 0; f < kFolders; ++f) {
            const std::filesystem::path folder = root / ("f" + std::to_string(f));
            std::filesystem::create_directories(folder / "Kdx");
            std::wstring ext = L"[ExtData]\n[GRUPPE]\n";
            // The step of 2 gives entries to even product numbers: with 10 per folder these are 0,
            // 2, 4, 6 and 8.
            for (int p = 0; p < perFolder; p += 2)
                ext += L"[PRODUKT]\nARTNR=A" + std::to_wstring(f) + L"-" + std::to_wstring(p) +
                       L"\nGEWICHT=3.5\nMONTAGE=850:OKFFB:ANWAND\nIW_GEOMETRIE=1:2:3:4:5:6:7\n[/PRODUKT]\n";
            ext += L"[/GRUPPE]\n[/ExtData]\n";
            // The temporary stream closes at the end of this statement, so the file is complete
            // before a pass reads it.
            std::ofstream(folder / "Kdx" / "ExtData.prdx", std::ios::binary) << basekit::toUtf8(ext);
            folders.push_back(folder.wstring() + L"/");
            for (int p = 0; p < perFolder; ++p) {
                auto node = std::make_unique<CNode>(L"PRODUKT");
                node->AddLeaf(L"ARTNR", L"A" + std::to_wstring(f) + L"-" + std::to_wstring(p));
                node->AddLeaf(L"BLOCKNAME", L"B" + std::to_wstring(p));
                node->AddLeaf(L"KTEXT", L"Produkt");
                node->AddLeaf(L"FLAGS", L"ANG_USER:1:BARRIEREFREI:0");
                node->AddLeaf(L"MONTAGE", L"RH:OKRFB:INWAND");
                // Differs from the 3.5 in the extra-data entry, as MONTAGE does too.
                node->AddLeaf(L"GEWICHT", L"12.5");
                CNode* text = node->AddChild(L"DWGTEXT");
                text->AddLeaf(L"Z1", L"Zeile®1");
                nodes.push_back(std::move(node));
            }
        }
    }
    ~Catalogue()
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

void BM_SetFromNode(benchmark::State& state)
{
    const int products = static_cast<int>(state.range(0));
    Catalogue catalogue(products);
    const int perFolder = products / kFolders;
    int files = 0;
    for (auto _ : state) {
        // Resetting inside the timed loop makes each pass pay for reading the extra data again.
        iwproduct::resetExtData();
        for (int i = 0; i < products; ++i) {
            CIWProduct product;
            benchmark::DoNotOptimize(
                product.setFromNode(catalogue.nodes[static_cast<std::size_t>(i)].get(),
                                    catalogue.folders[static_cast<std::size_t>(i / perFolder)]));
        }
        // Holds the count of the latest pass, not a sum over the iterations.
        files = iwproduct::extDataFilesTried();
    }
    // Drops the loaded extra data before the catalogue's destructor removes its files.
    iwproduct::resetExtData();
    state.counters["files"] = files;
    state.SetItemsProcessed(state.iterations() * products);
}
BENCHMARK(BM_SetFromNode)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
