// CVwNumString: a numeric field of the pre-wall dialog. Besides number expressions it takes the
// dialog's words, compared without regard to case: the room-height word (the current storey's
// room height), the show word (-1: shown in the drawing), "max" (-2), "min" (-3) and "auto"
// (-4: computed from the others). Numbers are written with "%.0f". Only a word typed alone stands
// for its dimension: a typed number below zero is a number (and refused by the dialog), never
// the word whose value it happens to share.
#pragma once

#include <string>

#include "CNumString.h"

class CVwNumString : public CNumString {
public:
    using CNumString::operator=;

    CVwNumString();
    CVwNumString(const CVwNumString& other) = default;
    CVwNumString& operator=(const CVwNumString& other) = default;

    int examineVariables(double& value, const wchar_t* word) override;
    // -1 the show word, -2 "max", -3 "min", -4 "auto": a value that stands for a word is shown
    // as the word, so the planner reads what it means and the field reads it back as that word.
    // A whole number (within 1e-10) with "%.0f", any other value with the field's print format.
    void setValue(double value);
    // Whether the text is one of the words standing for a dimension (the show word, "max",
    // "min", "auto"), typed alone (blanks around it and the case do not matter). The
    // room-height word is not one of them: it stands for a number.
    bool holdsWord() const;
    // The value, or the fallback when the text does not evaluate.
    double value(double fallback = 0.0) const;
};

// The module-wide words, set by every construction of the pre-wall dialog.
std::wstring& vwRoomHeightWord();
std::wstring& vwShowWord();
// The current storey's room height (ceiling level minus raw floor, mm); 0 without a storey.
double vwRoomHeight();
// The finished floor above the raw floor in the current storey (mm); 0 without a storey.
double vwFloorOffset();

// The next multiple of the step above the value (one step further when the value lies on a
// multiple within 1e-10): 820 gives 830, 598.28 gives 605 with step 5.
double roundUpToStep(double value, double step);
