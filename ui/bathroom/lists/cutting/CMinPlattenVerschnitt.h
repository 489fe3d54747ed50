// Board-cutting optimisation of cladding pieces: cuts each piece at its profiles into parts
// (horizontal brick rows with staggered joints for wide, low faces; otherwise vertical strips,
// every second one starting with half a board; an interval wider than a board is divided into
// strips of the board's width), then packs the loose parts, largest first, into the smallest
// fitting offcut or onto new boards.
#pragma once

#include <cstdint>
#include <vector>

#include "WinTypes.h"
#include "tFlaechenStueck.h"
#include "tPlatte.h"

class CMinPlattenVerschnitt {
public:
    // One free rectangle of a board during a run.
    struct tRest {
        std::int32_t board = 0;  // index into the board array
        RECT rect{};
    };

    CMinPlattenVerschnitt() = default;
    void setBoardSize(int width, int height);
    int boardWidth() const { return m_boardWidth; }
    int boardHeight() const { return m_boardHeight; }

    // Appends the boards for all pieces (boards already in the array stay untouched); the
    // pieces are not changed. False only when no board size is set. restsLeft, when given,
    // receives the offcuts still free at the end (board indexes into the board array).
    bool optimize(const std::vector<tFlaechenStueck>& pieces, std::vector<tGrundPlatte>& boards,
                  std::vector<tRest>* restsLeft = nullptr) const;

private:
    std::int32_t m_boardWidth = 0;
    std::int32_t m_boardHeight = 0;
};

// Sort orders of a run (ties in any order; the run keeps the input order of ties).
bool compareByWidthDesc(const tFlaechenStueck& a, const tFlaechenStueck& b);
bool comparePartAreaDesc(const tPlatte& a, const tPlatte& b);
bool compareRestAreaAsc(const CMinPlattenVerschnitt::tRest& a, const CMinPlattenVerschnitt::tRest& b);
