// CFhkRohr: one pipe of a layer system (diameters in mm, depth and cover in m) with its
// data per tested spacing.
#pragma once

#include "CFhkRohrRasterDaten.h"
#include "LoopcalcTypes.h"

class CFhkRohr {
public:
    CFhkRohr() = default;
    ~CFhkRohr();
    CFhkRohr(const CFhkRohr&) = delete;
    CFhkRohr& operator=(const CFhkRohr&) = delete;

    CString m_artikel;             // article key
    CString m_text;                // "Rohrdaten" column 0
    double m_lambdaRohr = 0.0;     // column 15
    double m_lambdaMantel = 0.0;   // column 16
    double m_innen = 0.0;          // inner diameter d_i (mm), column 2
    double m_aussen = 0.0;         // outer diameter d_a (mm) = column 2 + 2 x column 13
    double m_mantel = 0.0;         // sheath diameter d_M (mm), 0 without sheath
    double m_rauigkeit = 0.0;      // roughness k (mm), column 3
    double m_spalte8 = 0.0;
    double m_spalte10 = 0.0;
    double m_spalte7 = 0.0;
    double m_spalte9 = 0.0;
    double m_tiefe = 0.0;          // depth of the room-side edge above the pipe layer's back face (m)
    double m_ueberdeckung = 0.0;   // back cover (m)
    CArray<CFhkRohrRasterDaten*> m_raster;  // owned

    // The larger of outer and sheath diameter, in m.
    double aussenMitMantelMeter() const;
};
