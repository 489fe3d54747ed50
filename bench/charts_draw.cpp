// Drawing and export speed of the chart control: a line chart of three series with 500
// points each, and a pie of 12 slices, in an 800 x 600 control.
#include "CChartCtrl.h"
#include "CMemDC.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

struct Chart {
    CWnd host;
    CChartCtrl chart;

    Chart(CHART_TYPE type, int series, int points)
    {
        host.CreateEx(0, nullptr, nullptr, WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0);
        chart.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), &host, 1);
        chart.setChartType(type);
        for (int s = 0; s < series; ++s) {
            chart.getDataSeries().addDataSeries(L"s", RGB(60 * s, 100, 200 - 60 * s), 1, 0);
            for (int i = 0; i < points; ++i) {
                CDataPoint p(i, 50 + 40 * std::sin(i * 0.05 + s), RGB(40 + 15 * i % 200, 120, 90));
                p.m_label.Format(L"%d", i);
                chart.addDataPoint(&p, s);
            }
        }
        chart.setAxisScale(AXIS_X, 0, points);
        chart.setAxisScale(AXIS_Y, 0, 100);
        chart.refresh(TRUE);
    }
};

void drawPlot(benchmark::State& state, CHART_TYPE type, int series, int points)
{
    Chart c(type, series, points);
    CChartWnd& plot = c.chart.getChartWindow();
    CRect client;
    plot.GetClientRect(&client);
    CClientDC reference(&plot);
    for (auto _ : state) {
        CBitmap bitmap;
        CMemDC surface(&reference, &client, &bitmap);
        plot.draw(&surface);
        benchmark::DoNotOptimize(surface.GetPixel(1, 1));
    }
}

void BM_LineChartDrawPass(benchmark::State& state)
{
    drawPlot(state, CHART_LINES, 3, 500);
}
BENCHMARK(BM_LineChartDrawPass)->Unit(benchmark::kMillisecond);

void BM_PieDrawPass(benchmark::State& state)
{
    drawPlot(state, CHART_PIE_3D, 1, 12);
}
BENCHMARK(BM_PieDrawPass)->Unit(benchmark::kMillisecond);

void BM_ExportBitmap(benchmark::State& state)
{
    Chart c(CHART_LINES, 3, 500);
    CString path(L"/dev/null");  // the whole export pass, without disk traffic
    for (auto _ : state)
        benchmark::DoNotOptimize(c.chart.exportBMPToFile(&path));
}
BENCHMARK(BM_ExportBitmap)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
