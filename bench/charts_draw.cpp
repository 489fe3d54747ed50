// Drawing and export speed of the chart control: a line chart of three series with 500
// points each, and a pie of 12 slices, in an 800 x 600 control. The bitmap export of a
// 640 x 480 chart is set against cairo writing the same picture as PNG (goal: within 3 times).
#include "CChartCtrl.h"
#include "CMemDC.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Builds a parent window and a chart control filling it, with all data loaded before the single
// refresh. The benchmarks construct it ahead of their timing loops, so set-up is not measured. The
// parent is declared first because members are destroyed in reverse order: the chart goes before
// the window it is a child of.
struct Chart {
    CWnd host;
    CChartCtrl chart;

    Chart(CHART_TYPE type, int series, int points, int width = 800, int height = 600)
    {
        host.CreateEx(0, nullptr, nullptr, WS_VISIBLE, CRect(0, 0, width, height), nullptr, 0);
        chart.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height), &host, 1);
        chart.setChartType(type);
        for (int s = 0; s < series; ++s) {
            chart.getDataSeries().addDataSeries(L"s", RGB(60 * s, 100, 200 - 60 * s), 1, 0);
            for (int i = 0; i < points; ++i) {
                // The sine keeps values between 10 and 90, inside the 0 to 100 axis, and s shifts
                // each curve by one radian. In the colour, 15 * i is taken modulo 200 before 40 is
                // added: i = 14 gives 210 % 200 + 40 = 50, and red never exceeds 235.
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
        // Bitmap and memory DC are made anew in each pass, so their cost is part of the time. The
        // DC is declared last and therefore destroyed before the bitmap it was given.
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
    // Twelve points give slice values from 50 to about 71, so no slice is empty or negative.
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

void BM_Export640x480(benchmark::State& state)
{
    Chart c(CHART_LINES, 3, 500, 640, 480);
    CString path(L"/dev/null");
    for (auto _ : state)
        benchmark::DoNotOptimize(c.chart.exportBMPToFile(&path));
}
BENCHMARK(BM_Export640x480)->Unit(benchmark::kMillisecond);

// The exported picture read back from its BMP (bottom-up rows of 24 or 32 bits) into a cairo
// surface; null when the file is not such a bitmap.
cairo_surface_t* surfaceFromBmp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Does no bounds check of its own; the 54-byte test below must come before the first call. The
    // memcpy allows offsets that are not aligned for a 32-bit read.
    auto read32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        std::memcpy(&v, file.data() + at, 4);
        return v;
    };
    if (file.size() < 54 || file[0] != 'B' || file[1] != 'M') return nullptr;
    const std::uint32_t offset = read32(10);
    const int width = static_cast<int>(read32(18));
    const int height = static_cast<int>(read32(22));
    const int bits = file[28];
    if ((bits != 24 && bits != 32) || width <= 0 || height <= 0) return nullptr;
    // Rows are padded to four bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3 words, so
    // 12 bytes.
    const std::size_t stride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
    if (file.size() < offset + stride * height) return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int surfaceStride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        // Surface row 0 comes from the last row stored, height - 1.
        const unsigned char* row = file.data() + offset + stride * static_cast<std::size_t>(height - 1 - y);
        auto* out = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * surfaceStride);
        for (int x = 0; x < width; ++x) {
            const unsigned char* px = row + static_cast<std::size_t>(x) * (bits / 8);
            // Blue comes first in the file: bytes 10, 20, 30 become 0x1E140A. A fourth byte is
            // dropped.
            out[x] = (std::uint32_t(px[2]) << 16) | (std::uint32_t(px[1]) << 8) | px[0];
        }
    }
    // Cairo must be told that the pixels were changed directly, as it had to be flushed before.
    cairo_surface_mark_dirty(surface);
    return surface;
}

void BM_CairoPngOfTheSamePicture(benchmark::State& state)
{
    Chart c(CHART_LINES, 3, 500, 640, 480);
    const std::string file =
        (std::filesystem::temp_directory_path() / ("chart-bench-" + std::to_string(::getpid()) + ".bmp")).string();
    CString path(std::wstring(file.begin(), file.end()).c_str());
    cairo_surface_t* surface = c.chart.exportBMPToFile(&path) ? surfaceFromBmp(file) : nullptr;
    // Removed whether or not the export worked; the surface holds its own pixels.
    std::filesystem::remove(file);
    if (!surface) {
        state.SkipWithError("the export gave no picture to compare with");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(cairo_surface_write_to_png(surface, "/dev/null"));
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_CairoPngOfTheSamePicture)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
