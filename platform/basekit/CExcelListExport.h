// CExcelListExport: writes rows of named cells as a spreadsheet file in the binary Excel 97
// format (".xls": a BIFF8 workbook stream in a compound document), which spreadsheet programs
// and readers such as xlrd open.
//
// Choices of this stand-in:
// - The format template (".xlt") is a UTF-8 text file: one column a line,
//   "<cell name>;<column title>;<width in characters>"; its columns in order make the sheet's
//   first row, and each row's cells go to the column of their name (cells of other names are
//   not written). A template that cannot be read gives one column per cell name in the order
//   the names first appear, titled with the name.
// - The empty template must exist (it stands for the workbook the sheet is added to); when it
//   is missing nothing is written and the export answers false.
// - A flagged row is written as an empty row. Integer and number cells are number cells, a
//   cell without value is a blank cell; texts keep their line breaks.
// - Every call writes a new workbook with one sheet named after the sheet name (at most 31
//   characters, without []:*?/\); the counter, the project information and the progress
//   control are not used.
// - A failure is shown in a message box naming the file and answered with false.
#pragma once

#include <string>

class CExcelRowArray;

class CExcelListExport {
public:
    bool doExport(const CExcelRowArray& rows, const std::wstring& fileName, const std::wstring& sheetName,
                  const std::wstring& formatTemplate, const std::wstring& emptyTemplate, int& counter,
                  const void* projectInfo, void* progress, bool showErrors);
    const std::wstring& lastError() const { return m_lastError; }

private:
    std::wstring m_lastError;
};
