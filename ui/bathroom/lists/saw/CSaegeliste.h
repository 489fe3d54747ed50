// The saw lists of the rails of a selection: the rail pieces with their item numbers, cut into
// 5 m bars, as a sorted list (how many pieces of each length) and an optimised list (which
// pieces from which bar, with each bar's rest), and the saw labels of the bars.
#pragma once

#include <string>
#include <vector>

#include "AcDbObjectId.h"
#include "CStabVerschnitt.h"
#include "CString.h"
#include "CStringCollections.h"

class CNode;

class CSaegeliste {
public:
    // Gathers the rail pieces of the selection (the user selects rail blocks when it is empty;
    // whole walls are added when STL_GANZEWAND is set) and cuts them into bars; true when at
    // least one bar was formed. A rail longer than a bar is named on the command line.
    bool collectProfiles(const AcDbObjectIdArray& selection);
    // Cuts the pieces held into bars (the bars held before are dropped); true with bars.
    bool cutIntoBars();

    void buildSortedList();
    void buildOptimisedList();
    // The chosen list through the text template; the exporter's result (0 when it failed).
    int writeTxt(const CString& path, bool optimised);
    // Hands the labels of the bars to the label library; always 1. A printed job goes to the
    // printers' output folder as sawLabelsFileName().
    int printLabels();

    std::vector<tStabStueck>& pieces() { return m_pieces; }
    const std::vector<t5mStab>& bars() const { return m_bars; }
    const std::vector<CString>& optimisedTexts() const { return m_optimisedTexts; }
    const std::vector<CString>& sortedTexts() const { return m_sortedTexts; }

private:
    std::vector<tStabStueck> m_pieces;  // in collection order
    std::vector<t5mStab> m_bars;
    std::vector<CString> m_optimisedTexts;  // one per bar, then the notes
    std::vector<CString> m_sortedTexts;     // one per length
    std::vector<AcDbObjectId> m_pieceRails; // the rail of each piece (names a rail too long to cut)
};

// The label tree of the bars: root "Data" with an empty "Information" leaf and one "Label" per
// piece (bar order, cutting order), each with "Properties" = "1" and a "Content" child holding
// three "Text" leaves (item number, length, bar number). Owned by the caller.
// "Etikettendruck - <project>.pdf", or "Etikettendruck.pdf" without a project; characters that
// cannot stand in a file name become '_'.
std::wstring sawLabelsFileName();
CNode* buildSawLabelTree(const std::vector<t5mStab>& bars);

// The label library's entry ("Tagsmith2", bound when first called). Tests put a double here;
// null restores the library.
using SawLabelPrinter = void (*)(CStringList* folders, CNode* data);
void setSawLabelPrinter(SawLabelPrinter printer);

// The rails a list or the labels are made of: the given selection, or else the rails the planner
// selects; false when the selection was cancelled.
bool selectSawListRails(const AcDbObjectIdArray& given, AcDbObjectIdArray& rails);
// Renumbering of the rails before a list or labels read them, only once the rails are selected
// (a cancel changes nothing): rails not yet numbered are listed, and the existing assembly plans'
// labels are drawn again so the plans show the numbers the list prints.
void renumberRails();

// BP_SawLabels.
void cmdSawLabels();
