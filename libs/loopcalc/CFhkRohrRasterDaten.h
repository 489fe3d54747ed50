// CFhkRohrRasterDaten: the data of one pipe at one tested spacing: pipe length per area,
// exponents and the measured heat-transfer coefficients for heating and cooling.
#pragma once

#include "LoopcalcTypes.h"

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
