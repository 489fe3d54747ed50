// A part cut from a cladding piece and the board it lies on: where on the board (board
// coordinates) and where in its piece (piece coordinates, y from the piece's bottom edge).
#pragma once

#include <cstdint>
#include <vector>

#include "WinTypes.h"

struct tPlatte {
    std::int32_t pieceIndex = 0;  // index of the source piece in the piece array
    std::int32_t column = 0;      // running number of the strip or row segment within its piece
    RECT place{};                 // on its board; empty while the part is loose
    std::int32_t width = 0;
    std::int32_t height = 0;
    RECT source{};
};

// One standard board with its parts in the order placed.
struct tGrundPlatte {
    std::vector<tPlatte> parts;
};
