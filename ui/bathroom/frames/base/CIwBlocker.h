// CIwBlocker: one blocked range of a wall the frame must keep clear of or work around: an
// opening, a module, a coupled or abutting wall. A plain value; new records are all zero except
// zTop, open to the top.
#pragma once

#include <cfloat>

#include "AcDbObjectId.h"
#include "CIWProduct.h"

struct CIwBlocker {
    // Module flags.
    static constexpr int kSpecialModule = 1;
    static constexpr int kHolderStart = 2;
    static constexpr int kHolderEnd = 4;
    static constexpr int kHolderAbove = 8;
    static constexpr int kHolderBelow = 16;
    // The room a module holder takes on the side its flag names (mm).
    static constexpr double kHolderRoom = 105.0;

    double x0 = 0.0;            // start of the range along the wall (across it for end neighbours)
    double x1 = 0.0;            // end of the range
    double zTop = DBL_MAX;      // upper edge
    double zBottom = 0.0;       // lower edge
    double angle = 0.0;         // end-face angle of a coupled wall, rad
    double nicheDepth = 0.0;    // depth of a niche; 0 for openings through the wall and the rest
    AcDbObjectId id;            // the module's block reference
    CIWProduct* product = nullptr;  // the module's catalogue product, not owned
    int flags = 0;
    int gtPin = 0;              // the module's per-object value GT_PIN
    int openingKind = 0;        // a niche: the side it opens to

    double width() const { return x1 - x0; }
};
