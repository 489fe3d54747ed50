// CFhkRohrRasterDaten: the data of one pipe at one tested spacing: pipe length per area,
// exponents and the measured heat-transfer coefficients for heating and cooling.
#pragma once

#include "LoopcalcTypes.h"

#include <cmath>

class CFhkRohrRasterDaten {
public:
    CString m_text;                 // column 4
    int m_raster = 0;               // spacing (mm)
    double m_laengeProFlaeche = 0;  // m/m2, 0 = derive from the spacing
    double m_exponentHeizen = 1.0;
    double m_exponentKuehlen = 1.0;
    double m_heizenSatz2[4] = {};
    double m_kuehlenSatz2[4] = {};
    double m_heizenSatz3[4] = {};
    double m_kuehlenSatz3[4] = {};
    double m_heizen[4] = {};   // K_H at covering resistances 0, 0.05, 0.10, 0.15
    double m_kuehlen[4] = {};  // the same for cooling
};

namespace loopcalc {
// The spacings a grid record may hold, in mm: what a planner can lay. A record read from the
// maker database whose spacing lies outside (or is no number) is damaged; it is left out of
// the pipe's records and of the spacing list instead of turning into -2147483648 mm.
constexpr int kMinRasterMm = 10;
constexpr int kMaxRasterMm = 1000;

// The spacing in whole mm of a grid record's column 0 (centimetres, truncated); false for a
// damaged value.
inline bool rasterFromCentimetres(double centimetres, int& millimetres)
{
    const double value = std::trunc(centimetres * 10.0);
    if (!(value >= kMinRasterMm && value <= kMaxRasterMm))
        return false;
    millimetres = static_cast<int>(value);
    return true;
}
}  // namespace loopcalc
