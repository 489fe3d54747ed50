// The one port-geometry object of the module, shared by the part, its ports and the body
// builder (bound to the ports of the moment; not re-entrant).
#pragma once

class CAnschlussGeo;

CAnschlussGeo& nvkTrayPortGeometry();
