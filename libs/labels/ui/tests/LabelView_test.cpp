// The label view on printer DCs: font sizes per printer resolution, paragraph measuring, and
// which copies each page prints (read back from the PDF with an outside reader).
#include "CLabelDoc.h"
#include "CPrintDialog.h"
#include "CPrintInfo.h"
#include "CProNodeBase.h"
#include "CSingleDocTemplate.h"
#include "PrinterDC.h"
#include "TagsmithModule.h"
#include "WinMessageBox.h"
#include "LabelsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// One job's document, frame and view made as the choice dialog makes them.
struct Job {
    CSingleDocTemplate docTemplate{1047, RUNTIME_CLASS(CLabelDoc), RUNTIME_CLASS(CLabelFrame), RUNTIME_CLASS(CLabelView)};
    CLabelDoc* document = nullptr;
    CLabelView* view = nullptr;

    Job(CProNodeBase* data, LabelGeometry* geometry)
    {
        document = static_cast<CLabelDoc*>(docTemplate.OpenDocumentFile(nullptr, FALSE));
        document->m_dataTree = data;
        document->m_geometry = geometry;
        document->m_fonts[kDocHeader] = parseStyleFont(kDefaultHeaderFont);
        document->m_fonts[kDocText] = parseStyleFont(kDefaultTextFont);
        document->m_fonts[kDocHighlight] = parseStyleFont(kDefaultHighlightFont);
        view = tagsmith::currentLabelView;
    }
};

// A printer DC wrapped as the framework hands it to the view.
struct PrinterContext {
    HDC printer;
    CDC dc;
    explicit PrinterContext(const wchar_t* name) : printer(CreateDCW(L"WINSPOOL", name, nullptr, nullptr))
    {
        dc.Attach(printer);
        dc.m_hAttribDC = printer;
    }
    ~PrinterContext()
    {
        dc.m_hAttribDC = nullptr;
        dc.Detach();
        DeleteDC(printer);
    }
};

TEST(LabelView, StoredFontHeightIsACellHeightAt600Dpi)
{
    struct Case {
        const wchar_t* printer;
        LONG cellHeight;
    };
    const Case cases[] = {{L"Norvak PDF A4", 80}, {L"Norvak PDF A4 300 dpi", 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.printer).toUtf8());
        CProNodeBase data(L"Data");
        LabelGeometry geometry;
        Job job(&data, &geometry);
        ASSERT_NE(job.view, nullptr);
        EXPECT_EQ(job.document->GetTitle(), CString(L"Etikettendruck -"));
        PrinterContext context(c.printer);
        CPrintInfo info;
        job.view->OnBeginPrinting(&context.dc, &info);
        EXPECT_TRUE(job.view->fontsCreated());
        TEXTMETRIC metrics;
        context.dc.GetTextMetrics(&metrics);
        EXPECT_NEAR(metrics.tmHeight, c.cellHeight, 1);
        EXPECT_EQ(context.dc.GetBkMode(), TRANSPARENT);
        job.view->OnEndPrinting(&context.dc, &info);
        EXPECT_FALSE(job.view->fontsCreated());
    }
}

