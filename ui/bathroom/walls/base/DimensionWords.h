// The words a planner may type into a wall dimension instead of a number. They travel as
// negative numbers in the millimetre fields (dialog, wall model, corner unit's sides), where no
// real dimension can be below zero; this is the one place their numbers are defined.
#pragma once

namespace DimensionWord {

constexpr double kShow = -1.0;       // "zeigen": asked at a prompt / shown in the drawing
constexpr double kToNextWall = -2.0; // "max": as far as the next wall
constexpr double kMin = -3.0;        // "min"
constexpr double kAuto = -4.0;       // "auto": worked out from the other dimensions

// Whether a field's number stands for one of the words rather than a dimension.
constexpr bool isWord(double value)
{
    return value == kShow || value == kToNextWall || value == kMin || value == kAuto;
}

}  // namespace DimensionWord
