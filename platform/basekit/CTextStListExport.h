// CTextStListExport: writes an article list as a plain text file after a text template.
//
// Choices of this stand-in:
// - The template is a UTF-8 text file copied line by line with its fields filled. Fields are
//   written in braces, optionally with a width: "{TEXT}", "{MENGE:10}". A width pads the value
//   with blanks (numbers on the left, texts on the right); a longer value is kept whole.
// - Head fields, anywhere: {PROJEKTNR}, {PROJEKT}, {DATUM} from the project information
//   (empty without it).
// - A template line holding any article field ({POS}, {MENGE}, {EINHEIT}, {TEXT}, {ARTNR}) is
//   the position line: it is written once per article, in list order. {POS} is the position
//   number, {MENGE} the quantity with two decimals. An article text of several lines (line
//   feeds, carriage returns dropped) puts its first line in place and each further line on a
//   line of its own, indented to the column where the text starts.
// - The output is UTF-8 with CR LF line ends and replaces the file.
// - A missing template or a file that cannot be written answers 0 with lastError set; nothing
//   is shown (the caller reports). Success answers 1.
#pragma once

#include <string>

#include "CString.h"

class CProjectInfo;
class CStList;

class CTextStListExport {
public:
    int CreateStList(const CStList& list, const CString& fileName, const CString& templateFile,
                     const CProjectInfo* projectInfo);
    const std::wstring& lastError() const { return m_lastError; }

private:
    std::wstring m_lastError;
};
