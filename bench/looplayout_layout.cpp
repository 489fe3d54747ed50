// Loopweave: inward offset and whole layouts on rooms of 4, 30, 100 and 1,000 outline
// vertices, with Clipper's offset of the same polygons as the reference. Prints, after
// the run, our offset time as a multiple of Clipper's at every size (goal: at most 1, no
// slower than Clipper at any size)
// and the exponent of whole-layout time over vertex count fitted over the four sizes
// (goal: at most 2). Meanders with many tracks: a 20 x 30 m hall at 300, 200, 150, 100, 75
// and 50 mm spacing (100 to 600 tracks), and a 4 x 3 m room at 10 mm; prints the exponent
// of meander time over the number of tracks fitted over the hall's spacings (goal: at most 2).
#include "CAusleger.h"
#include "CPolygon.h"
#include "ObjectRegistry.h"

#include <benchmark/benchmark.h>
#include <polyclipping/clipper.hpp>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr double kSpacing = 150.0;
constexpr double kEdgeDistance = 75.0;
const int kSizes[] = {4, 30, 100, 1000};

// A 6 x 4 m room whose far wall is a shallow arc of short edges; with 4 vertices a plain
// rectangle. The near wall carries the two connection points.
std::vector<nvkBasePoint2d> room(int vertexCount)
{
    std::vector<nvkBasePoint2d> points = {{0.0, 0.0}, {6000.0, 0.0}};
    const int arcPoints = vertexCount - 2;
    for (int i = 0; i < arcPoints; ++i) {
        const double t = arcPoints == 1 ? 0.0 : static_cast<double>(i) / (arcPoints - 1);
        const double x = 6000.0 * (1.0 - t);
        const double bulge = vertexCount == 4 ? 0.0 : 600.0 * std::sin(M_PI * t);
        points.push_back({x, 4000.0 + bulge});
    }
    return points;
}

void fillPolygon(CPolygon& polygon, const std::vector<nvkBasePoint2d>& points)
{
    polygon.disableAutoUpdate();
    for (const auto& p : points)
        polygon.addPoint(p);
    polygon.enableAutoUpdate();
}

void BM_OffsetLoopweave(benchmark::State& state)
{
    CPolygon polygon;
    fillPolygon(polygon, room(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        acquireRegistry();
        CPolygon* inner = polygon.createOffsetPolygon(kSpacing, false);
        benchmark::DoNotOptimize(inner);
        releaseRegistry(); // frees what the offset allocated
    }
}

void BM_OffsetClipper(benchmark::State& state)
{
    ClipperLib::Path path;
    for (const auto& p : room(static_cast<int>(state.range(0))))
        path.push_back(ClipperLib::IntPoint(static_cast<ClipperLib::cInt>(std::llround(p.x * 1000.0)),
                                            static_cast<ClipperLib::cInt>(std::llround(p.y * 1000.0))));
    for (auto _ : state) {
        ClipperLib::ClipperOffset offset(4.0);
        offset.AddPath(path, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
        ClipperLib::Paths solution;
        offset.Execute(solution, -kSpacing * 1000.0);
        benchmark::DoNotOptimize(solution);
    }
}

// A plain rectangular room, connection points on its lower wall.
std::vector<nvkBasePoint2d> rectangle(double width, double height)
{
    return {{0.0, 0.0}, {width, 0.0}, {width, height}, {0.0, height}};
}

void layoutOf(benchmark::State& state, const std::vector<nvkBasePoint2d>& corners, CAusleger::EAuslegeart kind,
              double spacing, double edgeDistance)
{
    CPointPtrArray outline;
    for (const auto& p : corners)
        outline.Add(new nvkBasePoint2d(p));
    const nvkBasePoint2d start(corners[0].x + 1000.0 * spacing / kSpacing, 0.0);
    const nvkBasePoint2d end(corners[0].x + 1200.0 * spacing / kSpacing, 0.0);
    std::size_t points = 0;
    for (auto _ : state) {
        CPointPtrArray result;
        CAusleger::legeAus(result, outline, nullptr, kind, CAusleger::eSystem2, CAusleger::eLinksNachRechts,
                           start, end, spacing, 0.0, edgeDistance, nullptr);
        points = static_cast<std::size_t>(result.GetSize());
        for (std::intptr_t i = 0; i < result.GetSize(); ++i)
            delete result[i];
    }
    state.counters["points"] = static_cast<double>(points);
    for (std::intptr_t i = 0; i < outline.GetSize(); ++i)
        delete outline[i];
}

void layout(benchmark::State& state, CAusleger::EAuslegeart kind)
{
    layoutOf(state, room(static_cast<int>(state.range(0))), kind, kSpacing, kEdgeDistance);
}

void BM_LayoutSpiral(benchmark::State& state)
{
    layout(state, CAusleger::eSpirale);
}

void BM_LayoutMeander(benchmark::State& state)
{
    layout(state, CAusleger::eMaeander);
}

// Argument: the spacing in mm; the hall holds 30000 / spacing tracks.
void BM_MeanderHall(benchmark::State& state)
{
    const double spacing = static_cast<double>(state.range(0));
    layoutOf(state, rectangle(20000.0, 30000.0), CAusleger::eMaeander, spacing, spacing / 2.0);
    state.counters["tracks"] = 30000.0 / spacing;
}

void BM_MeanderSmallRoomFine(benchmark::State& state)
{
    layoutOf(state, rectangle(4000.0, 3000.0), CAusleger::eMaeander, 10.0, 5.0);
}

const int kHallSpacings[] = {300, 200, 150, 100, 75, 50};

void sizes(benchmark::internal::Benchmark* b)
{
    for (int n : kSizes)
        b->Arg(n);
}

void hallSpacings(benchmark::internal::Benchmark* b)
{
    for (int spacing : kHallSpacings)
        b->Arg(spacing);
}

BENCHMARK(BM_OffsetLoopweave)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OffsetClipper)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayoutSpiral)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutMeander)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeanderHall)->Apply(hallSpacings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeanderSmallRoomFine)->Unit(benchmark::kMillisecond);

