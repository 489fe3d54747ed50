// The print theme of the cladding list: the print data and the four callbacks.
#include "CBeplankungsliste.h"

#include "CDataTree.h"
#include "ListHeadData.h"
#include "WashplanModule.h"
#include "WinMessageBox.h"
#include "sformat.h"

// After a cancelled selection the print data is still started, just without any TEXT line.
void buildCladdingPrintData(const AcDbObjectIdArray& ids)
{
    CBeplankungsliste list;
    if (list.collect(ids)) list.buildBoardTexts();
    CDataTree* lines = listPrintTheme(ListTheme::Cladding).startPrintData(L"Saegeliste.prx", washplanText(L"Beplankungsliste"));
    if (!lines) return;
    for (const CString& text : list.boardTexts()) lines->AddChild()->AddValue(L"TEXT", text.str());
}

void cladPrintPrepare(CDC* dc, CPrintInfo* info, const AcDbObjectIdArray& ids, int& pageCount)
{
    pageCount = 0;
    // The data must be in the theme before its pages can be laid out and counted.
    buildCladdingPrintData(ids);
    pageCount = listPrintTheme(ListTheme::Cladding).layoutPages(dc, info);
}

// Draws from the data that cladPrintPrepare left in the shared theme; nothing is collected again.
void cladPrintPages(CDC* dc, CPrintInfo*, int fromPage, int toPage)
{
    listPrintTheme(ListTheme::Cladding).renderPages(dc, fromPage, toPage);
}

void cladPrintFinish(CDC*, CPrintInfo*)
{
    // Empties the shared theme, so this must come after the last page is drawn.
    listPrintTheme(ListTheme::Cladding).clear();
}

void cladExport(const CString& format, const CString& fileName, const AcDbObjectIdArray& ids, int&)
{
    // The comparison is exact, so "txt" is passed over without a message. A cancelled selection
    // also ends quietly; only a failed write brings up the message box.
    if (format.str() != L"TXT") return;
    CBeplankungsliste list;
    if (!list.collect(ids)) return;
    list.buildBoardTexts();
    // A list that could not be written is said, not passed over.
    if (!list.writeSawListTxt(fileName))
        MessageBoxW(nullptr,
                    sformat(washplanText(L"Die Beplankungsliste konnte nicht nach \"%s\" exportiert werden.").c_str(),
                            fileName.GetString())
                        .c_str(),
                    nullptr, MB_OK | MB_ICONERROR);
}
