/*
 * Reads a part's nominal size from its first port and replays its world draw for saving, with null
 * input answering 0 or doing nothing.
 */
#include "nvkFittingCommon.h"

#include "AcDbEntity.h"
#include "NvkAnschluss.h"
#include "nvkDbConnectedObject.h"

double nvkFittingDn(const nvkDbConnectedObject* part)
{
    if (!part) return 0.0;
    part->assertReadEnabled();
    const NvkAnschluss* first = part->getAnschluss(0);
    return first ? first->data().getDn() : 0.0;
}

void nvkFittingSaveAs(AcDbEntity* part, AcGiWorldDraw* mode)
{
    if (!part || !mode) return;
    part->worldDraw(mode);
}