// Keeps every run's CPU time per iteration so that the summary can compare them; with
// repetitions the median of them, which is reported after the repetitions (and also when
// only aggregates are reported).
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                seconds[run.run_name.str()] = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

// Least-squares slope of log(time) over log(size); each run is named name/argument.
template <typename SizeOf>
double fittedExponent(const RecordingReporter& r, const std::string& name, const int* arguments, int argumentCount,
                      SizeOf sizeOf)
{
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    int count = 0;
    for (int k = 0; k < argumentCount; ++k) {
        const int argument = arguments[k];
        auto it = r.seconds.find(name + "/" + std::to_string(argument));
        if (it == r.seconds.end() || it->second <= 0.0)
            continue;
        const double x = std::log(sizeOf(argument));
        const double y = std::log(it->second);
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
        ++count;
    }
    if (count < 2)
        return std::nan("");
    return (count * sxy - sx * sy) / (count * sxx - sx * sx);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nInward offset, Loopweave time / Clipper time (goal <= 1):\n");
    for (int n : kSizes) {
        const auto ours = reporter.seconds.find("BM_OffsetLoopweave/" + std::to_string(n));
        const auto theirs = reporter.seconds.find("BM_OffsetClipper/" + std::to_string(n));
        if (ours == reporter.seconds.end() || theirs == reporter.seconds.end())
            continue;
        const double ratio = ours->second / theirs->second;
        std::printf("  %5d vertices: %6.2f  %s\n", n, ratio, ratio <= 1.0 ? "ok" : "OVER GOAL");
    }
    std::printf("Whole layout, fitted exponent of time over vertex count (goal <= 2):\n");
    for (const char* name : {"BM_LayoutSpiral", "BM_LayoutMeander"}) {
        const double exponent = fittedExponent(reporter, name, kSizes, 4, [](int n) { return static_cast<double>(n); });
        std::printf("  %-17s %5.2f  %s\n", name, exponent, exponent <= 2.0 ? "ok" : "OVER GOAL");
    }
    const double hallExponent = fittedExponent(reporter, "BM_MeanderHall", kHallSpacings, static_cast<int>(std::size(kHallSpacings)),
                                               [](int spacing) { return 30000.0 / spacing; });
    std::printf("Meander in a 20 x 30 m hall, fitted exponent of time over tracks (goal <= 2):\n");
    std::printf("  %-17s %5.2f  %s\n", "BM_MeanderHall", hallExponent, hallExponent <= 2.0 ? "ok" : "OVER GOAL");
    return 0;
}
