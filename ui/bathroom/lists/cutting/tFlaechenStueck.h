// One cladding piece of a wall face: its outline (a rectangle, a single slope, a gable or a
// flat gable) and the x positions of the vertical profiles behind it, where boards may be
// joined. All lengths are whole millimetres, x from the piece's left edge, y from its bottom.
#pragma once

#include <cstdint>
#include <vector>

#include "WinTypes.h"

struct tFlaechenStueck {
    // Outline kinds.
    enum Kind : std::int32_t {
        kRectangle = 0,     // W x H
        kSlopeRising = 1,   // e1 at x = 0, H at x = W
        kGable = 2,         // e1 at x = 0, H at x = k, e2 at x = W
        kFlatGable = 3,     // e1 at x = 0, H from x = k to W - f, e2 at x = W
        kSlopeFalling = 4,  // H at x = 0, e1 at x = W
    };

    std::vector<std::int32_t> positions;  // profile x positions, in the construction's order
    std::int32_t width = 0;
    std::int32_t height = 0;  // greatest height of the outline
    std::int32_t e1 = 0;
    std::int32_t e2 = 0;
    std::int32_t k = 0;
    std::int32_t f = 0;
    std::int32_t kind = kRectangle;
    std::int32_t index = 0;  // position in the list's piece array (set on the optimiser's copy)

    tFlaechenStueck() = default;
    // Stores kind, W and H and only the shape values the kind uses; the others stay 0.
    tFlaechenStueck(int kind, int width, int height, int e1 = 0, int e2 = 0, int k = 0, int f = 0);

    // The joints: 0, the profile positions in their order, W (at least two entries).
    std::vector<std::int32_t> joints() const;
    // Area of the outline in mm²; 0 for an unknown kind.
    double area() const;
    // Height of the outline at joint i (x = joints()[i]); -1 for an unknown kind or joint.
    // A zero run (k = 0, f = 0, W = 0) gives the edge value at that point, never 0/0.
    double heightAt(int i) const;
    // Height of the outline at x (the edge values outside 0..W).
    double heightAtX(double x) const;
    // out = the bounding rectangle of the outline inside r, empty (all 0) when they do not meet.
    // Where a sloped edge crosses a side of r the crossing is rounded to whole millimetres.
    void clipToRect(const RECT& r, RECT& out) const;
};

// A rectangle is empty when it has no positive width or height.
bool isEmptyRect(const RECT& r);
