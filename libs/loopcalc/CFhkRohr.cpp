/*
 * Frees the spacing records with their pipe.
 */
#include "CFhkRohr.h"

#include <algorithm>

CFhkRohr::~CFhkRohr()
{
    for (std::intptr_t i = 0; i < m_raster.GetSize(); ++i)
        delete m_raster[i];
}

double CFhkRohr::aussenMitMantelMeter() const
{
    // Without a sheath m_mantel is 0, so m_aussen wins.
    return std::max(m_aussen, m_mantel) / 1000.0;
}
