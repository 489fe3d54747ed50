#include "PrinterDC.h"
#include "TestFolder.h"
#include "WinGdi.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

std::string python(const std::string& script)
{
    std::string output;
    FILE* pipe = popen(("/usr/bin/python3 -c '" + script + "' 2>&1").c_str(), "r");
    char buffer[256];
    while (pipe && fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    if (pipe)
        pclose(pipe);
    return output;
}

TEST(PrinterDC, DeviceCapsOfEachPrinter)
{
    struct Case {
        const wchar_t* name;
        int dpi, width, height, offset;
    };
    const Case cases[] = {{L"Norvak PDF A4", 600, 4960, 7015, 100},
                          {L"Norvak PDF Letter", 600, 5100, 6600, 100},
                          {L"Norvak PDF A4 300 dpi", 300, 2480, 3508, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::filesystem::path(c.name).string());
        HDC dc = CreateDCW(L"WINSPOOL", c.name, nullptr, nullptr);
        ASSERT_NE(dc, nullptr);
        EXPECT_TRUE(nvkPrinters::isPrinterDC(dc));
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), c.dpi);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), c.dpi);
        EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), c.width);
        EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), c.height);
        EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), c.offset);
        EXPECT_EQ(GetDeviceCaps(dc, HORZRES), c.width - 2 * c.offset);
        DeleteDC(dc);
    }
    EXPECT_EQ(CreateDCW(L"WINSPOOL", L"Kein Drucker", nullptr, nullptr), nullptr);
    HDC memory = CreateCompatibleDC(nullptr);
    EXPECT_FALSE(nvkPrinters::isPrinterDC(memory));
    EXPECT_EQ(GetDeviceCaps(memory, LOGPIXELSX), 96);
    DeleteDC(memory);
}

TEST(PrinterDC, JobWritesOnePdfPagePerPage)
{
    TestFolder folder;
    nvkPrinters::clearJobs();
    HDC dc = CreateDCW(L"WINSPOOL", L"Norvak PDF A4", nullptr, nullptr);
    const std::wstring path = std::filesystem::path(folder.file("job.pdf")).wstring();
    DOCINFOW info;
    info.lpszDocName = L"Test";
    info.lpszOutput = path.c_str();
    ASSERT_GT(StartDocW(dc, &info), 0);
    EXPECT_EQ(StartDocW(dc, &info), SP_ERROR);  // one job at a time
    for (const wchar_t* text : {L"Seite eins", L"Seite zwei", L"Seite drei"}) {
        ASSERT_GT(StartPage(dc), 0);
        RECT area{0, 0, 4000, 400};
        DrawTextW(dc, text, -1, &area, DT_LEFT);
        SelectObject(dc, GetStockObject(BLACK_BRUSH));
        Rectangle(dc, -100, 500, 1000, 1000);
        ASSERT_GT(EndPage(dc), 0);
    }
    ASSERT_GT(EndDoc(dc), 0);
    ASSERT_TRUE(nvkPrinters::writePagePng(dc, std::filesystem::path(folder.file("last.png")).wstring(), 200));
    DeleteDC(dc);
    const auto jobs = nvkPrinters::jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].pages, 3);
    EXPECT_TRUE(jobs[0].written);
    EXPECT_EQ(python("import pypdf; r = pypdf.PdfReader(\"" + folder.file("job.pdf") +
                     "\"); print(len(r.pages), r.pages[1].extract_text().strip())"),
              "3 Seite zwei\n");
    // The picture holds the whole paper scaled to 200 pixels: the black rectangle starts in the
    // unprintable margin but prints only from 100 pixels in from the paper edge.
    EXPECT_EQ(python("from PIL import Image; im = Image.open(\"" + folder.file("last.png") +
                     "\").convert(\"L\"); print(im.size, im.getpixel((2, 35)), im.getpixel((20, 35)))"),
              "(200, 283) 255 0\n");
}

// A preview page is far smaller than the printer page: one-pixel pen lines at every row offset
// must all still show, not only those that happen to fall on a sampled preview row.
TEST(PrinterDC, PreviewKeepsEveryHairline)
{
    TestFolder folder;
    nvkPrinters::clearJobs();
    HDC dc = CreateDCW(L"WINSPOOL", L"Norvak PDF A4", nullptr, nullptr);
    const std::wstring path = std::filesystem::path(folder.file("lines.pdf")).wstring();
    DOCINFOW info;
    info.lpszDocName = L"Linien";
    info.lpszOutput = path.c_str();
    ASSERT_GT(StartDocW(dc, &info), 0);
    ASSERT_GT(StartPage(dc), 0);
    // Eight horizontal lines one printer pixel apart in phase against the preview's 6:1 scale.
    for (int i = 0; i < 8; ++i) {
        MoveToEx(dc, 0, 600 + i * 601, nullptr);
        LineTo(dc, 4000, 600 + i * 601);
    }
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_TRUE(nvkPrinters::writePagePng(dc, std::filesystem::path(folder.file("lines.png")).wstring(), 827));
    ASSERT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    // Each line's darkest preview row, with the scale 827 / 4960 and the 100-pixel margin.
    EXPECT_EQ(python("from PIL import Image; im = Image.open(\"" + folder.file("lines.png") +
                     "\").convert(\"L\"); s = 827 / 4960\n"
                     "print(sum(1 for i in range(8) if min(im.getpixel((300, y)) for y in "
                     "range(int((700 + i * 601) * s) - 1, int((700 + i * 601) * s) + 2)) < 160))"),
              "8\n");
}

TEST(PrinterDC, FailedAndAbortedJobs)
{
    TestFolder folder;
    nvkPrinters::clearJobs();
    HDC dc = CreateDCW(L"WINSPOOL", nullptr, nullptr, nullptr);  // the default printer
    ASSERT_NE(dc, nullptr);
    DOCINFOW info;
    const std::wstring unwritable = std::filesystem::path(folder.file("missing/job.pdf")).wstring();
    info.lpszOutput = unwritable.c_str();
    EXPECT_EQ(StartDocW(dc, &info), SP_ERROR);
    EXPECT_EQ(EndPage(dc), SP_ERROR);  // no page started

    nvkPrinters::setOutputFolder(std::filesystem::path(folder.path()).wstring());
    DOCINFOW named;
    named.lpszDocName = L"Etiketten: Bad/OG";
    ASSERT_GT(StartDocW(dc, &named), 0);
    StartPage(dc);
    EndPage(dc);
    EXPECT_GT(AbortDoc(dc), 0);
    DeleteDC(dc);
    nvkPrinters::setOutputFolder(L"");
    const auto jobs = nvkPrinters::jobs();
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_FALSE(jobs[0].written);
    EXPECT_FALSE(jobs[1].written);
    EXPECT_EQ(std::filesystem::path(jobs[1].path).filename().string(), "Etiketten_ Bad_OG.pdf");
    EXPECT_FALSE(std::filesystem::exists(jobs[1].path));
}

}  // namespace
