// LoopcalcInterface: the exported entry of the floor-heating calculation library: layer
// systems and build-ups from the material database, insulation choices, and the largest
// heating loop within a pressure-loss limit. No exception leaves these functions; a
// failure answers null, empty outputs or zero results.
#pragma once

#include "LoopcalcTypes.h"

struct CMatTable;
class CFhkSchichtenSystem;
class CFhkSchichtenAufbau;

class LOOPCALC_API LoopcalcInterface {
public:
    // The layer system of a system-set table; null when it cannot be read (no table, or a
    // pipe row before any layer row). The caller owns the result (free with sureDel).
    static CFhkSchichtenSystem* getFhkSchichtenSystem(enBauteilTyp type, CMatTable* systemSet);
    static void sureDel(CFhkSchichtenSystem*& system);

    // The build-up of insulation choice code (case x 100 + variant) with the pipe of that
    // article key (the first pipe when none matches); null when the system has no pipes.
    // It refers to the system, which must outlive it.
    static CFhkSchichtenAufbau* getFhkSchichtenAufbau(CFhkSchichtenSystem* system, const CString& pipeKey,
                                                      int choiceCode);
    // Appends one description and one code per insulation choice; on failure the arrays
    // keep exactly what they held before.
    static void getDaemmungsAuswahl(CStringArray& texts, CArray<int, const int&>& codes, CFhkSchichtenSystem* system,
                                    const CString& pipeKey);
    static void sureDel(CFhkSchichtenAufbau*& aufbau);

    // The largest loop whose pressure loss stays within allowedLoss (mbar). Inputs without
    // a meaningful result (see calcMaximaleMasse) set every output but allowedLoss to 0.
    static void calcMaximaleMasseAufBasisDruckverlust(double& allowedLoss, double& maxLength, double& area,
                                                      int& moduleCount, double& heatFlow, double& massFlow,
                                                      double& surfaceTemperature, CFhkSchichtenAufbau* aufbau,
                                                      const double& surfaceLimit, bool cooling,
                                                      const double& rLambdaB, const double& spacing,
                                                      const CString& moduleKey, const double& supply,
                                                      const double& spread, const double& room,
                                                      const double& backTemperature);
};
