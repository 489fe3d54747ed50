// Printing label sheets: every page of a job of N labels, 24 to a page (70 x 37 mm on A4 at
// 600 dpi), drawn on a printer DC. The time should grow linearly with N: a page finds its first
// label from where the page before ended instead of walking the labels from the start.
#include "CLabelDoc.h"
#include "CProNodeBase.h"
#include "CSingleDocTemplate.h"
#include "LabelGeometry.h"
#include "PrinterDC.h"
#include "StyleFont.h"
#include "TagsmithModule.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void fillLabels(CProNodeBase& data, int labels)
{
    for (int i = 0; i < labels; ++i) {
        CProNodeBase* label = data.AddChild(L"Label");
        label->AddAttr(L"Properties", L"1");
        CProNodeBase* content = label->AddChild(L"Content");
        content->AddAttr(L"Header", L"Profil " + std::to_wstring(i + 1));
        content->AddAttr(L"Text", L"Länge 1200 mm:Vorwand 3");
    }
}

void BM_PrintLabels(benchmark::State& state)
{
    const int labels = static_cast<int>(state.range(0));
    CProNodeBase data(L"Data");
    fillLabels(data, labels);
    LabelGeometry geometry;
    readDimensions(L"mm:70:37:0:0:0:0:0:0:2:2:2:2", geometry);
    const unsigned perPage = 24;
    const unsigned pages = pagesFor(static_cast<unsigned>(labels), perPage);
    for (auto _ : state) {
        CSingleDocTemplate docTemplate(1047, RUNTIME_CLASS(CLabelDoc), RUNTIME_CLASS(CLabelFrame),
                                       RUNTIME_CLASS(CLabelView));
        auto* document = static_cast<CLabelDoc*>(docTemplate.OpenDocumentFile(nullptr, FALSE));
        document->m_dataTree = &data;
        document->m_geometry = &geometry;
        document->m_fonts[kDocHeader] = parseStyleFont(kDefaultHeaderFont);
        document->m_fonts[kDocText] = parseStyleFont(kDefaultTextFont);
        document->m_fonts[kDocHighlight] = parseStyleFont(kDefaultHighlightFont);
        CLabelView* view = tagsmith::currentLabelView;
        view->m_labelsPerPage = perPage;
        view->m_pages = pages;
        view->m_printFrames = 1;
        HDC printer = CreateDCW(L"WINSPOOL", L"Norvak PDF A4", nullptr, nullptr);
        CDC dc;
        dc.Attach(printer);
        dc.m_hAttribDC = printer;
        CPrintInfo info;
        view->OnBeginPrinting(&dc, &info);
        for (unsigned page = 1; page <= pages; ++page) {
            StartPage(printer);
            info.m_nCurPage = page;
            view->OnPrint(&dc, &info);
            EndPage(printer);
        }
        view->OnEndPrinting(&dc, &info);
        dc.m_hAttribDC = nullptr;
        dc.Detach();
        DeleteDC(printer);
    }
    state.SetComplexityN(labels);
    state.counters["pages"] = pages;
}

BENCHMARK(BM_PrintLabels)->Arg(1250)->Arg(2500)->Arg(5000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
