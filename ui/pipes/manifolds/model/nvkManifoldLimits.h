// The ranges of a manifold set-up's sizes and counts: the dialogs refuse a typed value outside
// them, and the readers of a ".manifold" file or of a drawn manifold's data refuse a tree that
// holds one.
#pragma once

namespace manifoldLimits {

struct Range {
    double lowest;
    double highest;
};

// Typed in the beam dialog: a console up to 5 m high, up to 100 consoles, distances up to
// 10 m, insulation up to 500 mm.
constexpr Range kConsoleHeight{0, 5000};
constexpr Range kConsoleCount{0, 100};
constexpr Range kAxisDistance{1, 10000};
constexpr Range kClearDistance{0, 10000};
constexpr Range kInsulationThickness{0, 500};
// Typed in the main dialog; the set-up also computes them from part sizes and may go beyond
// what is typed, so a file holds them up to 100 m.
constexpr Range kTypedHeightOrDistance{0, 10000};
constexpr Range kStoredHeightOrDistance{0, 100000};
// Typed in the nozzle and installed-part dialogs.
constexpr Range kMinHeight{0, 5000};
constexpr Range kExtraSpace{0, 5000};
// Typed in the beam and nozzle dialogs: temperatures in °C, the operating pressure in bar, the
// spread in K, the power in W (typed in kW), the velocity in m/s.
constexpr Range kTemperature{-50, 200};
constexpr Range kOperatingPressure{0, 100};
constexpr Range kSpread{0, 100};
constexpr Range kPower{0, 1e8};
constexpr Range kVelocity{0, 10};
// Chosen from lists: a pressure stage, an installed part's turn in degrees, a flag or a choice
// of two.
constexpr Range kPn{0, 1000};
constexpr Range kRotation{-360, 360};
constexpr Range kFlag{0, 1};
// The measures of a catalogue part from the fitting index (length, port offsets, width,
// depth): no fitting stands higher or wider than 10 m, and level heights made from such parts
// stay within what a file holds.
constexpr Range kPartMeasure{0, 10000};

// A bend's radius from a parts-set row: a damaged or foreign row may hold any number, and a
// radius that is not a positive part measure is taken as no bend at all.
inline bool isBendRadius(double radius)
{
    return radius > 0.0 && radius <= kPartMeasure.highest;  // false for NaN
}
// A flange's outer radius from a parts-set row, for the room the paired nozzles keep off the
// beam: an unset, damaged or foreign value is taken as no flange row.
inline bool isFlangeRadius(double radius)
{
    return radius > 0.0 && radius <= kPartMeasure.highest;  // false for NaN
}
// The set-up's grid: the dialog's grid is 8 levels high, and a nozzle list holds at most 1000
// nozzles (as a vessel's); every nozzle gets a part per level, so a file's counts are held to
// these before anything is made.
constexpr int kMostNozzles = 1000;
constexpr int kMostLevels = 8;

}  // namespace manifoldLimits
