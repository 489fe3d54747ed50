// The route definition as the route jigs and the route drawing read it (entries with their
// positions among all entries, for the per-line lists), and the services of
// trades and layers they need.
//
// "TRASSE_DEF": one entry per route line, each ended by ";", three fields separated by ":":
// the axis distance from the previous line (0 for the first; a double, sign and decimals
// accepted), the trade code and the medium code. An entry with fewer than three fields is
// skipped, and so is one whose distance is no number, not finite or farther than the largest
// clear distance (either side): it gives no line, but it still counts as a position for the per-line lists
// ("TRASSE_CURRENT_PARTS_*" + trade code), which are indexed by entry position.
// A line's offset is the sum of the distances up to its own; a positive offset lies to the
// left of the reference line looking along the route from above (Z x direction).
//
// The active trade is the trade manager's; a line's layer is the layer scheme's pipe layer for
// the line's medium with the line's trade (the layer every new pipe of that medium gets, so a
// line without trade and medium lies on the reference line's layer), made in the drawing when
// missing.
#pragma once

#include <string>
#include <vector>

#include "AcDbObjectId.h"

struct nvkTrasseLineEntry {
    double distance = 0.0;
    std::wstring trade;
    std::wstring medium;
    int position = 0;  // index of the entry among all entries, skipped ones included
};

// The usable entries of a definition, in order.
std::vector<nvkTrasseLineEntry> nvkParseTrasseDef(const std::wstring& definition);
// The cumulative offsets of the entries (the first is the first entry's distance, normally 0).
std::vector<double> nvkTrasseOffsets(const std::vector<nvkTrasseLineEntry>& entries);
// The mirrored definition: the first entry unchanged, every further usable entry's distance
// replaced by its negated whole-number part ("%.0f"); skipped entries are kept as they stand.
std::wstring nvkMirrorTrasseDef(const std::wstring& definition);

// The per-line values of the route: insulation thicknesses, insulation records and system
// pressures, from the "_TEMP" lists of a continued route or else the lists of the dialog
// (each key followed by the active trade code). Values are whole numbers (digits before any
// decimal point); an empty material name gives a null record; a pressure or thickness beyond
// its range counts as not given (pressure -1, thickness 0). Each array is appended to.
void getTrassePipeSettings(std::vector<double>& thicknesses, AcDbObjectIdArray& materials,
                           std::vector<double>& pressures);

// The layer of a route entry (trade, "ZEICHNEN", medium).
AcDbObjectId nvkTrasseLayerOf(const nvkTrasseLineEntry& entry);
// A route setting key followed by the active trade code.
std::wstring nvkTrasseTradeKey(const std::wstring& key);
