// CFhkModul: one prefabricated module of a dry system (sizes in mm) with its loss model;
// CFhkModulListe: the modules of one module table, by article key.
#pragma once

#include "LoopcalcTypes.h"

class CFhkModul {
public:
    double m_laenge = 0.0;      // column 0 (mm)
    double m_breite = 0.0;      // column 1 (mm)
    int m_verlustModell = 0;    // column 6
    double m_a = 0.0, m_b = 0.0, m_c = 0.0, m_d = 0.0;  // columns 7 to 10
    double m_beheizt = 0.0;     // heated share = min(1, column 3 / (length x width / 1e6))
    double m_spalte17 = 0.0;
    double m_spalte16 = 0.0;
};

class CFhkModulListe {
public:
    CFhkModulListe() = default;
    ~CFhkModulListe();
    CFhkModulListe(const CFhkModulListe&) = delete;
    CFhkModulListe& operator=(const CFhkModulListe&) = delete;

    CString m_name;
    CMap<CString, const CString&, CFhkModul*, CFhkModul*> m_module{10};  // owned
};
