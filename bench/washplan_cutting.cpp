// Cutting of generated cases: rails of 200 to 2600 mm into 5 m bars (10 to 10,000 rails) and
// cladding faces onto 1000 x 1500 boards (1 to 500 faces). Counters: bars and boards against
// their lower bounds (total length / 5000, total area / 1.5 m²).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "CMinPlattenVerschnitt.h"
#include "CStabVerschnitt.h"

namespace {

std::vector<tStabStueck> rails(int count)
{
    std::mt19937 random(4711);
    std::uniform_int_distribution<int> length(200, 2600);
    std::vector<tStabStueck> pieces(static_cast<std::size_t>(count));
    for (tStabStueck& p : pieces) p.length = length(random);
    return pieces;
}

// Faces as walls give them: fronts 600 to 4200 wide and 1000 to 3000 high with profiles every
// 400 to 625 mm, some sloped, reveals and end faces without profiles.
std::vector<tFlaechenStueck> faces(int count)
{
    std::mt19937 random(55);
    std::uniform_int_distribution<int> kind(0, 4), width(600, 4200), height(1000, 3000), spacing(400, 625);
    std::vector<tFlaechenStueck> pieces;
    for (int i = 0; i < count; ++i) {
        const int w = width(random), h = height(random);
        if (i % 4 == 3) {
            pieces.emplace_back(0, 200, h);  // a reveal or end face
            continue;
        }
        tFlaechenStueck p(kind(random), w, h, h * 3 / 4, h * 2 / 3, w / 2, w / 4);
        for (int x = spacing(random); x < w; x += spacing(random)) p.positions.push_back(x);
        pieces.push_back(p);
    }
    return pieces;
}

void BM_BarCutting(benchmark::State& state)
{
    const std::vector<tStabStueck> pieces = rails(static_cast<int>(state.range(0)));
    long total = 0;
    for (const tStabStueck& p : pieces) total += p.length;
    std::size_t bars = 0;
    for (auto _ : state) {
        std::vector<t5mStab> cut;
        CStabVerschnitt cutter;
        cutter.cutPieces(pieces, cut);
        bars = cut.size();
        benchmark::DoNotOptimize(cut.data());
    }
    const double bound = std::ceil(total / 5000.0);
    state.counters["bars"] = static_cast<double>(bars);
    state.counters["bound"] = bound;
    state.counters["over_bound_%"] = 100.0 * (static_cast<double>(bars) - bound) / bound;
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BarCutting)->RangeMultiplier(10)->Range(10, 10000)->Complexity(benchmark::oNLogN);

void BM_BoardCutting(benchmark::State& state)
{
    const std::vector<tFlaechenStueck> pieces = faces(static_cast<int>(state.range(0)));
    double area = 0;
    for (const tFlaechenStueck& p : pieces) area += p.area();
    std::size_t boards = 0;
    CMinPlattenVerschnitt cutter;
    cutter.setBoardSize(1000, 1500);
    for (auto _ : state) {
        std::vector<tGrundPlatte> packed;
        cutter.optimize(pieces, packed);
        boards = packed.size();
        benchmark::DoNotOptimize(packed.data());
    }
    const double bound = std::ceil(area / 1.5e6);
    state.counters["boards"] = static_cast<double>(boards);
    state.counters["bound"] = bound;
    state.counters["over_bound_%"] = 100.0 * (static_cast<double>(boards) - bound) / bound;
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BoardCutting)->Arg(1)->Arg(10)->Arg(50)->Arg(100)->Arg(500)->Complexity();

}  // namespace

BENCHMARK_MAIN();
