/*
 * Hands the host the display-to-world matrix unchanged as its UCS.
 */
#include "SetDCS.h"

#include "AcEdUcs.h"

bool SetDCS()
{
    return acedSetCurrentUCS(arxDisplayToWorld()) == Acad::eOk;
}
