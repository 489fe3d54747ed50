// CStListExport: writes an article list as a spreadsheet (".xls", the binary Excel 97
// workbook that CExcelListExport writes).
//
// Choices of this stand-in:
// - Each article is one row with the cells POS (integer), MENGE (number), EINHEIT, TEXT and
//   ARTNR (texts); the format template (first template, "<cell>;<title>;<width>" a line)
//   orders and titles the columns, the second template stands for the empty workbook and must
//   exist. The sheet is named "Stückliste".
// - The project information and the progress control are not used.
// - Nothing is shown: a failure answers 0 with lastError set, success 1.
#pragma once

#include <string>

#include "CString.h"

class CProjectInfo;
class CStList;

class CStListExport {
public:
    int CreateStList(const CStList& list, const CString& fileName, const CString& formatTemplate,
                     const CString& emptyTemplate, const CProjectInfo* projectInfo, void* progress);
    const std::wstring& lastError() const { return m_lastError; }

private:
    std::wstring m_lastError;
};
