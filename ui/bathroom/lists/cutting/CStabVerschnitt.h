// Cutting of rail pieces from 5 m bars: first fit decreasing. Each bar opens with the longest
// remaining piece and then takes, again and again, the longest remaining piece that still fits
// (1 mm saw cut before every piece after the first; the total stays below the bar length).
#pragma once

#include <memory>
#include <vector>

#include "CString.h"

// One rail piece.
struct tStabStueck {
    int length = 0;     // whole millimetres
    CString itemNumber; // empty when only counted
};

// One 5 m bar: its pieces in the order they were taken.
struct t5mStab {
    std::vector<tStabStueck> pieces;
};

class CStabVerschnitt {
public:
    static constexpr unsigned kBarLength = 5000;  // mm, fixed

    CStabVerschnitt() = default;

    // 0 when there is no piece or a piece is longer than a bar (nothing appended), else 1.
    int cutPieces(const std::vector<tStabStueck>& pieces, std::vector<t5mStab>& bars);
    // Bars as the 1-based numbers of their pieces (input order), appended. 0 and no bar when a
    // piece is longer than a bar; a piece of exactly the bar length fills a bar alone.
    int packBars(const std::vector<unsigned>& lengths, std::vector<std::unique_ptr<std::vector<unsigned>>>& bars);

    // Index of the first piece longer than a bar, -1 when every piece fits.
    static int findTooLongPiece(const std::vector<tStabStueck>& pieces);

    int cutAllowance() const { return m_cutAllowance; }

private:
    int m_cutAllowance = 1;  // mm
    int m_pieceCount = 0;
    std::vector<unsigned> m_numbers;  // sorted, longest first, while packing
    std::vector<unsigned> m_lengths;
};
