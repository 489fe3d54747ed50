// The constants the system's geometry shares: pi, and the bound under which two coordinates,
// lengths, angles or sizes count as equal where a routine compares with a fixed bound rather
// than with the drawing's tolerance (AcGeContext). Routines that need another bound keep a
// constant of their own, named for what it bounds.
#pragma once

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTol = 1e-10;
