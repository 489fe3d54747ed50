// CFhkSchicht: one layer of a floor-heating layer system as read from a system-set row
// (thickness in m, conductivity in W/(m K)), with the further articles of that row.
#pragma once

#include "LoopcalcTypes.h"

class CFhkSchicht {
public:
    CFhkSchicht() = default;
    ~CFhkSchicht();
    CFhkSchicht(const CFhkSchicht&) = delete;
    CFhkSchicht& operator=(const CFhkSchicht&) = delete;

    int m_daemmfall = 0;     // insulation case 0..5 (0: every choice)
    int m_variante = 0;      // variant of the case
    CString m_art;           // row key without its suffix, e.g. "ESTRICH"
    CString m_artikel;       // key of the referenced article
    CString m_text;          // column 1
    double m_dicke = 0.0;    // column 2, thickness s (m)
    double m_spalte6 = 0.0;  // column 6
    double m_spalte7 = 0.0;  // column 7; width of a heat-conducting device (m)
    double m_lambda = 0.0;   // column 3, or the equivalent conductivity of an air layer
    double m_spalte4 = 0.0;  // column 4: upper limit, or knob height (m)
    double m_spalte5 = 0.0;  // column 5: lower limit, or the knobs' conductivity
    int m_spalte8 = 0;
    CString m_spalte9;
    int m_spalte10 = 0;
    int m_spalte11 = 0;
    CList<CFhkSchicht*> m_unterschichten;  // owned
};
