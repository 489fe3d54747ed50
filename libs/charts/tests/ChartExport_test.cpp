/*
 * Exports charts to bitmap files and judges the files themselves, by their raw header bytes and by
 * the pixels an outside reader sees. Each test works in its own temporary folder, which the
 * fixture creates and removes. A typical run builds and paints a chart, calls exportBMPToFile,
 * then goes through fileBytes and readLe or through readWithPil. The later tests turn to failing
 * exports, which must answer 0 and leave the folder as it was.
 */
#include "ChartHost.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Opens a bitmap with Debian's Python imaging library and reports its size, mode and the
// RGB values of the given pixels, one line each.
std::vector<std::string> readWithPil(const fs::path& file, const std::vector<CPoint>& pixels)
{
    // The script stands in the shell's double quotes, and the file name in single quotes, so the
    // name must not contain a single quote itself. The script prints one line for size and mode
    // before the pixels: n pixels give n + 1 lines.
    std::string command =
        "/usr/bin/python3 -c \"import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\n"
        "print(im.size[0], im.size[1], im.mode)\nrgb = im.convert('RGB')\n"
        "for a in sys.argv[2:]:\n    x, y = map(int, a.split(','))\n    print(*rgb.getpixel((x, y)))\n\" '" +
        file.string() + "'";
    // Each pixel is one shell argument without a space inside, such as 3,3, which the script
    // splits at the comma.
    for (const CPoint& p : pixels)
        command += " " + std::to_string(p.x) + "," + std::to_string(p.y);
    std::vector<std::string> lines;
    FILE* pipe = popen(command.c_str(), "r");
    // An empty result makes the callers' line count checks fail, as does a script that stops
    // early.
    if (!pipe)
        return lines;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        std::string line(buffer);
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        lines.push_back(line);
    }
    pclose(pipe);
    return lines;
}

// Gives the same form as the script's print of a pixel, for example "250 250 240", so both can be
// compared as text.
std::string rgbText(COLORREF c)
{
    return std::to_string(GetRValue(c)) + " " + std::to_string(GetGValue(c)) + " " + std::to_string(GetBValue(c));
}

// A file that cannot be opened gives an empty vector, not an exception.
std::vector<unsigned char> fileBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

unsigned readLe(const std::vector<unsigned char>& b, std::size_t at, int size)
{
    // Starts at the highest byte and shifts down to the lowest: 0x90 0x01 gives 0x01 first, then
    // 0x0190 = 400. at() throws beyond the end, which fails the test instead of reading outside
    // the data.
    unsigned v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | b.at(at + static_cast<std::size_t>(i));
    return v;
}

class ChartExport : public ChartFixture {
protected:
    fs::path folder;

