/*
 * Turns each article into one row of named cells and passes the rows to CExcelListExport, which
 * writes the workbook after the two templates.
 */
#include "CStListExport.h"

#include "CArticle.h"
#include "CExcelListExport.h"
#include "CExcelRowArray.h"
#include "CStList.h"

int CStListExport::CreateStList(const CStList& list, const CString& fileName, const CString& formatTemplate,
                                const CString& emptyTemplate, const CProjectInfo*, void*)
{
    CExcelRowArray rows;
    for (int i = 0; i < list.GetSize(); ++i) {
        // Not null here, because CStList::Add drops null articles and the index stays below
        // GetSize.
        const CArticle* article = list.GetAt(i);
        CExcelRow& row = rows.AddRow();
        row.AddInt(L"POS", article->m_position);
        row.AddNumber(L"MENGE", article->m_quantity);
        row.AddText(L"EINHEIT", article->m_unit.str());
        row.AddText(L"TEXT", article->m_text.str());
        row.AddText(L"ARTNR", article->m_articleNumber.str());
    }
    CExcelListExport exporter;
    int counter = 1;
    const bool written = exporter.doExport(rows, fileName.str(), L"Stückliste", formatTemplate.str(), emptyTemplate.str(),
                                           counter, nullptr, nullptr, false);
    // Copied after success too, so it replaces the message of an earlier call.
    m_lastError = exporter.lastError();
    return written ? 1 : 0;
}
