/*
 * Keeps one UCS per object for a later single restore, and moves the current UCS origin to a
 * stored height.
 */
#include "NvkUcs.h"

#include "AcEdUcs.h"
#include "NORVAKVARS.h"

NvkUcs::~NvkUcs()
{
    restore();
}

bool NvkUcs::save()
{
    m_saved = acedGetCurrentUCS(m_ucs) == Acad::eOk;
    return m_saved;
}

bool NvkUcs::restore()
{
    if (!m_saved) return false;
    // Cleared before the host is asked, so the destructor does not repeat a refused restore.
    m_saved = false;
    return acedSetCurrentUCS(m_ucs) == Acad::eOk;
}

bool setUCSKonstruktionsHoehe()
{
    double height = GetNorvakVarsPtr()->getDouble(L"KONSTRUKTIONSHOEHE", 0.0, 0);
    // Written as a negated range so that NaN, which fails every comparison, also becomes 0.
    if (!(height > -1e12 && height < 1e12)) height = 0.0;  // unset or damaged: the floor
    AcGeMatrix3d ucs;
    if (acedGetCurrentUCS(ucs) != Acad::eOk) return false;
    AcGePoint3d origin;
    AcGeVector3d xAxis, yAxis, zAxis;
    ucs.getCoordSystem(origin, xAxis, yAxis, zAxis);
    origin.z = height;
    AcGeMatrix3d moved;
    moved.setCoordSystem(origin, xAxis, yAxis, zAxis);
    return acedSetCurrentUCS(moved) == Acad::eOk;
}
