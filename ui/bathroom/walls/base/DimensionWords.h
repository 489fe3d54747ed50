// The words a planner may type into a wall dimension instead of a number. The wall models keep
// them as negative numbers in their millimetre fields (a pre-wall's length or depth, a corner
// unit's sides), where no real dimension can be below zero; this is the one place their numbers
// are defined. Forms carry a field's word beside its number instead (DimensionField).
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

// A dimension as a form holds it: a number, or the word the planner gave in its place.
struct DimensionField {
    enum class State { kNumber, kShow, kToNextWall, kMin, kAuto };

    State state = State::kNumber;
    double number = 0.0;  // meaningful only for kNumber

    static constexpr DimensionField of(double value) { return {State::kNumber, value}; }
    static constexpr DimensionField word(State s) { return {s, 0.0}; }

    // A millimetre value in which a word travels as its number (a wall model's field).
    static constexpr DimensionField fromMillimetres(double value)
    {
        return value == DimensionWord::kShow        ? word(State::kShow)
               : value == DimensionWord::kToNextWall ? word(State::kToNextWall)
               : value == DimensionWord::kMin        ? word(State::kMin)
               : value == DimensionWord::kAuto       ? word(State::kAuto)
                                                     : of(value);
    }
    // The value a wall model keeps: the number, or the number its word travels as there.
    constexpr double millimetres() const
    {
        switch (state) {
        case State::kShow: return DimensionWord::kShow;
        case State::kToNextWall: return DimensionWord::kToNextWall;
        case State::kMin: return DimensionWord::kMin;
        case State::kAuto: return DimensionWord::kAuto;
        case State::kNumber: break;
        }
        return number;
    }
    constexpr bool is(State s) const { return state == s; }
    constexpr bool isWord() const { return state != State::kNumber; }
};