    void SetUp() override
    {
        // The override hides the base version, which creates the host that every chart here needs
        // as its parent.
        ChartFixture::SetUp();
        // The process id and the test's name keep runs at the same time out of each other's files.
        folder = fs::temp_directory_path() /
                 ("graphlet-export-" + std::to_string(getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
    }
    void TearDown() override
    {
        // Done here and not in the 8-bit test, so that the depth is put back even when an ASSERT
        // ends that test early.
        gdiSetDisplayBitsPerPixel(32);
        // With an error code remove_all reports a failed deletion there instead of throwing.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    // A bar chart of three red bars on a pale background, laid out and painted once.
    void buildBars()
    {
        create(CRect(0, 0, 400, 300));
        fillBars(chart);
        mfcPaintPendingWindows();
    }
    // Static and given its chart, so that the comparison of repeated and fresh exports can fill
    // charts other than the fixture's own. The bars are 20, 40 and 60 high on a scale from 0 to
    // 80.
    static void fillBars(CChartCtrl& c)
    {
        c.setChartType(CHART_BARS);
        c.setWindowColor(RGB(250, 250, 240));
        c.setHeaderText(CHART_POSITION_CENTER, L"Heizkreise");
        c.getDataSeries().addDataSeries(L"q", RGB(0, 0, 0), 1, 0);
        for (int i = 1; i <= 3; ++i) {
            CDataPoint p(i, 20.0 * i, RGB(220, 40, 40));
            p.m_label.Format(L"HK %d", i);
            c.addDataPoint(&p, 0);
        }
        c.setAxisScale(AXIS_Y, 0, 80);
        c.refresh(TRUE);
    }
    // The middle of the front face of bar k, in the control's coordinates.
    CPoint barCentre(int k)
    {
        RECT area = chart.getChartWindow().plotArea();
        C2DScale& scale = chart.getScale();
        // The scale is handed the address of a local rectangle, so it must be cleared again before
        // this method returns.
        scale.setPlotRect(&area);
        const CDataPoint* p = chart.getDataSeries().getDataSeries(0)->point(k);
        const BarGeometry bar = CDataSeriesArray::barGeometry(scale, area, *p, k, 0, 1, 3, chart.getDataSeries().m_offsetY);
        scale.setPlotRect(nullptr);
        // The geometry is relative to the plot window; adding the corner of chartRect turns it
        // into a pixel of the exported picture.
        return CPoint((bar.left + bar.right) / 2 + chart.chartRect().left, (bar.top + bar.base) / 2 + chart.chartRect().top);
    }
};

TEST_F(ChartExport, ThirtyTwoBitBitmapReadByAnOutsideReader)
{
    buildBars();
    const fs::path file = folder / "bars.bmp";
    CString path(file.string().c_str());
    ASSERT_EQ(chart.exportBMPToFile(&path), 1);

    const std::vector<unsigned char> bytes = fileBytes(file);
    // 54 bytes are the 14 of the file header and the 40 of the info header; the reads below need
    // them.
    ASSERT_GE(bytes.size(), 54u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    // The size field must match the real length: 54 + 400 * 300 * 4 = 480054 bytes.
    EXPECT_EQ(readLe(bytes, 2, 4), bytes.size());
    EXPECT_EQ(readLe(bytes, 10, 4), 54u);  // no colour table at 32 bits
    EXPECT_EQ(readLe(bytes, 14, 4), 40u);
    EXPECT_EQ(readLe(bytes, 18, 4), 400u);
    EXPECT_EQ(readLe(bytes, 22, 4), 300u);
    EXPECT_EQ(readLe(bytes, 28, 2), 32u);
    EXPECT_EQ(readLe(bytes, 30, 4), 0u);
    EXPECT_EQ(readLe(bytes, 34, 4), 400u * 300u * 4u);

    const CPoint bar = barCentre(1);
    const std::vector<std::string> lines = readWithPil(file, {CPoint(3, 3), bar, CPoint(200, 150)});
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "400 300 RGB");
    EXPECT_EQ(lines[1], rgbText(RGB(250, 250, 240)));     // title band background
    // 30 less in each channel: 220, 40, 40 becomes 190, 10, 10.
    EXPECT_EQ(lines[2], rgbText(RGB(190, 10, 10)));       // the bar's front: its colour darkened
}

// An export reuses the bitmaps of the one before; what it writes must be what a chart that
// never exported writes, also when the data or the layout changed in between.
TEST_F(ChartExport, RepeatedExportsWriteWhatAFreshChartWrites)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough, as the lambdas below capture nothing. The same
        // change is applied to both charts of a case.
        void (*change)(CChartCtrl&);
    };
    const Case cases[] = {
        {"nothing changed", [](CChartCtrl&) {}},
        {"a taller scale", [](CChartCtrl& c) { c.setAxisScale(AXIS_Y, 0, 160); }},
        {"legend hidden", [](CChartCtrl& c) { c.m_showLegend = 0; }},
        {"title and footer hidden", [](CChartCtrl& c) { c.m_showTitle = c.m_showFooter = 0; }},
    };
    // ASSERT_TRUE needs a function that returns void, and it leaves only this lambda, not the
    // test.
    auto build = [&](CChartCtrl& c, int id) {
        ASSERT_TRUE(c.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &host, id));
        fillBars(c);
    };
    // Returns a value, so it can only use EXPECT_EQ. Each case overwrites the files of the case
    // before.
    auto exported = [&](CChartCtrl& c, const char* name) {
        const fs::path file = folder / name;
        CString path(file.string().c_str());
        EXPECT_EQ(c.exportBMPToFile(&path), 1);
        return fileBytes(file);
    };
    int id = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CChartCtrl repeated;
        build(repeated, id++);
        // The bytes are not needed here: this export only leaves bitmaps behind for the next one
        // to reuse.
        exported(repeated, "first.bmp");
        c.change(repeated);
        repeated.refresh(TRUE);
        const std::vector<unsigned char> again = exported(repeated, "again.bmp");
        // This chart gets the same data and the same change but exports just once, so any remains
        // of the first export in the other chart show up as a difference in the bytes.
        CChartCtrl fresh;
        build(fresh, id++);
        c.change(fresh);
        fresh.refresh(TRUE);
        EXPECT_EQ(again, exported(fresh, "fresh.bmp"));
    }
}

TEST_F(ChartExport, EightBitDisplayWritesAColourTable)
{
    // Comes before the chart is built, so that its first painting already happens at 8 bits.
    gdiSetDisplayBitsPerPixel(8);
    buildBars();
    chart.setWindowColor(RGB(255, 255, 255));
    const fs::path file = folder / "bars8.bmp";
    CString path(file.string().c_str());
    ASSERT_EQ(chart.exportBMPToFile(&path), 1);
    const std::vector<unsigned char> bytes = fileBytes(file);
    // 1078 = 54 bytes of headers + 256 colour table entries of 4 bytes.
    ASSERT_GE(bytes.size(), 1078u);
    EXPECT_EQ(readLe(bytes, 10, 4), 1078u);
    EXPECT_EQ(readLe(bytes, 28, 2), 8u);
    // One byte per pixel; a row of 400 bytes is already a multiple of four and needs no padding.
    EXPECT_EQ(readLe(bytes, 34, 4), 400u * 300u);
    const std::vector<std::string> lines = readWithPil(file, {CPoint(3, 3)});
    ASSERT_EQ(lines.size(), 2u);
    // P is the imaging library's name for a picture with a palette.
    EXPECT_EQ(lines[0], "400 300 P");
    EXPECT_EQ(lines[1], "255 255 255");
}

