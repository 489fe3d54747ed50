/*
 * Deletes a layer's sub-layers and, recursively, everything below them.
 */
#include "CFhkSchicht.h"

CFhkSchicht::~CFhkSchicht()
{
    for (POSITION pos = m_unterschichten.GetHeadPosition(); pos;)
        delete m_unterschichten.GetNext(pos);
}
