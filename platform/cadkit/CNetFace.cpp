/*
 * Compares faces as cycles of the same point objects, by pointer and not by position.
 */
#include "CNetFace.h"

#include <algorithm>

bool CNetFace::sameArea(const CNetFace& other) const
{
    const std::size_t n = points.size();
    if (n == 0 || n != other.points.size()) return false;
    const auto at = std::find(other.points.begin(), other.points.end(), points[0]);
    if (at == other.points.end()) return false;
    // Both directions are walked from here. For A B C against C B A the offset is 2; backward
    // reads indexes 2, 1, 0 and matches.
    const std::size_t offset = static_cast<std::size_t>(at - other.points.begin());
    bool forward = true, backward = true;
    for (std::size_t i = 0; i < n; ++i) {
        if (points[i] != other.points[(offset + i) % n]) forward = false;
        if (points[i] != other.points[(offset + n - i) % n]) backward = false;
    }
    return forward || backward;
}
