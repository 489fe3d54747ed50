// Bodies that several pipe part classes share word for word: the nominal size of the first own
// port (exported by the pipes, the bend, the tee and used by the flange as its dimension value)
// and the proxy graphics a part leaves when it is saved for a reader without the module.
#pragma once

class AcDbEntity;
class AcGiWorldDraw;
class nvkDbConnectedObject;

// The DN of the part's first own port (port 0; the own ports come before the cut-outs);
// 0 when the part has no port.
double nvkFittingDn(const nvkDbConnectedObject* part);

// Proxy graphics: the part draws itself through its own world draw into the given draw, so a
// reader without the module sees what the views drew. Nothing happens without a draw.
void nvkFittingSaveAs(AcDbEntity* part, AcGiWorldDraw* mode);
