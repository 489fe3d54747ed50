// Checks of a built frame that hold for every pre-wall: closed faces, no overlapping profiles,
// framed openings. Each answers the faults found, as text (empty: none).
#pragma once

#include <functional>
#include <string>
#include <vector>

class AcGePoint3d;
class CVwKonstruktion;

// A vertical raised off the floor (an end vertical over a lower wall meeting that end) may stand
// on what the test says lies under its foot (construction system); the floor rail then need not
// reach it.
std::vector<std::string> frameClosedFaults(CVwKonstruktion& k,
                                           const std::function<bool(const AcGePoint3d& foot)>& standsElsewhere = {});
std::vector<std::string> frameOverlapFaults(CVwKonstruktion& k);
std::vector<std::string> frameOpeningFaults(CVwKonstruktion& k);
// The cladding is carried at least every 500 mm: the verticals of each framed face, from its
// start to its end, stand at most 500 mm apart (apart from openings open at the top and modules).
std::vector<std::string> frameSpacingFaults(CVwKonstruktion& k);
