// What the dialogs ask of the pipe object module and the UI base library: the connection types
// of a pipe table's two ends, whether a pipe table is a hose system, and the network component
// of a catalogue product for the 3D preview. The dialogs call them directly; the module's
// assortment check (nvkAssortmentCheck.h) joins the UI base library's checks at load and leaves
// them at unload.
#pragma once

#include <string>

#include "AcDbObjectId.h"

class CGsPreviewCtrl;

// The two end types of a pipe table of the pipe object module as texts (the connection-type
// numbers); false when the table is none of its pipe tables.
bool nvkPipeTableEndTypes(AcDbObjectId table, std::wstring& start, std::wstring& end);

// A hose table: a pipe table of the hose kind, or one whose first row carries a positive third
// hose value; any other table by its kind name.
bool nvkIsHoseTable(AcDbObjectId table);

// Makes the network component of the catalogue's product from its drawing in the catalogue's
// folder and hands it to the preview; the component is kept until the next one is asked for or
// the module unloads. False when the catalogue or the drawing is missing.
bool nvkPreviewCatalogueProduct(const std::wstring& catalogue, const std::wstring& product, CGsPreviewCtrl& preview);

// Adds the module's assortment check to the UI base library's; detaching removes it and lets go
// of the previewed component.
void nvkDialogPipeServicesAttach();
void nvkDialogPipeServicesDetach();
