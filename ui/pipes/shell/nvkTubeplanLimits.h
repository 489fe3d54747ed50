// The ranges a value the planner types must lie in, for every prompt and dialog of the
// module: one table, so a length, a coordinate or a pressure is refused the same way
// everywhere. A refused value leaves the stored one as it was; the message names the value,
// what was typed and what is allowed.
#pragma once

#include <string>

class AcGePoint3d;

enum class nvkLimit {
    kLength,      // a pipe's or part's length, a stretch (mm)
    kCoordinate,  // a point's coordinate, a height (mm)
    kThickness,   // an insulation thickness (mm)
    kPressure,    // a system pressure (bar)
    kDn,          // a nominal size
    kDistance,    // a clear or axis distance of the distance tables (mm)
    kShare,       // a share of a diameter in the distance tables (%)
    kWeldGap,     // the weld gap deducted per joint from listed pipe lengths (mm)
    kBendAngle,   // a bend's angle (radians): more than none, at most half a turn
};

struct nvkLimitRange {
    const wchar_t* what;  // the value's name in messages, translated on use
    const wchar_t* unit;  // empty for none
    double lowest;
    bool lowestAllowed;   // false: the lowest value itself is refused (zero where impossible)
    double highest;
};

const nvkLimitRange& nvkTubeplanLimit(nvkLimit limit);

// True when the value lies in the range; otherwise false with the refusal in *message.
bool nvkWithinLimit(nvkLimit limit, double value, std::wstring* message = nullptr);

// Reads a typed number (surrounding blanks and the range's unit allowed, "40 mm") and checks
// it. False with the refusal in *message for a text that is no number, holds anything else,
// or lies out of range; value is then left as it was.
bool nvkParseWithinLimit(nvkLimit limit, const std::wstring& text, double& value, std::wstring* message = nullptr);

// How a typed text is read as a number.
enum class nvkNumberRead {
    kWhole,       // the whole text is one number: blanks around it, a decimal comma, the rule's unit after it
    kExpression,  // a number expression ("100+50", "2*40", a decimal comma)
    kDigits,      // the characters that are no part of a number dropped first ("PN 2,5" reads 2.5)
    kLeading,     // the number the text starts with ("20 °C" reads 20, "ca. 20" none)
};

// The range a typed value must lie in and how the text is read. An open end excludes its bound.
struct nvkNumberRule {
    double lowest;
    double highest;
    bool lowestOpen = false;
    bool highestOpen = false;
    bool integer = false;  // only whole numbers
    nvkNumberRead read = nvkNumberRead::kWhole;
    const wchar_t* unit = L"";  // with kWhole: allowed after the number
};

enum class nvkNumberCheck {
    kTaken,       // value holds the number
    kNoNumber,    // the text is no number; value unchanged
    kOutOfRange,  // a number outside the rule (or not whole); value unchanged, *read holds it
};

// The module's one parse-and-check of a typed number: every prompt and dialog reads through
// it and words its own refusal from the answer.
nvkNumberCheck nvkCheckNumber(const std::wstring& text, const nvkNumberRule& rule, double& value,
                              double* read = nullptr);

// Checks the value at a command-line prompt: false after printing the refusal as an error.
bool nvkCheckLimit(nvkLimit limit, double value);
// A point's three coordinates, the same way.
bool nvkCheckPointLimit(const AcGePoint3d& point);
