// Small helpers the pre-wall construction's files share: tolerances, the settings, the wall's
// flags and the making of profiles and connectors.
#pragma once

#include <cfloat>
#include <cmath>

#include "AcGePoint3d.h"
#include "AcGeVector3d.h"
#include "CIwKonsProfil.h"
#include "CVorwand.h"
#include "GeometryConstants.h"

namespace vwkons {

constexpr double kBig = DBL_MAX;

inline const AcGeVector3d X(1, 0, 0);
inline const AcGeVector3d Y(0, 1, 0);
inline const AcGeVector3d Z(0, 0, 1);

inline bool isZero(double v) { return std::fabs(v) <= kTol; }

double cladding();          // IW_VERKLEIDUNGSDICKE
double distMassiv();        // IW_DIST_MASSIV
double distBoden();         // IW_DIST_BODEN
double halfDistInstwand();  // half IW_DIST_INSTWAND
bool editionSwitch();       // the product edition switch

// Top flag k (1 to 3) of the wall: the segment's top closes against the building.
inline bool topFlag(const CVorwand& wall, int k) { return wall.roomHigh[k] != 0; }
inline bool isPartition(const CVorwand& wall) { return wall.wallKind == kKindPartition; }

// A new profile from a to b with the reference vector and kind.
CIwKonsProfil* makeProfile(const AcGePoint3d& a, const AcGePoint3d& b, const AcGeVector3d& reference, int kind = 0);
// Sets connector slot (0 start, 1 end, 2, 3) of the profile, replacing what was there.
void setConnector(CIwKonsProfil* profile, int slot, const AcGePoint3d& position, const AcGeVector3d& direction,
                  const AcGeVector3d& reference, double angle = 0.0);
void dropConnector(CIwKonsProfil* profile, int slot);

}  // namespace vwkons
