// Checks of a built frame that hold for every pre-wall: closed faces, no overlapping profiles,
// framed openings. Each answers the faults found, as text (empty: none).
#pragma once

#include <string>
#include <vector>

class CVwKonstruktion;

std::vector<std::string> frameClosedFaults(CVwKonstruktion& k);
std::vector<std::string> frameOverlapFaults(CVwKonstruktion& k);
std::vector<std::string> frameOpeningFaults(CVwKonstruktion& k);
