// The manifold beam: the two chamber solids of sinus beams, the check that every nozzle's
// cross-section lies far enough inside its own chamber, and the beam as a new anonymous block
// definition of the working drawing (chamber solids, a scaled catalogue block, or a pipe closed
// by two end caps).
#pragma once

#include <string>
#include <vector>

#include "AcDbObjectId.h"

class AcDbEntity;
class nvkVerteilerAufbau;

// The two chamber solids of a "KV_SINUS1" or "KV_SINUS_BOGEN" beam (upper: return chamber,
// lower: flow chamber), placed in manifold coordinates; the caller owns them. With uniform set
// the evenly repeated curve is used and both are cut at the beam's length. False for other
// beams, a curve that cannot be built or an extrusion that fails; an outline whose region
// cannot be made comes back in the solid's place.
bool buildKammerKoerper(nvkVerteilerAufbau& setUp, int uniform, AcDbEntity*& upper, AcDbEntity*& lower);

// The verdict and report of the cross-section fractions, one per nozzle (1.0 = the whole
// circle inside its chamber): 1 when each is at least 0.9.
int reportBalkenQuerschnitt(const std::vector<double>& fractions, std::wstring& report);

// 1 when every nozzle's cross-section lies at least 90 % inside its own chamber; the report
// names each nozzle's share. A beam that cannot be built answers 0 with the failure text.
int checkBalkenQuerschnitt(nvkVerteilerAufbau& setUp, std::wstring& report, int uniform);

// The beam as a new anonymous block definition of the working drawing; null when it cannot be
// built (no definition is left behind then).
AcDbObjectId buildBalkenBlock(nvkVerteilerAufbau& setUp, int uniform);

// The text shown when the beam cannot be built.
extern const wchar_t* const kBalkenFehlerText;
