// Inserting into the pipe network: a tee chosen in the part-properties dialog set into a picked
// straight pipe, and a valve or device chosen in the fitting selection placed by the
// insert-and-move manager with its add-on parts and its technical insertion names.
//
// The network component of a catalogue product, its interactive placing, its add-on parts and
// its insertion names go through nvkInsertSeams(): the edit commands fill the component and
// its placing, the module's load fills the add-on parts and the insertion names from the
// catalogue library. Empty entries say "not available yet" (component, placing) or add
// nothing (add-on parts, insertion names).
#pragma once

#include <string>

#include "AcDbObjectId.h"

class nvkCatalogProduct;
class nvkDbNetComponent;

struct nvkInsertServices {
    // A new component (not in the drawing) from the product's catalogue drawing; null when the
    // drawing is missing (`drawingPath` names what was looked for).
    nvkDbNetComponent* (*newNetComponent)(const nvkCatalogProduct& product, std::wstring& drawingPath) = nullptr;
    // Places the component interactively as the insertion class, in the installation position
    // with the possible positions (the manager owns it from here); its id, null on cancel.
    AcDbObjectId (*insertComponent)(nvkDbNetComponent* component, const std::wstring& insertClass, int position,
                                    int possiblePositions) = nullptr;
    // Adds the product's add-on parts beside the inserted component ids[0], appending their ids.
    void (*addAnbauteile)(const nvkCatalogProduct& product, AcDbObjectIdArray& ids) = nullptr;
    // The technical insertion names of a catalogue item: heating, drinking water, waste water,
    // gas, air (empty where it has none); false when it has none at all.
    bool (*insertionNames)(const nvkCatalogProduct& item, std::wstring names[5]) = nullptr;
};
nvkInsertServices& nvkInsertSeams();
// Fills the seams with the catalogue drawing's component and the manager's placing (module
// load); Detach empties them again.
void nvkInsertServicesAttach();
void nvkInsertServicesDetach();
// Fills the add-on parts and the insertion names from the catalogue library (module load);
// Detach empties these two entries again.
void nvkInsertCatalogueAttach();
void nvkInsertCatalogueDetach();

// Tee into the pipe: the dialog, then the insertion; the tee's id, null when nothing was inserted.
AcDbObjectId nvkInsertTee(AcDbObjectId pipeId);
// The chosen product found and inserted; the ids of the inserted parts (empty on cancel).
AcDbObjectIdArray nvkInsertArmatur();

void cmdStartPipeTstueckInsert();
void cmdStartArmaturAuswahl();
