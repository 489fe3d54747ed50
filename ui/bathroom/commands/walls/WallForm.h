// WallForm: what the pre-wall dialog hands to the wall commands and gets back from them, as a
// plain value: the tab (the wall kind and form), its fields (each a number or the word that
// stands for what is still to be asked or worked out, DimensionWords.h), and its switches.
#pragma once

#include <array>

#include "AcDbObjectId.h"
#include "DimensionWords.h"

struct WallForm {
    // The dialog's tabs, in their order.
    enum Tab { kTabVorwand = 0, kTabEcke1 = 1, kTabEcke2 = 2, kTabDach1 = 3, kTabDach2 = 4, kTabCount = 5 };
    // The fields by index (0 is bound to no control).
    enum Field {
        kHeight1 = 1, kHeight2 = 2, kHeight3 = 3, kHeight4 = 4, kLength1 = 5, kLength2 = 6, kLength3 = 7,
        kInclination = 8, kDepth = 9, kSideA = 10, kSideB = 11, kSideC = 12, kGamma = 13, kFieldCount = 14
    };
    int tab = kTabVorwand;
    // Field values; the heights (fields 1 to 4) above the raw floor.
    std::array<DimensionField, kFieldCount> fields{};
    // The fields a wall wrote back (a wall writes only its own).
    std::array<bool, kFieldCount> written{};
    bool showStart = false;  // "neu zeigen" 1: the start point is shown again
    bool showEnd = false;    // "neu zeigen" 2
    bool partition = false;  // "als Trennwand"
    int preAssembly = 0;     // "für Vormontage"
    AcDbObjectId wall;       // the wall the dialog works on; null for a new one

    const DimensionField& field(int index) const { return fields[static_cast<std::size_t>(index)]; }
    void write(int index, DimensionField value)
    {
        fields[static_cast<std::size_t>(index)] = value;
        written[static_cast<std::size_t>(index)] = true;
    }
};
