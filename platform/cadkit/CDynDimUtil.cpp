/*
 * Computes the side, text and values of dynamic dimensions. setAcDbDimData gathers the values
 * first, then fits the list's length to them and fills each entry, so values and entries pair up
 * by index.
 */
#include "CDynDimUtil.h"

#include <cstdint>
#include <cstdio>

#include "AcDbGripData.h"
#include "sformat.h"

namespace CDynDimUtil {

bool isVectorOnCorrectDimSide(const AcGeVector3d& dir, const AcGeVector3d&, const AcGeVector3d& secondVec)
{
    // A direction perpendicular to secondVec gives 0 and counts as the correct side.
    return dir.dotProduct(secondVec) >= 0.0;
}

std::wstring createMillimeterDimText(const AcGePoint3d& first, const AcGePoint3d& second, double unitFactor)
{
    const double factor = unitFactor > 0.0 ? unitFactor : 1.0;
    // With a unit factor of 10, points 1234 units apart give 123.4 and the text "123".
    return sformat(L"%.0f", first.distanceTo(second) / factor);
}

void setAcDbDimData(const std::vector<CNvkAlignedDim*>& aligned, const std::vector<CNvkAngleDim*>& angular,
                    AcArray<AcDbDimData*>& dimData, const AcGeVector3d&, int number, double unitFactor)
{
    const double factor = unitFactor > 0.0 ? unitFactor : 1.0;
    std::vector<double> values;
    for (const CNvkAlignedDim* dim : aligned) {
        // A null record gets no value, so the entries of later records move up by one.
        if (dim) values.push_back(dim->firstPoint().distanceTo(dim->secondPoint()) / factor);
    }
    for (const CNvkAngleDim* dim : angular) {
        if (dim) values.push_back(dim->firstLeg.angleTo(dim->secondLeg));
    }
    while (dimData.length() > static_cast<int>(values.size())) {
        delete dimData.last();
        dimData.removeLast();
    }
    while (dimData.length() < static_cast<int>(values.size())) dimData.append(new AcDbDimData());
    for (int i = 0; i < dimData.length(); ++i) {
        dimData[i]->setEditable(true);
        dimData[i]->setValue(values[static_cast<std::size_t>(i)]);
        // The pointer carries the number itself, not an address; it must be cast back and not
        // dereferenced.
        dimData[i]->setAppData(reinterpret_cast<void*>(static_cast<std::intptr_t>(number)));
    }
}

}  // namespace CDynDimUtil
