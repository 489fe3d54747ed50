// The values of the pipe-offset panel: the two minimum distances, the bend angle and whether
// existing fittings are used. The panel keeps them in the drawing's settings and module-wide
// as the current values the offset command takes.
#pragma once

#include <string>

class NORVAKVARS;

struct VersprungValues {
    double horizontal = 0.0;  // minimum horizontal distance, mm
    double vertical = 0.0;    // minimum vertical distance, mm
    double angle = 0.0;       // bend angle, degrees
    int useFittings = 0;
    // False until a panel has been initialised since the module was loaded: the values are
    // then all 0 and are no one's choice, so the command must not store them.
    bool initialised = false;
};

// Module-wide current values (one set per process).
VersprungValues& versprungCurrent();

// The angle list of the panel: "30", "45", "60", "90".
constexpr int kVersprungAngleCount = 4;
double versprungAngleOfIndex(int index);    // 0 for an index outside the list
int versprungIndexOfAngle(double angle);    // -1 when the angle is not in the list
const wchar_t* versprungAngleText(int index);

// What the panel shows after its initialisation.
struct VersprungPanelState {
    std::wstring horizontalText;
    std::wstring verticalText;
    int angleIndex = 1;
    int useFittings = 0;
};

// The panel's initialisation: reads the stored values of the current drawing, creates the
// settings that are missing, replaces a stored angle that is not in the list by 45 and sets
// the current values.
VersprungPanelState versprungInitPanel(NORVAKVARS& vars);

// A stored distance setting (mm): 0 when it is missing or outside the module's distance range.
double versprungStoredDistance(const NORVAKVARS& vars, const wchar_t* key);

// A distance field lost the focus: the number left after removing every non-numeric
// character (0 when none) is stored in the setting key and as the current value of that
// field; the returned text is what the field shows ("%.0f"). A number outside the module's
// distance range (infinity from 400 digits, a negative one) is refused: the setting and the
// current value stay, the field shows the current value, and *refusal names what was wrong.
std::wstring versprungDistanceEntered(NORVAKVARS& vars, bool horizontal, const std::wstring& text,
                                      std::wstring* refusal = nullptr);

// The angle list's selection changed (index -1: no selection, angle 0).
void versprungAngleChosen(NORVAKVARS& vars, int index);

// The check box was clicked: only the current value changes; the command writes the setting.
void versprungFittingsClicked(int checked);

extern const wchar_t* const kVersprungHorKey;
extern const wchar_t* const kVersprungVerKey;
extern const wchar_t* const kVersprungAngleKey;
extern const wchar_t* const kVersprungFittingsKey;
