// CFhkSchichtenSystem: the layer system of one system set as read from the material
// database: its layers for every insulation choice, its pipes and its modules.
#pragma once

#include "CFhkModul.h"
#include "CFhkRohr.h"
#include "CFhkSchicht.h"
#include "LoopcalcTypes.h"

struct CMatTable;

class CFhkSchichtenSystem {
public:
    CFhkSchichtenSystem() { m_module.InitHashTable(17); }
    ~CFhkSchichtenSystem();
    CFhkSchichtenSystem(const CFhkSchichtenSystem&) = delete;
    CFhkSchichtenSystem& operator=(const CFhkSchichtenSystem&) = delete;

    // Frees layers, pipes and modules and resets every value (kind 1, no pipe layer).
    void clear();
    // Fills the system from a system-set table; false when the table has a pipe row before
    // any layer row, or no table is given. A failed build leaves the system cleared.
    [[nodiscard]] bool build(int componentType, CMatTable* systemSet);

    CString m_name;
    CList<CFhkSchicht*> m_schichten{10};           // owned
    CList<CFhkRohr*> m_rohre{10};                  // owned
    CMap<CString, const CString&, CFhkModulListe*, CFhkModulListe*> m_module{10};  // owned
    POSITION m_rohrSchicht = nullptr;              // the layer that carries the pipes
    int m_bauteilTyp = 0;
    int m_systemArt = 1;                           // 1..5 for "A".."E"
    CStringArray m_bilder[6];                      // per insulation case, index = variant
    double m_c3 = 0.0;
    double m_c4 = 0.0;
    double m_c2 = 0.0;
};

namespace loopcalc {
// Equivalent conductivity of an air layer of thickness s (m) for a heat-flow direction
// (1 up, 0 sideways, -1 down) and air-layer variant (2 halves the resistance, at most 0.15).
double calcLuftschichtLambda(double thickness, int direction, int variant);
// Insulation case of a row-key letter: G 1, N 2, U 3, A 4, E 5, else 0.
int daemmfallOfLetter(wchar_t letter);
}  // namespace loopcalc
