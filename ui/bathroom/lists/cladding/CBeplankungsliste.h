// CBeplankungsliste: the cladding list of one print or export run: the cladding pieces of the
// selected walls with their names, the standard boards (1000 x 1500 mm) they are cut onto and
// one text block per board.
#pragma once

#include <vector>

#include "AcDbObjectId.h"
#include "CString.h"
#include "tFlaechenStueck.h"
#include "tPlatte.h"

class CDC;
class CPrintInfo;

class CBeplankungsliste {
public:
    static constexpr int kBoardWidth = 1000;
    static constexpr int kBoardHeight = 1500;

    // Pieces, names and boards of every installation wall among the ids (the user selects when
    // there are none); false when the selection is cancelled. The pieces of all walls are cut
    // in one run.
    bool collect(const AcDbObjectIdArray& ids);
    // One text block per board: its type, number and rest, then a line per part.
    void buildBoardTexts();
    // The text export after the cladding list's template; the exporter's result (1 written).
    int writeSawListTxt(const CString& fileName) const;

    const std::vector<tFlaechenStueck>& pieces() const { return m_pieces; }
    const std::vector<tGrundPlatte>& boards() const { return m_boards; }
    std::vector<tGrundPlatte>& boards() { return m_boards; }
    const std::vector<CString>& names() const { return m_names; }
    std::vector<CString>& names() { return m_names; }
    const std::vector<CString>& boardTexts() const { return m_boardTexts; }

private:
    std::vector<tFlaechenStueck> m_pieces;
    std::vector<tGrundPlatte> m_boards;
    std::vector<CString> m_names;
    std::vector<CString> m_boardTexts;
};

// The print data of the cladding-list theme (mask "PrintLayouts\Saegeliste.prx").
void buildCladdingPrintData(const AcDbObjectIdArray& ids);

// The four callbacks of the theme "@Druckthema@Beplankungsliste".
void cladPrintPrepare(CDC* dc, CPrintInfo* info, const AcDbObjectIdArray& ids, int& pageCount);
void cladPrintPages(CDC* dc, CPrintInfo* info, int fromPage, int toPage);
void cladPrintFinish(CDC* dc, CPrintInfo* info);
void cladExport(const CString& format, const CString& fileName, const AcDbObjectIdArray& ids, int& status);
