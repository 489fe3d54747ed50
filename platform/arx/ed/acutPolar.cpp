/*
 * Computes all three coordinates before writing, so result may be the same array as base.
 */
#include "acutPolar.h"

#include <cmath>

void acutPolar(const ads_point base, double angle, double distance, ads_point result)
{
    const double x = base[0] + distance * std::cos(angle);
    const double y = base[1] + distance * std::sin(angle);
    const double z = base[2];
    result[0] = x;
    result[1] = y;
    result[2] = z;
}
