// Writes the example's three block drawings with connection points into a folder: the
// drawings "neuesPN" and "cdm" work over.
#include <cstdio>
#include <filesystem>
#include <string>

#include "ConnectionSampleDrawings.h"

int main(int argc, char** argv)
{
    if (argc != 2 || std::string(argv[1]) == "--help") {
        std::fprintf(argc == 2 ? stdout : stderr, "usage: connections_samplegen FOLDER\n");
        return argc == 2 ? 0 : 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    struct Drawing {
        const char* name;
        std::vector<MarkerSpec> markers;
    };
    // A valve body (flanges PN 10 and a drain), a pump with component connections, a manifold.
    const Drawing drawings[] = {
        {"Ventil_DN80.dwg", {{0, 80, 10, L"H_VL", 200}, {0, 80, 10, L"H_RL", 200}, {2, 15, 10.5, L"H_EN", 21.3}}},
        {"Pumpe_DN50.dwg", {{6, 50, 10, L"H_BNN"}, {6, 50, 10, L"DA_S", 60.3}, {6, 0, 0, L"DA_S"}}},
        {"Verteiler_DN32.dwg", {{3, 32, 16, L"S_KW", 42.4}, {3, 32, 16, L"S_WW", 42.4}, {2, 20, 10, L"S_ZK", 26.9}}},
    };
    for (const Drawing& drawing : drawings) {
        const std::filesystem::path path = folder / drawing.name;
        if (!writeConnectionDrawing(path.wstring(), drawing.markers)) {
            std::fprintf(stderr, "connections_samplegen: cannot write %s\n", path.string().c_str());
            return 1;
        }
    }
    return 0;
}
