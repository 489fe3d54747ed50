// CFhkSchichtenAufbau: the layer build-up of one insulation choice with one pipe,
// condensed into the thicknesses (m) and resistances (m2K/W) on the room side and the back
// side of the pipes that the heat-output and loop calculations read.
#pragma once

#include "LoopcalcTypes.h"

class CFhkSchichtenSystem;
class CFhkSchicht;
class CFhkRohr;

class CFhkSchichtenAufbau {
public:
    CFhkSchichtenAufbau() = default;
    CFhkSchichtenAufbau(const CFhkSchichtenAufbau&) = delete;
    CFhkSchichtenAufbau& operator=(const CFhkSchichtenAufbau&) = delete;

    // Fills the build-up for an insulation case and variant and the pipe with that article
    // key (the first pipe when none matches); false when the system has no pipes.
    [[nodiscard]] bool build(CFhkSchichtenSystem* system, int daemmfall, int variante, const CString& rohrKey);

    // Resistances by mode (0 heating, 1 cooling), surface resistances included.
    double widerstandRaumseite(int mode) const { return mode == 0 ? m_rHeizenOben : m_rKuehlenOben; }
    double widerstandRueckseite(int mode) const { return mode == 0 ? m_rHeizenUnten : m_rKuehlenUnten; }

    CFhkSchichtenSystem* m_system = nullptr;  // not owned
    int m_bauteilTyp = 0;
    int m_systemArt = 0;
    CString m_name;
    int m_plattenArt = 0;  // 1 system or circuit dry plate, 2 room dry plate, 3 module plate
    CList<CFhkSchicht*> m_schichten{10};  // the chosen layers, not owned
    CFhkRohr* m_rohr = nullptr;           // not owned
    double m_obergrenze = 90.0;
    double m_untergrenze = -90.0;
    double m_rLambdaB = 0.0;   // floor covering s/lambda
    double m_sWL = 0.0;        // heat-conducting device: thickness,
    double m_lWL = 0.0;        // width
    double m_lambdaWL = 0.0;   // and conductivity
    double m_c3 = 0.0;
    double m_c4 = 0.0;
    double m_c2 = 0.0;
    double m_lambdaE = 0.0;    // room-side thickness over room-side resistance
    double m_su = 0.0;         // room-side thickness (m)
    double m_daemmdickeUnten = 0.0;  // insulation thickness on the back side (m)
    double m_ro = 0.0;         // room-side resistance, sum of d/lambda
    double m_rHeizenOben = 0.0;
    double m_rKuehlenOben = 0.0;
    double m_rHeizenUnten = 0.0;
    double m_rKuehlenUnten = 0.0;
    // False when a layer on the room side has a thickness but no finite conductivity above 0:
    // its resistance is unknown, and leaving it out would make the floor look better than it is.
    bool m_roomSideSound = true;
};

namespace loopcalc {
// Choice code = case x 100 + variant, and back.
inline int auswahlCode(int daemmfall, int variante) { return daemmfall * 100 + variante; }
inline int daemmfallOfCode(int code) { return (code - code % 100) / 100; }
inline int varianteOfCode(int code) { return code % 100; }
}  // namespace loopcalc