TEST_F(ChartExport, HiddenLegendIsLeftOut)
{
    buildBars();
    chart.m_showLegend = 0;
    chart.refresh(TRUE);
    EXPECT_TRUE(CRect(chart.legendRect()).IsRectNull());
    const fs::path file = folder / "nolegend.bmp";
    CString path(file.string().c_str());
    ASSERT_EQ(chart.exportBMPToFile(&path), 1);
    // Row 295 of 300 lies close to the bottom edge.
    const std::vector<std::string> lines = readWithPil(file, {CPoint(200, 295)});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], rgbText(RGB(250, 250, 240)));  // the footer band reaches the bottom
}

TEST_F(ChartExport, ScrollingTimeChartExportsTheWholePlot)
{
    create(CRect(0, 0, 400, 300));
    chart.setChartType(CHART_TIME_AREAS_16);
    chart.setWindowColor(RGB(255, 255, 255));
    chart.getDataSeries().addDataSeries(L"Last", RGB(0, 0, 255), 1, 0);
    CDataSeries* series = chart.getDataSeries().getDataSeries(0);
    // Relies on the new series already holding a point; the loop continues one x step after the
    // last of them.
    double x = series->point(series->count() - 1)->m_x;
    for (int i = 0; i < 20; ++i) {
        // The values run through 30 to 34 and start again, so the curve stays in the upper quarter
        // of the scale from 0 to 40.
        CDataPoint p(++x, 30 + (i % 5));
        chart.addDataPoint(&p, 0);
        chart.setAxisScale(AXIS_Y, 0, 40);
        chart._setAxisStyle(chart.getScale().getStyle(AXIS_X) | AXIS_X | 0x100);
        chart.refresh(FALSE);
        mfcPaintPendingWindows();  // paints incrementally once the window moves
    }
    const fs::path file = folder / "time.bmp";
    CString path(file.string().c_str());
    ASSERT_EQ(chart.exportBMPToFile(&path), 1);
    // The area under the whole curve is filled: across the plot, half way up.
    const CRect plot(chart.getChartWindow().plotArea());
    // Rows count downwards, so 20 more is below the middle and well under the curve.
    const int y = chart.chartRect().top + (plot.top + plot.bottom) / 2 + 20;
    std::vector<CPoint> probes;
    // Seven probes at one eighth to seven eighths of the width, clear of both edges.
    for (int i = 1; i < 8; ++i)
        probes.push_back(CPoint(chart.chartRect().left + plot.left + plot.Width() * i / 8, y));
    const std::vector<std::string> lines = readWithPil(file, probes);
    ASSERT_EQ(lines.size(), probes.size() + 1);
    for (std::size_t i = 1; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], "0 0 255") << "probe " << i;
}

TEST_F(ChartExport, MissingFolderAnswersZeroAndWritesNothing)
{
    buildBars();
    // The export must not create the folder on its own.
    const fs::path file = folder / "no-such-folder" / "bars.bmp";
    CString path(file.string().c_str());
    EXPECT_EQ(chart.exportBMPToFile(&path), 0);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(chart.exportBMPToFile(nullptr), 0);
}

// A FIFO or a folder at the name is refused at once and left as it was; a picture written
// before stays when a later export fails.
TEST_F(ChartExport, FifoOrFolderAtTheNameIsRefusedAndLeftAlone)
{
    buildBars();
    const fs::path pipe = folder / "pipe.bmp";
    // Opening a FIFO for writing normally waits for a reader, and there is none here: an export
    // that tried it would hang the test.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    const fs::path directory = folder / "folder.bmp";
    fs::create_directory(directory);
    for (const fs::path& file : {pipe, directory}) {
        SCOPED_TRACE(file.string());
        CString path(file.string().c_str());
        EXPECT_EQ(chart.exportBMPToFile(&path), 0);
    }
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_TRUE(fs::is_directory(directory) && fs::is_empty(directory));
    // Just the two entries made above, so no temporary file was left beside them either.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
}

TEST_F(ChartExport, WriteErrorAnswersZeroAndLeavesNoPartialFile)
{
    buildBars();
    const fs::path file = folder / "full.bmp";
    CString path(file.string().c_str());
    // A full disk, simulated by a file size limit of 1000 bytes for this process.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal ends the process; when it is ignored, a write beyond the limit fails
    // with an error the export can report.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered, so the process may raise it again itself.
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The limit holds for every file this process writes, test output included, so the answer is
    // only stored here and checked once the limit is lifted.
    const int answer = chart.exportBMPToFile(&path);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(answer, 0);
    EXPECT_FALSE(fs::exists(file));
    // And with room again, the same export succeeds.
    EXPECT_EQ(chart.exportBMPToFile(&path), 1);
    EXPECT_TRUE(fs::exists(file));
    // A later export that fails leaves that picture whole.
    const auto written = fs::file_size(file);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    const int again = chart.exportBMPToFile(&path);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(again, 0);
    // A picture cut off by the limit would have at most 1000 bytes, not the 480054 of the whole
    // one.
    EXPECT_EQ(fs::file_size(file), written);
}

}  // namespace
