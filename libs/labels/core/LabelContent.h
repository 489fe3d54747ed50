// The labels of a data tree: how many copies each "Label" child of the root asks for, how a
// "Content" value splits into printed paragraphs, and where each printed page starts.
#pragma once

#include <string>
#include <vector>

class CProNodeBase;

// Copies of one "Label": the first ':'-separated piece of "Properties" read as an integer
// (negative counts as 0). A label without "Properties" prints once.
int labelCopies(const CProNodeBase& label);
// The sum of the copies over the root's direct children named "Label".
unsigned countLabelsToPrint(const CProNodeBase& root);

// The paragraphs of a "Content" value: ':' ends a piece, the first empty piece ends the value,
// and inside a piece backslash-n, CR LF, LF and "&n" each become a CR LF line break. The node
// trees protect a ':' that belongs to a text as "\:" (and a backslash before it as "\\"); such
// a colon stays in its piece instead of ending it. A "®" in a piece prints as ':' (the saw
// labels write "Länge® 1780 mm" for "Länge: 1780 mm").
std::vector<std::wstring> contentPieces(const std::wstring& value);
// Whether an attribute of "Content" is printed: "Text", "Highlight" or "Header".
bool isContentStyle(const std::wstring& name);

// A place in the print order: the root's child at childIndex, its copy number copy (0-based).
struct LabelCursor {
    int childIndex = 0;
    int copy = 0;
};

// Where each page starts: page p begins after (p - 1) * labels per page copies. The starts are
// remembered as they are found, so printing every page in order walks the tree once instead of
// once per page.
class LabelPageIndex {
public:
    LabelPageIndex(const CProNodeBase* root, unsigned labelsPerPage);
    // The first copy of page p (1-based); past the last label it lies at the end of the root.
    LabelCursor startOfPage(unsigned page);
    // The next copy to print from cursor on (moving to the next "Label" with copies left);
    // false when the labels have run out. The cursor then names that copy.
    bool nextCopy(LabelCursor& cursor) const;
    // Moves the cursor past the copy it names.
    static void stepPast(LabelCursor& cursor) { ++cursor.copy; }

private:
    LabelCursor skip(LabelCursor from, unsigned long long copies) const;

    const CProNodeBase* m_root;
    unsigned m_labelsPerPage;
    std::vector<LabelCursor> m_starts;  // m_starts[i] is the start of page i + 1
};
