/*
 * Fills the record a construct step starts from; an overload leaves the members it does not set at
 * their earlier values.
 */
#include "nvk3dBaseConstructData.h"

void nvk3dBaseConstructData::setBasicData(int item) { constructItem = item; }

void nvk3dBaseConstructData::setBasicData(int item, const AcGePoint3d& point, const AcGeVector3d& vec)
{
    constructItem = item;
    // The old connection, owner and index stay in place, so they count only while connected is
    // true.
    connected = false;
    startPoint = point;
    startVec = vec;
}

void nvk3dBaseConstructData::setBasicData(int item, const NvkAnschluss& port, AcDbObjectId owner, int index,
                                          bool axis)
{
    constructItem = item;
    connected = true;
    connection = port;
    connectionOwner = owner;
    connectionIndex = index;
    axisPoint = axis;
    // The start point follows the port, but startVec keeps whatever direction it had before.
    startPoint = port.getPosition();
}

void nvk3dBaseConstructData::setBasicData(int item, const nvk3dBaseConstructData* other)
{
    // A null source changes the item alone. The item is set after the copy, which would overwrite
    // it: item 7 with a source holding 12 ends as 7.
    if (other && other != this) *this = *other;
    constructItem = item;
}

void nvk3dBaseConstructData::setBasicData(int item, const AcGePoint3d& point, const AcDbObjectIdArray& pipes,
                                          const AcDbObjectIdArray& bends)
{
    setBasicData(item, point, AcGeVector3d(0.0, 0.0, 0.0));
    pipeRecords = pipes;
    bendRecords = bends;
}

void nvk3dBaseConstructData::setBasicData(int item, const NvkAnschluss& port, AcDbObjectId owner, int index, bool axis,
                                          const AcDbObjectIdArray& pipes, const AcDbObjectIdArray& bends, int edge)
{
    setBasicData(item, port, owner, index, axis);
    pipeRecords = pipes;
    bendRecords = bends;
    referenceEdge = edge;
}