TEST(LabelView, ContentIsMeasuredParagraphByParagraph)
{
    PrinterContext context(L"Norvak PDF A4");
    CFont text, highlight, header;
    LOGFONTW lf = parseStyleFont(kDefaultTextFont).logFont;
    text.CreateFontIndirect(&lf);
    highlight.CreateFontIndirect(&lf);
    lf.lfHeight = 100;
    header.CreateFontIndirect(&lf);
    CFont* fonts[3] = {&text, &highlight, &header};
    TEXTMETRIC m;
    context.dc.SelectObject(&text);
    context.dc.GetTextMetrics(&m);
    const int textLine = m.tmHeight;
    context.dc.SelectObject(&header);
    context.dc.GetTextMetrics(&m);
    const int headerLine = m.tmHeight;

    struct Case {
        const char* name;
        std::vector<std::pair<const wchar_t*, const wchar_t*>> content;  // empty: no "Content"
        int height;
    };
    const Case cases[] = {
        {"no Content measures 0", {}, 0},
        {"two header pieces and one text piece", {{L"Header", L"A:B"}, {L"Text", L"C"}}, 2 * headerLine + textLine},
        {"backslash n makes two lines", {{L"Text", L"oben\\nunten"}}, 2 * textLine},
        {"other keys are ignored", {{L"Comment", L"x"}, {L"Text", L"C"}}, textLine},
        {"the first empty piece ends the value", {{L"Text", L"A::B"}}, textLine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CProNodeBase label(L"Label");
        if (!c.content.empty()) {
            CProNodeBase* content = label.AddChild(L"Content");
            for (const auto& [key, value] : c.content)
                content->AddAttr(key, value);
        }
        EXPECT_EQ(measureLabelContent(&context.dc, label, 4960, fonts), c.height);
    }
}

std::string pdfPageTexts(const std::string& path)
{
    std::string output;
    const std::string command = "/usr/bin/python3 -c 'import pypdf, sys; r = pypdf.PdfReader(sys.argv[1]); "
                                "print(\"|\".join(\" \".join(p.extract_text().split()) for p in r.pages))' '" +
                                path + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[512];
    while (pipe && fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    if (pipe)
        pclose(pipe);
    return output;
}

TEST(LabelView, PagesSkipTheCopiesOfEarlierPages)
{
    LabelTestFolder temp;
    CProNodeBase data(L"Data");
    const std::pair<const wchar_t*, const wchar_t*> labels[] = {{L"2", L"A"}, {L"0", L"N"}, {L"5", L"B"}};
    for (const auto& [copies, text] : labels) {
        CProNodeBase* label = data.AddChild(L"Label");
        label->AddAttr(L"Properties", copies);
        label->AddChild(L"Content")->AddAttr(L"Header", text);
    }
    // One column of three labels a page, as the dialog would count them.
    LabelGeometry geometry;
    readDimensions(L"mm:200:99:0:0:0:0:0:0:2:2:2:2", geometry);
    Job job(&data, &geometry);
    CPrintDialog printer(TRUE);
    job.view->m_printDialog = &printer;
    job.view->m_labelsPerPage = 3;
    job.view->m_pages = 4;  // one more than the labels fill: an empty page
    const std::string path = temp.file("job.pdf");
    nvkPrinters::setNextJobFile(std::filesystem::path(path).wstring());
    job.view->OnFilePrint();
    ASSERT_FALSE(nvkPrinters::jobs().empty());
    EXPECT_EQ(nvkPrinters::jobs().back().pages, 4);
    EXPECT_EQ(pdfPageTexts(path), "A A B|B B B|B|\n");
}

// The choice dialog counts at most 1001 labels a page and the pages from that; a sheet of
// small labels has more positions, and a page must not take labels that the next page prints.
TEST(LabelView, APageHoldsNoMoreThanTheLabelsCountedPerPage)
{
    LabelTestFolder temp;
    CProNodeBase data(L"Data");
    CProNodeBase* label = data.AddChild(L"Label");
    label->AddAttr(L"Properties", L"1003");
    label->AddChild(L"Content")->AddAttr(L"Header", L"X");
    LabelGeometry geometry;
    readDimensions(L"mm:5:5:0:0:10:10:0:0:0:0:0:0", geometry);  // 39 x 56 positions on A4
    Job job(&data, &geometry);
    CPrintDialog printer(TRUE);
    job.view->m_printDialog = &printer;
    job.view->m_labelsPerPage = 1001;
    job.view->m_pages = 2;
    const std::string path = temp.file("job.pdf");
    nvkPrinters::setNextJobFile(std::filesystem::path(path).wstring());
    job.view->OnFilePrint();
    ASSERT_FALSE(nvkPrinters::jobs().empty());
    EXPECT_EQ(nvkPrinters::jobs().back().pages, 2);
    const std::string texts = pdfPageTexts(path);
    const std::size_t bar = texts.find('|');
    ASSERT_NE(bar, std::string::npos);
    auto count = [](const std::string& text) { return std::count(text.begin(), text.end(), 'X'); };
    EXPECT_EQ(count(texts.substr(0, bar)), 1001);
    EXPECT_EQ(count(texts.substr(bar + 1)), 2);
}

}  // namespace

namespace {

TEST(LabelView, APrintThatCannotBeWrittenIsReported)
{
    LabelTestFolder temp;
    CProNodeBase data(L"Data");
    data.AddChild(L"Label")->AddAttr(L"Properties", L"1");
    LabelGeometry geometry;
    readDimensions(L"mm:70:37", geometry);
    Job job(&data, &geometry);
    CPrintDialog printer(TRUE);
    job.view->m_printDialog = &printer;
    job.view->m_pages = 1;
    nvkMessageBoxes::clearRecords();
    nvkPrinters::clearJobs();
    nvkPrinters::setNextJobFile(std::filesystem::path(temp.file("missing/job.pdf")).wstring());
    job.view->OnFilePrint();
    ASSERT_EQ(nvkPrinters::jobs().size(), 1u);
    EXPECT_FALSE(nvkPrinters::jobs()[0].written);
    ASSERT_EQ(nvkMessageBoxes::records().size(), 1u);
    EXPECT_EQ(nvkMessageBoxes::records()[0].text, L"Das Drucken konnte nicht gestartet werden.");
    EXPECT_FALSE(job.view->fontsCreated());
}

// A print that never started (no printer to be had) gets no end-of-printing call: the print
// dialog it lent the view must not come back later into the preview's job, whose own dialog
// it replaced.
TEST(LabelView, APrintThatFindsNoPrinterLeavesThePreviewsDialogToIt)
{
    CProNodeBase data(L"Data");
    data.AddChild(L"Label")->AddAttr(L"Properties", L"1");
    LabelGeometry geometry;
    readDimensions(L"mm:70:37", geometry);
    Job job(&data, &geometry);
    // The printer chosen in the dialog is gone by the time the print button is pressed.
    nvkPrinters::setDefaultPrinter(L"Norvak Drucker, der fehlt");
    CPrintDialog chosen(TRUE);
    nvkPrinters::setDefaultPrinter(L"Norvak PDF A4");
    job.view->m_printDialog = &chosen;
    job.view->m_pages = 1;

    CPrintInfo preview;
    preview.m_bPreview = TRUE;
    CPrintDialog* const previewsOwn = preview.m_pPD;
    ASSERT_TRUE(job.view->OnPreparePrinting(&preview));
    EXPECT_EQ(preview.m_pPD, &chosen);

    nvkPrinters::clearJobs();
    job.view->OnFilePrint();  // the print button of the preview
    EXPECT_TRUE(nvkPrinters::jobs().empty());

    CDC unused;
    job.view->OnEndPrinting(&unused, &preview);
    EXPECT_EQ(preview.m_pPD, previewsOwn);

    // The next print and preview lend and take back their own dialogs again.
    CPrintInfo next;
    CPrintDialog* const nextOwn = next.m_pPD;
    ASSERT_TRUE(job.view->OnPreparePrinting(&next));
    job.view->OnEndPrinting(&unused, &next);
    EXPECT_EQ(next.m_pPD, nextOwn);
}

}  // namespace
