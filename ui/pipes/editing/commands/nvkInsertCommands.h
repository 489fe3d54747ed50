// Inserting into the pipe network: a tee chosen in the part-properties dialog set into a picked
// straight pipe, and a valve or device chosen in the fitting selection placed by the
// insert-and-move manager with its add-on parts and its technical insertion names.
//
// The network component of a catalogue product, its interactive placing and its add-on parts
// come from the catalogue library, which does not make them yet: they go through
// nvkInsertSeams(), whose empty entries say "not available yet" and insert nothing.
#pragma once

#include <string>

#include "AcDbObjectId.h"

class nvkCatalogProduct;
class nvkDbNetComponent;

struct nvkInsertServices {
    // A new component (not in the drawing) from the product's catalogue drawing; null when the
    // drawing is missing (`drawingPath` names what was looked for).
    nvkDbNetComponent* (*newNetComponent)(const nvkCatalogProduct& product, std::wstring& drawingPath) = nullptr;
    // Places the component interactively (the manager owns it from here); its id, null on cancel.
    AcDbObjectId (*insertComponent)(nvkDbNetComponent* component, const std::wstring& insertClass) = nullptr;
    // Adds the product's add-on parts beside the inserted component, appending their ids.
    void (*addAnbauteile)(const nvkCatalogProduct& product, AcDbObjectIdArray& ids) = nullptr;
    // The technical insertion names of the product: heating, drinking water, waste water, gas, air.
    bool (*insertionNames)(const nvkCatalogProduct& product, std::wstring names[5]) = nullptr;
};
nvkInsertServices& nvkInsertSeams();
// Fills the seams with the catalogue drawing's component and the manager's placing (module
// load); Detach empties them again.
void nvkInsertServicesAttach();
void nvkInsertServicesDetach();

// Tee into the pipe: the dialog, then the insertion; the tee's id, null when nothing was inserted.
AcDbObjectId nvkInsertTee(AcDbObjectId pipeId);
// The chosen product found and inserted; the ids of the inserted parts (empty on cancel).
AcDbObjectIdArray nvkInsertArmatur();

void cmdStartPipeTstueckInsert();
void cmdStartArmaturAuswahl();
