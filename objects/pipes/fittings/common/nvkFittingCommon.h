// Bodies that several pipe part classes share word for word: the nominal size of the first own
// port (exported by the pipes, the bend, the tee and used by the flange as its dimension value),
// the proxy graphics a part leaves when it is saved for a reader without the module, and the
// loading of a catalogue row's block drawing when a part is placed.
#pragma once

#include "AcDbBlockTableRecord.h"
#include "AcDbObjectPointer.h"

class AcDbEntity;
class AcGiWorldDraw;
class nvkDbConnectedObject;

// The DN of the part's first own port (port 0; the own ports come before the cut-outs);
// 0 when the part has no port.
double nvkFittingDn(const nvkDbConnectedObject* part);

// Proxy graphics: the part draws itself through its own world draw into the given draw, so a
// reader without the module sees what the views drew. Nothing happens without a draw.
void nvkFittingSaveAs(AcDbEntity* part, AcGiWorldDraw* mode);

// Loads the block drawing a catalogue row names into the row's drawing, when the drawing does
// not hold it yet. A part does so when it is placed or changes its row, so that its views can
// show the block on screen without loading it during a regeneration (a load adds records to
// the drawing and would shift the handles of everything made after it).
template <class Row>
void nvkFittingLoadRowBlock(AcDbObjectId rowId)
{
    AcDbObjectPointer<Row> row(rowId, AcDb::kForRead);
    if (!row || !row->getBlockDefinitionId().isNull() || row->blockDatei.empty()) return;
    if (AcDbBlockTableRecord* block = row->getBlockDef(AcDb::kForRead)) block->close();
}
