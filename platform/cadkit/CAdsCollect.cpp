/*
 * Finds the entities added to the working drawing since start by comparing its present ids with a
 * stored list.
 */
#include "CAdsCollect.h"

#include <algorithm>

#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "AcEdSelectionSet.h"

CAdsCollect::CAdsCollect(int startNow)
{
    if (startNow) start();
}

void CAdsCollect::start()
{
    m_before = arxEntitiesInDrawingOrder(acdbHostApplicationServices()->workingDatabase());
    // collect searches this list with binary_search, which needs it sorted.
    std::sort(m_before.begin(), m_before.end());
    m_started = true;
}

std::vector<AcDbObjectId> CAdsCollect::collect() const
{
    std::vector<AcDbObjectId> made;
    // Without a start, every entity would count as new.
    if (!m_started) return made;
    for (const AcDbObjectId& id : arxEntitiesInDrawingOrder(acdbHostApplicationServices()->workingDatabase()))
        if (!std::binary_search(m_before.begin(), m_before.end(), id)) made.push_back(id);
    return made;
}
