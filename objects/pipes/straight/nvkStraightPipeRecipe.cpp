/*
 * Puts a set of plain values into a straight pipe, starting with the unit factor and ending with
 * the geometry, whose result code is the only one returned.
 */
#include "nvkStraightPipeRecipe.h"

#include "nvkDbRohr.h"

int nvkApplyStraightPipeValues(nvkDbRohr& pipe, const nvkStraightPipeValues& spec)
{
    pipe.setObjZeinh(spec.unitFactor);
    pipe.setColorIndex(static_cast<Adesk::UInt16>(spec.colorIndex));
    pipe.setSystemDruckAt(0, spec.pressure);
    pipe.setSwitchedRecordUsage(spec.switched);
    pipe.setDimensions(spec.row);
    pipe.setBezugAt(0, spec.bezug);
    pipe.setIsoDescription(spec.isoDescription);
    pipe.setIsoDictRecId(spec.isoRecId);
    pipe.setIsostaerke(spec.isostaerke);
    return pipe.setGeometry(spec.start, spec.end, spec.up);
}
