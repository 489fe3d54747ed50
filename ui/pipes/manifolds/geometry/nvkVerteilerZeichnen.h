// Drawing a manifold set-up: one network component carrying the beam and its consoles, with
// six auxiliary ports and the set-up stored on it, and the installed catalogue parts of the
// nozzles as separate components, connected and grouped with it. A drawn manifold is redrawn in
// place: its component keeps its placement and its companions are replaced.
#pragma once

#include "AcDbObjectId.h"

class CNode;
class nvkVerteilerAufbau;

// The manifold's component, or null when the beam cannot be built (with a message), the
// placement was cancelled or the component to replace cannot be opened.
AcDbObjectId createVerteilerInDrawing(nvkVerteilerAufbau& setUp, AcDbObjectId replace, int uniform);

// The wrapper handler "TubeplanDrawVerteiler": draws the set-up tree as a new manifold; always
// null (the caller owns the tree).
CNode* drawVerteilerFromNode(CNode* tree);

// The object variables a drawn manifold carries.
extern const wchar_t* const kVerteilerDatenVariable;  // "MANIFOLD_DATA"

// The wrapper handler's name and its registration with the base library (after the manifold
// command; removed with the commands).
extern const wchar_t* const kTubeplanWrapperHandlerName;  // "TubeplanDrawVerteiler"
void nvkRegisterVerteilerWrapperHandler();
void nvkUnRegisterVerteilerWrapperHandler();
